/*
 * Reformats every picture of one kind in the shop in one batch run. The settings page (stack index
 * 0) picks the kind from a list with its counts, whether to apply the format fields or keep the
 * source file, a section filter for goods, and the only-new and remove-missing options. BDoClick
 * bundles these through runOptions into IconBatchOptions and steps an IconBatch under a LongJob,
 * switching to the preview page (index 1) and feeding the log in timed groups. While a batch runs,
 * m_batch points at it, so reject() asks it to stop instead of closing. BUseAuto opens TFIconAuto
 * on the kind's first picture and copies back the settings saved there.
 */
#include "core/pictures/ui/UnitIconMaker.h"
#include "core/widgets/ShopCheck.h"

#include "core/pictures/ui/IconFormatFields.h"
#include "core/pictures/ui/SpinFields.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/UnitTopicSelect.h"
#include "platform/Failure.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace core::pictures;

namespace core {

namespace {

// Shown both when BUseAutoClick finds no first picture of the kind and when BDoClick finds nothing
// to form.
const QString k_noPictures = u"Нет иконок заданной категории!"_s;
// How long BDoClick collects log lines before handing them to appendLog in one edit.
constexpr qint64 k_logMilliseconds = 100;

// Black leaves the switch and shares the final black return with any tone not listed.
QColor toneColor(LogLine::Tone tone)
{
    switch (tone) {
    case LogLine::Tone::DarkRed:
        return QColor(0x80, 0, 0);
    case LogLine::Tone::Red:
        return QColor(0xff, 0, 0);
    case LogLine::Tone::Black:
        break;
    }
    return QColor(Qt::black);
}

} // namespace

// Controls must exist before connectControls runs, since it connects signals of the widgets that
// buildControls creates.
TFIconMaker::TFIconMaker(platform::KeptWindows &kept, core::ListWindowHost host, QWidget *parent)
    : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FIconMaker"_s);
    setWindowTitle(u"Переформатирование иконок"_s);
    buildControls();
    connectControls();
    // The tables the owners' names come from; given back when closed from the main window.
    new core::TagConvention(this, {u"param_value"_s, u"info_value"_s}, std::move(host));
}

TFIconMaker::~TFIconMaker() = default;

// Both helpers derive from m_shop on each call, and every handler below reaches the shop only
// through them.
QSqlDatabase TFIconMaker::database() const
{
    return core::openShopDatabase(m_shop);
}

QString TFIconMaker::shopDir() const
{
    return core::openShopFolder(m_shop);
}

// Button ids matter: id 0 shows GBParam in RGFromatClick, and id 1 becomes keepSourceSize in
// runOptions.
QWidget *TFIconMaker::buildSettingsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(new QLabel(u"Категория изображений (всего/несформированных)"_s, page));
    CBType = new QComboBox(page);
    CBType->setObjectName(u"CBType"_s);
    layout->addWidget(CBType);

    RGFromat = new QGroupBox(u"Параметры форматирования"_s, page);
    RGFromat->setObjectName(u"RGFromat"_s);
    auto *formatRow = new QHBoxLayout(RGFromat);
    // A QButtonGroup is a plain QObject rather than a widget, so it is owned by the dialog while
    // its buttons sit in the group box.
    RGFromatButtons = new QButtonGroup(this);
    RGFromatButtons->setObjectName(u"RGFromatButtons"_s);
    auto *apply = new QRadioButton(u"Применить параметры форматирования"_s, RGFromat);
    auto *keep = new QRadioButton(u"Без форматирования (исходный файл)"_s, RGFromat);
    RGFromatButtons->addButton(apply, 0);
    RGFromatButtons->addButton(keep, 1);
    // Starting on "apply" matches GBParam being visible, because RGFromatClick only runs on a
    // click.
    apply->setChecked(true);
    formatRow->addWidget(apply);
    formatRow->addWidget(keep);
    layout->addWidget(RGFromat);

    GBParam = new QGroupBox(u"Параметры форматирования"_s, page);
    GBParam->setObjectName(u"GBParam"_s);
    auto *grid = new QGridLayout(GBParam);
    LWidth = new QLabel(u"Ширина"_s, GBParam);
    LWidth->setObjectName(u"LWidth"_s);
    LHeight = new QLabel(u"Высота"_s, GBParam);
    LHeight->setObjectName(u"LHeight"_s);
    m_format = new IconFormatFields(GBParam, u"Авторасп. по центру"_s,
                                    {.size = 20000, .position = 20000, .marginLow = 0, .marginHigh = 10000});
    grid->addWidget(LWidth, 0, 0);
    grid->addWidget(m_format->width(), 0, 1);
    grid->addWidget(new QLabel(u"Х позиция"_s, GBParam), 0, 2);
    grid->addWidget(m_format->x(), 0, 3);
    grid->addWidget(LHeight, 1, 0);
    grid->addWidget(m_format->height(), 1, 1);
    grid->addWidget(new QLabel(u"Y позиция"_s, GBParam), 1, 2);
    grid->addWidget(m_format->y(), 1, 3);

    auto *frameRow = new QHBoxLayout;
    frameRow->addWidget(m_format->frame(), 1);
    frameRow->addWidget(m_format->openFrame());
    frameRow->addWidget(m_format->clearFrame());
    grid->addWidget(new QLabel(u"Окантовка"_s, GBParam), 2, 0);
    grid->addLayout(frameRow, 2, 1, 1, 3);

    grid->addWidget(new QLabel(u"Прозрачный"_s, GBParam), 3, 0);
    grid->addWidget(m_format->transparent(), 3, 1);
    grid->addWidget(new QLabel(u"Качество JPEG"_s, GBParam), 3, 2);
    grid->addWidget(m_format->quality(), 3, 3);

    CBApplyBorder = new QCheckBox(u"Кайма"_s, GBParam);
    CBApplyBorder->setObjectName(u"CBApplyBorder"_s);
    CBApplyBack = new QCheckBox(u"Цвет фона"_s, GBParam);
    CBApplyBack->setObjectName(u"CBApplyBack"_s);
    grid->addWidget(CBApplyBorder, 4, 0);
    grid->addWidget(m_format->margin(), 4, 1);
    grid->addWidget(CBApplyBack, 4, 2);
    grid->addWidget(m_format->background(), 4, 3);

    CBAdjust = new QCheckBox(u"Сохранить пропорцию"_s, GBParam);
    CBAdjust->setObjectName(u"CBAdjust"_s);
    BUseAuto = new QPushButton(u"Настроить в автоформирователе"_s, GBParam);
    BUseAuto->setObjectName(u"BUseAuto"_s);
    // Without auto-default, Enter does not trigger these buttons and still reaches the default
    // "Выполнить" button.
    BUseAuto->setAutoDefault(false);
    grid->addWidget(m_format->center(), 5, 0, 1, 2);
    grid->addWidget(CBAdjust, 5, 2, 1, 2);
    grid->addWidget(BUseAuto, 6, 0, 1, 4);
    // Tab order follows the grid row by row, frame controls included, and ends on BUseAuto.
    setTabChain({m_format->width(), m_format->height(), m_format->x(), m_format->y(), m_format->frame(),
                 m_format->openFrame(), m_format->clearFrame(), m_format->transparent(), m_format->quality(),
                 CBApplyBorder, m_format->margin(), CBApplyBack, m_format->background(), m_format->center(),
                 CBAdjust, BUseAuto});
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(GBParam);

    CBOnlyTopic = new QCheckBox(u"Применить только к товарам раздела и подразделов:"_s, page);
    CBOnlyTopic->setObjectName(u"CBOnlyTopic"_s);
    ESectionName = new QLineEdit(page);
    ESectionName->setObjectName(u"ESectionName"_s);
    // The text is only a caption; the run filters by m_sectionId, which only BSectionSelectClick
    // sets.
    ESectionName->setReadOnly(true);
    BSectionSelect = new QPushButton(u"Выбрать"_s, page);
    BSectionSelect->setObjectName(u"BSectionSelect"_s);
    BSectionSelect->setAutoDefault(false);
    layout->addWidget(CBOnlyTopic);
    auto *sectionRow = new QHBoxLayout;
    sectionRow->addWidget(ESectionName, 1);
    sectionRow->addWidget(BSectionSelect);
    layout->addLayout(sectionRow);

    CBNew = new QCheckBox(u"Применить форматирование только к еще несформированным или обновленным иконкам"_s,
                          page);
    CBNew->setObjectName(u"CBNew"_s);
    CBRemove = new QCheckBox(u"Удалить иконки, у которых нет исходного файла с изображением"_s, page);
    CBRemove->setObjectName(u"CBRemove"_s);
    layout->addWidget(CBNew);
    layout->addWidget(CBRemove);
    layout->addStretch(1);
    return page;
}

// The preview page shares the stack with the settings so a run can swap it in. The log group takes
// the spare height, and the progress bar stays hidden at the left of the button row until a run
// starts.
void TFIconMaker::buildControls()
{
    platform::DialogSkeleton skeleton(this);
    m_top = new QStackedWidget(this);
    m_top->addWidget(buildSettingsPage());

    GBPreview = new QGroupBox(u"Просмотр готовой иконки"_s, this);
    GBPreview->setObjectName(u"GBPreview"_s);
    auto *previewLayout = new QVBoxLayout(GBPreview);
    IIcon = new QLabel(GBPreview);
    IIcon->setObjectName(u"IIcon"_s);
    IIcon->setAlignment(Qt::AlignCenter);
    previewLayout->addWidget(IIcon, 1);
    m_top->addWidget(GBPreview);
    skeleton.body()->addWidget(m_top);

    auto *logGroup = new QGroupBox(u"Процесс форматирования"_s, this);
    auto *logLayout = new QVBoxLayout(logGroup);
    RELog = new QPlainTextEdit(logGroup);
    RELog->setObjectName(u"RELog"_s);
    RELog->setReadOnly(true);
    // The log can grow to tens of thousands of lines, and an undo history would keep a second
    // record of every insertion.
    RELog->setUndoRedoEnabled(false);
    // No wrapping keeps each log entry, often a long path, on a single row.
    RELog->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont logFont(u"Tahoma"_s);
    logFont.setStyleHint(QFont::SansSerif);
    logFont.setPointSize(8);
    RELog->setFont(logFont);
    RELog->setMinimumHeight(140);
    logLayout->addWidget(RELog);
    skeleton.body()->addWidget(logGroup, 1);

    PBDo = new QProgressBar(this);
    PBDo->setObjectName(u"PBDo"_s);
    PBDo->hide();
    skeleton.buttonRow()->insertWidget(0, PBDo, 1);
    BDo = skeleton.addButton(u"Выполнить"_s, platform::ButtonRole::Default, u"BDo"_s);
    BExit = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BExit"_s);
}

// Handlers that touch the database or open other windows run inside platform::guarded; the simple
// toggles are connected directly.
void TFIconMaker::connectControls()
{
    connect(CBType, &QComboBox::currentIndexChanged, this,
            [this](int index) { platform::guarded(this, [&] { CBTypeChange(index); }); });
    connect(RGFromatButtons, &QButtonGroup::idClicked, this, &TFIconMaker::RGFromatClick);
    connect(CBAdjust, &QCheckBox::toggled, this, &TFIconMaker::CBAdjustClick);
    connect(m_format->openFrame(), &QToolButton::clicked, this,
            [this] { platform::guarded(this, [this] { BBOpenBackClick(); }); });
    connect(m_format->clearFrame(), &QToolButton::clicked, this, &TFIconMaker::BBBackDelClick);
    connect(BUseAuto, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BUseAutoClick(); }); });
    connect(BSectionSelect, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BSectionSelectClick(); }); });
    connect(CBOnlyTopic, &QCheckBox::toggled, this, [this](bool) {
        ESectionName->setEnabled(CBOnlyTopic->isEnabled());
        BSectionSelect->setEnabled(CBOnlyTopic->isEnabled());
    });
    connect(BDo, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { BDoClick(); }); });
}

void TFIconMaker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a showing starts afresh; a window brought back from the task bar keeps its state.
    if (event->spontaneous())
        return;
    platform::guarded(this, [this] { FormShow(); });
}

// CBAdjustClick is called explicitly because setChecked(false) on a box that is already unchecked
// emits no toggled signal, so the labels would keep an old "Макс." text. CalcCategory comes last
// so the counts reflect the shop as it is at this showing.
void TFIconMaker::FormShow()
{
    m_top->setCurrentIndex(0);
    PBDo->hide();
    RELog->clear();
    ESectionName->clear();
    CBAdjust->setChecked(false);
    CBNew->setChecked(false);
    CBRemove->setChecked(false);
    CBOnlyTopic->setChecked(false);
    CBAdjustClick();
    CalcCategory();
}

// An index outside the list, such as -1 from an empty combo, yields an empty kind.
QString TFIconMaker::kindAt(int index) const
{
    const auto kinds = batchKinds();
    if (index < 0 || size_t(index) >= kinds.size())
        return {};
    return QString::fromUtf16(kinds[size_t(index)].kind);
}

// m_counts is filled in step with batchKinds, and BDoClick indexes both by the combo position. The
// blocker stops clear, addItem and setCurrentIndex from firing CBTypeChange, and its database
// query, once per change. A single explicit call follows instead.
void TFIconMaker::CalcCategory()
{
    m_counts = countKinds(database());
    const auto kinds = batchKinds();
    {
        const QSignalBlocker quiet(CBType);
        CBType->clear();
        for (size_t i = 0; i < kinds.size(); ++i)
            CBType->addItem(kindEntryText(kinds[i], m_counts[i]));
        CBType->setCurrentIndex(0);
    }
    CBTypeChange(0);
}

// The fields start from the settings stored with the kind's first row, so they show how existing
// pictures were made. With no row they fall back to 50 by 50 centred, and m_firstElem is set to
// -1, which is what BUseAutoClick tests. Quality is reset to 80 in both cases.
void TFIconMaker::CBTypeChange(int index)
{
    IconSettings s;
    if (const auto row = firstRowOfKind(database(), kindAt(index))) {
        m_firstCode = row->code;
        m_firstElem = row->elemId;
        s = settingsOfRow(*row);
    } else {
        m_firstCode.clear();
        m_firstElem = -1;
        s.width = 50;
        s.height = 50;
        s.center = true;
    }
    s.quality = 80;
    m_format->apply(s);

    const auto kinds = batchKinds();
    // Only goods kinds allow the section filter; for example, index -1 gives false and unchecks
    // it.
    const bool goods = index >= 0 && size_t(index) < kinds.size() && kinds[size_t(index)].goods;
    if (!goods)
        CBOnlyTopic->setChecked(false);
    CBOnlyTopic->setEnabled(goods);
    ESectionName->setEnabled(goods);
    BSectionSelect->setEnabled(goods);
}

void TFIconMaker::RGFromatClick(int index)
{
    GBParam->setVisible(index == 0);
}

// Only the captions change here; runOptions passes the checkbox on as adjust.
void TFIconMaker::CBAdjustClick()
{
    // With the proportions kept the sizes are maxima.
    const bool adjust = CBAdjust->isChecked();
    LWidth->setText(adjust ? u"Макс. ширина"_s : u"Ширина"_s);
    LHeight->setText(adjust ? u"Макс. высота"_s : u"Высота"_s);
}

void TFIconMaker::BBOpenBackClick()
{
    m_format->chooseFrame(shopDir());
}

void TFIconMaker::BBBackDelClick()
{
    m_format->frame()->clear();
}

// The target is the first row found by CBTypeChange for the current kind. When the user closes the
// auto maker without saving, the fields stay as they were.
void TFIconMaker::BUseAutoClick()
{
    if (m_firstElem == -1) {
        platform::Messages::error(this, k_noPictures);
        return;
    }
    // The settings tuned on one real picture are then applied to all.
    if (const auto tuned = TFIconAuto::kept(m_kept)->form(
            m_shop, {kindAt(CBType->currentIndex()), m_firstElem, m_firstCode}))
        m_format->apply(*tuned);
}

void TFIconMaker::BSectionSelectClick()
{
    const auto section = TFTopicSelect::kept(m_kept)->choose(database());
    // Cancelling the chooser, or a result with a negative id, leaves the previous section and
    // checkbox as they were.
    if (!section || section->id < 0)
        return;
    // Kept by id: a position in the tree goes stale when sections are added or moved.
    m_sectionId = section->id;
    CBOnlyTopic->setChecked(true);
    ESectionName->setText(section->caption);
}

// The section goes in as 0 whenever the filter is unchecked or disabled for a non-goods kind, so a
// stale m_sectionId from an earlier kind is not passed on.
IconBatchOptions TFIconMaker::runOptions() const
{
    IconBatchOptions o;
    o.shopDir = shopDir();
    o.kind = kindAt(CBType->currentIndex());
    o.onlyNew = CBNew->isChecked();
    o.removeMissing = CBRemove->isChecked();
    o.sectionId = CBOnlyTopic->isEnabled() && CBOnlyTopic->isChecked() ? m_sectionId : 0;
    o.keepSourceSize = RGFromatButtons->checkedId() == 1;
    o.adjust = CBAdjust->isChecked();
    o.applyBorder = CBApplyBorder->isChecked();
    o.applyBack = CBApplyBack->isChecked();
    o.settings = m_format->settings();
    return o;
}

// The whole group goes in as one edit block, so the document lays out once per group rather than
// once per line.
void TFIconMaker::appendLog(const QList<LogLine> &lines)
{
    if (lines.isEmpty())
        return;
    // Lines go in as text with a colour, not as HTML: nothing to parse, and a
    // path with "<" in it stays as it is.
    QTextCursor cursor(RELog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const LogLine &line : lines) {
        // An empty document already holds one block, so the first line goes into it; later lines
        // each open a new block, which avoids a blank first row.
        if (!RELog->document()->isEmpty())
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(toneColor(line.tone));
        cursor.insertText(line.text, format);
    }
    cursor.endEditBlock();
    // The view is pinned to the newest line after each group.
    RELog->verticalScrollBar()->setValue(RELog->verticalScrollBar()->maximum());
}

// Nothing runs when the kind has no pictures, or when only-new is checked and every picture is
// already formed; for example, total 12 with unformed 0 and CBNew checked shows the error.
void TFIconMaker::BDoClick()
{
    if (running())
        return;
    const int index = CBType->currentIndex();
    if (index < 0 || size_t(index) >= m_counts.size())
        return;
    const KindCount &count = m_counts[size_t(index)];
    if (count.total == 0 || (CBNew->isChecked() && count.unformed == 0)) {
        platform::Messages::error(this, k_noPictures);
        return;
    }
    // The options are read once before the run starts, because the controls stay live while events
    // come through.
    const IconBatchOptions options = runOptions();

    RELog->clear();
    BDo->setEnabled(false);
    IIcon->clear();
    m_top->setCurrentIndex(1);
    // A 0 to 1 range is used until the batch reports its total; std::max(1, …) below keeps a total
    // of 0 from giving a 0 to 0 range, which QProgressBar shows as a busy indicator.
    PBDo->setRange(0, 1);
    PBDo->setValue(0);
    PBDo->show();
    bool stopped = false;
    bool failed = false;
    {
        // Whatever ends the run, the window comes back usable.
        const auto restore = qScopeGuard([this] {
            m_batch = nullptr;
            m_top->setCurrentIndex(0);
            BDo->setEnabled(true);
        });
        // Events (the log, gauge and preview repainting, "Закрыть" asking for
        // a stop) come through between pictures.
        platform::LongJob job({.bar = PBDo});
        IconBatch batch(database(), options);
        // Through this pointer reject() reaches the live batch; it points at a local object and is
        // only valid inside this block.
        m_batch = &batch;
        PBDo->setRange(0, std::max(1, batch.total()));
        // The log takes its lines in groups of about a tenth of a second: laying
        // out and repainting it after every picture would cost more than forming
        // the pictures once it holds tens of thousands of lines.
        QList<LogLine> pending;
        QElapsedTimer sinceLog;
        sinceLog.start();
        while (!batch.finished()) {
            const IconStep step = batch.step();
            pending << step.lines;
            // Lines are flushed either when the batch has finished or when 100 ms have passed, so
            // the final lines are never held back.
            if (batch.finished() || sinceLog.elapsed() >= k_logMilliseconds) {
                appendLog(pending);
                pending.clear();
                sinceLog.restart();
            }
            if (!step.picture.isNull())
                IIcon->setPixmap(QPixmap::fromImage(step.picture));
            job.progress(batch.done(), std::max(1, batch.total()));
        }
        // Read here because the batch is destroyed at the end of this block.
        stopped = batch.stopped();
        failed = batch.failed();
    }
    // Removing pictures changes the counts, so the list is rebuilt. That also sets the kind back
    // to index 0 and reloads the format fields from its first row.
    if (options.removeMissing)
        CalcCategory();
    if (stopped)
        platform::Messages::information(this, u"Форматирование прервано пользователем!"_s);
    else if (failed)
        platform::Messages::error(this, u"Форматирование прервано из-за ошибки, подробности в протоколе."_s);
    else
        platform::Messages::information(this, u"Форматирование завершено!"_s);
}

// Escape and closing the window both reach reject() in QDialog. During a run they only ask the
// batch to abort, and the dialog stays open until the loop ends.
void TFIconMaker::reject()
{
    if (m_batch) {
        m_batch->requestAbort();
        return;
    }
    QDialog::reject();
}

} // namespace core
