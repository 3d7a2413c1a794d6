/*
 * Sets up and runs a batch job that forms extended descriptions for many goods at once. The
 * constructor builds two tabs, a progress row and a read-only log. FormShow resets the controls on
 * each show the program makes, taking picture defaults from an example icon and layout defaults
 * from the shop's description defaults. The handlers fill in folders, the frame file, the section
 * and settings from the icon maker. settings() gathers every control into one DescrMakerSettings,
 * which BDoClick hands to runDescrMaker with an EditLog and the progress reporter. While m_running
 * is set, closing, reset on show and a second run are all refused.
 */
#include "catalog/ui/descriptions/UnitDescrMaker.h"

#include "catalog/descriptions/DescrSettings.h"
#include "catalog/ui/descriptions/DescrLayoutBoxes.h"
#include "core/pictures/IconColors.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/shopdb/ShopOptions.h"
#include "core/widgets/UnitTopicSelect.h"
#include "platform/Paths.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;
namespace pictures = core::pictures;

namespace catalog {

// These are static, so the chosen section is shared by every TFDescrMaker and outlives the window.
// FormShow clears the tick and the name field but not these, so ticking again later applies the
// last section chosen.
std::optional<qint64> TFDescrMaker::s_sectionId;
QString TFDescrMaker::s_sectionName;

namespace {

// Builds a named spin box limited to low..high; QSpinBox clamps any value set outside that range.
QSpinBox *spin(QWidget *parent, const QString &name, int low, int high)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(low, high);
    return s;
}

// Builds a named combo box filled with items. Editable boxes accept typed text, such as font
// names; fixed ones, such as the size lists, accept only their items.
QComboBox *combo(QWidget *parent, const QString &name, const QStringList &items, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

// Log lines in the log control, dark red for failures.
class EditLog : public descr::MakerLog
{
public:
    // The log does not own the edit, and the edit must outlive it. The stack-lived log in BDoClick
    // meets this.
    explicit EditLog(QTextEdit *edit) : m_edit(edit) {}
    void clear() override { m_edit->clear(); }
    void add(const QString &line) override { append(line, Qt::black); }
    void addFailure(const QString &line) override { append(line, QColor(128, 0, 0)); }

private:
    // The lines hold goods names as typed: inserted as text, never read as
    // markup (a name with "<b>" is shown as it is).
    void append(const QString &line, const QColor &color)
    {
        // Lines go at the end, and a new block starts only when the document already has text, so
        // the first line has no empty line above it.
        QTextCursor cursor(m_edit->document());
        cursor.movePosition(QTextCursor::End);
        if (!m_edit->document()->isEmpty())
            cursor.insertBlock();
        QTextCharFormat format;
        format.setForeground(color);
        cursor.insertText(line, format);
        // Scrolling to the bottom keeps the newest line in view.
        m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
    }
    QTextEdit *m_edit;
};

} // namespace

// Both pages are built before the progress row and the log. PBDo stays hidden until a run, and
// only BDo is connected here, while BExit closes through its Cancel role.
TFDescrMaker::TFDescrMaker(platform::KeptWindows &kept, QWidget *parent) : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FDescrMaker"_s);
    setWindowTitle(u"Автоформирователь расширенного описания"_s);
    platform::DialogSkeleton skeleton(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(u"PageControl"_s);
    PageControl->addTab(buildCommonPage(), u"Общие настройки"_s);
    PageControl->addTab(buildLayoutPage(), u"Компоновка страницы"_s);
    skeleton.body()->addWidget(PageControl);

    auto *progress = new QHBoxLayout;
    progress->addWidget(new QLabel(u"Процесс формирования"_s, this));
    PBDo = new QProgressBar(this);
    PBDo->setObjectName(u"PBDo"_s);
    PBDo->hide();
    progress->addWidget(PBDo, 1);
    skeleton.body()->addLayout(progress);
    RELog = new QTextEdit(this);
    RELog->setObjectName(u"RELog"_s);
    RELog->setReadOnly(true);
    RELog->setFont(QFont(u"Tahoma"_s, 7));
    RELog->setMinimumHeight(150);
    skeleton.body()->addWidget(RELog, 1);

    BDo = skeleton.addButton(u"Выполнить"_s, platform::ButtonRole::Default, u"BDo"_s);
    BExit = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BExit"_s);
    connect(BDo, &QPushButton::clicked, this, &TFDescrMaker::BDoClick);
    resize(720, 720);
}

TFDescrMaker::~TFDescrMaker() = default;

QWidget *TFDescrMaker::buildCommonPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);

    auto *scope = new QGridLayout;
    CBOnlyTopic = new QCheckBox(u"Применить только к товарам раздела и подразделов:"_s, page);
    CBOnlyTopic->setObjectName(u"CBOnlyTopic"_s);
    ESectionName = new QLineEdit(page);
    ESectionName->setObjectName(u"ESectionName"_s);
    ESectionName->setReadOnly(true);
    BSectionSelect = new QPushButton(u"Выбрать"_s, page);
    BSectionSelect->setObjectName(u"BSectionSelect"_s);
    scope->addWidget(CBOnlyTopic, 0, 0, 1, 2);
    scope->addWidget(ESectionName, 1, 0);
    scope->addWidget(BSectionSelect, 1, 1);
    CBForNew = new QCheckBox(u"Применить формирование только для отсутствующих описаний"_s, page);
    CBForNew->setObjectName(u"CBForNew"_s);
    scope->addWidget(CBForNew, 2, 0, 1, 2);
    CBGetDescr = new QCheckBox(u"Брать текст описания из файлов (\"Код товара\".htm) в папке:"_s, page);
    CBGetDescr->setObjectName(u"CBGetDescr"_s);
    EGetDescr = new QLineEdit(page);
    EGetDescr->setObjectName(u"EGetDescr"_s);
    BGetDescr = new QPushButton(u"Выбрать"_s, page);
    BGetDescr->setObjectName(u"BGetDescr"_s);
    scope->addWidget(CBGetDescr, 3, 0, 1, 2);
    scope->addWidget(EGetDescr, 4, 0);
    scope->addWidget(BGetDescr, 4, 1);
    layout->addLayout(scope);

    auto *source = new QGroupBox(u"Исходное изображение"_s, page);
    auto *sourceLayout = new QGridLayout(source);
    // Each button group makes its pair exclusive with ids 0 and 1. settings() reads only the
    // second button of each pair.
    auto *sourceGroup = new QButtonGroup(this);
    RGImageFrom[0] = new QRadioButton(u"Такое же как у иконки товара"_s, source);
    RGImageFrom[1] = new QRadioButton(u"Файл (\"Код товара\".jpg) в папке:"_s, source);
    for (int i = 0; i < 2; ++i) {
        RGImageFrom[i]->setObjectName(u"RGImageFrom%1"_s.arg(i));
        sourceGroup->addButton(RGImageFrom[i], i);
    }
    EGetFile = new QLineEdit(source);
    EGetFile->setObjectName(u"EGetFile"_s);
    BGetFile = new QPushButton(u"Выбрать"_s, source);
    BGetFile->setObjectName(u"BGetFile"_s);
    sourceLayout->addWidget(RGImageFrom[0], 0, 0, 1, 2);
    sourceLayout->addWidget(RGImageFrom[1], 1, 0, 1, 2);
    sourceLayout->addWidget(EGetFile, 2, 0);
    sourceLayout->addWidget(BGetFile, 2, 1);
    layout->addWidget(source);

    auto *format = new QGroupBox(u"Формируемое изображение "_s, page);
    auto *formatLayout = new QGridLayout(format);
    auto *formatGroup = new QButtonGroup(this);
    RGFromat[0] = new QRadioButton(u"Применить параметры форматирования"_s, format);
    RGFromat[1] = new QRadioButton(u"Без форматирования (исходный файл)"_s, format);
    for (int i = 0; i < 2; ++i) {
        RGFromat[i]->setObjectName(u"RGFromat%1"_s.arg(i));
        formatGroup->addButton(RGFromat[i], i);
    }
    formatLayout->addWidget(RGFromat[0], 0, 0, 1, 4);
    LWidth = new QLabel(format);
    LWidth->setObjectName(u"LWidth"_s);
    LHeight = new QLabel(format);
    LHeight->setObjectName(u"LHeight"_s);
    // Width and height start at 1, positions at 0, and all stop at 20000.
    SEWidth = spin(format, u"SEWidth"_s, 1, 20000);
    SEHeight = spin(format, u"SEHeight"_s, 1, 20000);
    SEIconX = spin(format, u"SEIconX"_s, 0, 20000);
    SEIconY = spin(format, u"SEIconY"_s, 0, 20000);
    formatLayout->addWidget(LWidth, 1, 0);
    formatLayout->addWidget(SEWidth, 1, 1);
    formatLayout->addWidget(LHeight, 2, 0);
    formatLayout->addWidget(SEHeight, 2, 1);
    formatLayout->addWidget(new QLabel(u"Х позиция"_s, format), 1, 2);
    formatLayout->addWidget(SEIconX, 1, 3);
    formatLayout->addWidget(new QLabel(u"Y позиция"_s, format), 2, 2);
    formatLayout->addWidget(SEIconY, 2, 3);
    CBCenter = new QCheckBox(u"Авторасп. по центру"_s, format);
    CBCenter->setObjectName(u"CBCenter"_s);
    CBAdjust = new QCheckBox(u"Сохранить пропорцию"_s, format);
    CBAdjust->setObjectName(u"CBAdjust"_s);
    formatLayout->addWidget(CBAdjust, 3, 0, 1, 2);
    formatLayout->addWidget(CBCenter, 3, 2, 1, 2);
    formatLayout->addWidget(new QLabel(u"Окантовка"_s, format), 4, 0);
    auto *backRow = new QHBoxLayout;
    EBack = new QLineEdit(format);
    EBack->setObjectName(u"EBack"_s);
    EBack->setReadOnly(true);
    BBOpenBack = new QToolButton(format);
    BBOpenBack->setObjectName(u"BBOpenBack"_s);
    BBOpenBack->setText(u"..."_s);
    BBBackDel = new QToolButton(format);
    BBBackDel->setObjectName(u"BBBackDel"_s);
    BBBackDel->setText(u"X"_s);
    backRow->addWidget(EBack, 1);
    backRow->addWidget(BBOpenBack);
    backRow->addWidget(BBBackDel);
    formatLayout->addLayout(backRow, 4, 1, 1, 3);
    CBTrans = new platform::ColorBox(format);
    CBTrans->setObjectName(u"CBTrans"_s);
    CBBack = new platform::ColorBox(format);
    CBBack->setObjectName(u"CBBack"_s);
    formatLayout->addWidget(new QLabel(u"Прозрачный"_s, format), 5, 0);
    formatLayout->addWidget(CBTrans, 5, 1);
    formatLayout->addWidget(new QLabel(u"Цвет фона"_s, format), 5, 2);
    formatLayout->addWidget(CBBack, 5, 3);
    SEBorderWidth = spin(format, u"SEBorderWidth"_s, 0, 10000);
    // JPEG quality runs from 1 to 100 and is set to 80 on each show.
    SECompressJPEG = spin(format, u"SECompressJPEG"_s, 1, 100);
    formatLayout->addWidget(new QLabel(u"Кайма"_s, format), 6, 0);
    formatLayout->addWidget(SEBorderWidth, 6, 1);
    formatLayout->addWidget(new QLabel(u"Качество JPEG"_s, format), 6, 2);
    formatLayout->addWidget(SECompressJPEG, 6, 3);
    BUseAuto = new QPushButton(u"Настроить в автоформирователе"_s, format);
    BUseAuto->setObjectName(u"BUseAuto"_s);
    formatLayout->addWidget(BUseAuto, 7, 0, 1, 4);
    formatLayout->addWidget(RGFromat[1], 8, 0, 1, 4);
    layout->addWidget(format);
    layout->addStretch(1);

    connect(BSectionSelect, &QPushButton::clicked, this, &TFDescrMaker::BSectionSelectClick);
    connect(BGetDescr, &QPushButton::clicked, this, &TFDescrMaker::BGetDescrClick);
    connect(BGetFile, &QPushButton::clicked, this, &TFDescrMaker::BGetFileClick);
    connect(BUseAuto, &QPushButton::clicked, this, &TFDescrMaker::BUseAutoClick);
    connect(BBOpenBack, &QToolButton::clicked, this, &TFDescrMaker::BBOpenBackClick);
    // The X button only clears the frame path; the size fields keep the frame's size.
    connect(BBBackDel, &QToolButton::clicked, EBack, &QLineEdit::clear);
    connect(CBCenter, &QCheckBox::toggled, this, &TFDescrMaker::centerChanged);
    connect(CBAdjust, &QCheckBox::toggled, this, &TFDescrMaker::adjustChanged);
    return page;
}

QWidget *TFDescrMaker::buildLayoutPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // makePageModelBox creates CBTemplate and fills RB, which FormShow indexes by m_model - 1 for
    // models 1..5.
    layout->addWidget(descr::makePageModelBox(page, this, RB, CBTemplate, 140, m_model));

    auto *fonts = new QGroupBox(page);
    auto *grid = new QGridLayout(fonts);
    SEBigCol = spin(fonts, u"SEBigCol"_s, 1, 10);
    SESmallCol = spin(fonts, u"SESmallCol"_s, 1, 10);
    CBFontTitle = combo(fonts, u"CBFontTitle"_s, descr::fontNames(), true);
    CBSizeTitle = combo(fonts, u"CBSizeTitle"_s, descr::fontSizes(), false);
    CBFontImg = combo(fonts, u"CBFontImg"_s, descr::fontNames(), true);
    CBSizeImg = combo(fonts, u"CBSizeImg"_s, descr::fontSizes(), false);
    grid->addWidget(new QLabel(u"Колонок для больших фото"_s, fonts), 0, 0);
    grid->addWidget(SEBigCol, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(u"Колонок для маленьких фото"_s, fonts), 1, 0);
    grid->addWidget(SESmallCol, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(u"Шрифт и его размер для заголовка"_s, fonts), 2, 0);
    grid->addWidget(CBFontTitle, 2, 1);
    grid->addWidget(CBSizeTitle, 2, 2);
    grid->addWidget(new QLabel(u"Шрифт и его размер для комментариев к изображениям"_s, fonts), 3, 0);
    grid->addWidget(CBFontImg, 3, 1);
    grid->addWidget(CBSizeImg, 3, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(fonts);

    // addViewKindRow fills RGApendixType and the four geometry fields that settings() and FormShow
    // use.
    descr::addViewKindRow(layout, page, this, RGApendixType, EXpos, EYPos, EW, EH);
    layout->addStretch(1);
    return page;
}

// Only stores the shop. It must come before the window is shown, because FormShow and the run read
// m_db and m_shopDir.
void TFDescrMaker::setShop(const core::OpenShop &shop)
{
    m_db = shop.database;
    m_shopDir = shop.folder;
}

void TFDescrMaker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: the
    // settings the user made stay.
    if (!m_running && !event->spontaneous())
        FormShow();
}

void TFDescrMaker::reject()
{
    // While a run is in progress, Escape and the Cancel-role button do nothing.
    if (!m_running)
        QDialog::reject();
}

void TFDescrMaker::centerChanged()
{
    // Centering places the picture itself, so the manual X and Y fields are turned off.
    SEIconX->setEnabled(!CBCenter->isChecked());
    SEIconY->setEnabled(!CBCenter->isChecked());
}

void TFDescrMaker::adjustChanged()
{
    const bool adjust = CBAdjust->isChecked();
    // With proportions kept, the size fields are upper bounds, and the labels say so.
    LWidth->setText(adjust ? u"Макс. ширина"_s : u"Ширина"_s);
    LHeight->setText(adjust ? u"Макс. высота"_s : u"Высота"_s);
}

void TFDescrMaker::FormShow()
{
    platform::guarded(this, [&] {
        // The scope and source choices are reset on every show, and JPEG quality goes back to 80.
        CBOnlyTopic->setChecked(false);
        ESectionName->clear();
        CBForNew->setChecked(false);
        CBGetDescr->setChecked(false);
        EGetDescr->clear();
        RGImageFrom[0]->setChecked(true);
        EGetFile->clear();
        CBAdjust->setChecked(false);
        RGFromat[0]->setChecked(true);
        SECompressJPEG->setValue(80);

        m_example = descr::makerExample(m_db);
        pictures::IconRequest p;
        p.box = QSize(50, 50);
        p.center = true;
        p.transColor = 0;
        p.backColor = 0x00ffffff;
        // When the shop has an example icon, its whole picture request replaces the built-in
        // defaults.
        if (m_example)
            p = m_example->picture;
        SEWidth->setValue(p.box.width());
        SEHeight->setValue(p.box.height());
        SEIconX->setValue(p.position.x());
        SEIconY->setValue(p.position.y());
        CBCenter->setChecked(p.center);
        EBack->setText(p.frameFile);
        CBTrans->setColor(pictures::colorFromRef(p.transColor));
        CBBack->setColor(pictures::colorFromRef(p.backColor));
        SEBorderWidth->setValue(p.margin);
        centerChanged();
        adjustChanged();

        CBTemplate->clear();
        CBTemplate->addItems(QDir(m_shopDir + u"/Templates"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
        const descr::DescrDocument d = descr::readApendixDefaults(m_shopDir);
        // The template type is forced into 1..5, so RB[m_model - 1] stays within its first five
        // entries. The template list is usable only for model 5.
        m_model = std::clamp(d.templateType, 1, 5);
        RB[m_model - 1]->setChecked(true);
        CBTemplate->setEnabled(m_model == 5);
        SEBigCol->setValue(d.colBig);
        SESmallCol->setValue(d.colSmall);
        CBFontTitle->setCurrentText(d.fontTitle);
        CBFontImg->setCurrentText(d.fontImg);
        // In the fixed size lists, an unknown size makes findText return -1, and std::max turns
        // that into the first item.
        CBSizeTitle->setCurrentIndex(std::max(0, CBSizeTitle->findText(d.sizeTitle)));
        CBSizeImg->setCurrentIndex(std::max(0, CBSizeImg->findText(d.sizeImg)));
        int apendixType = 0;
        // readGoodsDisplayTexts sets apendixType through the pointer, and that value picks the
        // checked button.
        const descr::DisplayTexts texts = descr::readGoodsDisplayTexts(m_shopDir, &apendixType);
        RGApendixType[apendixType]->setChecked(true);
        EXpos->setText(texts.xpos);
        EYPos->setText(texts.ypos);
        EW->setText(texts.w);
        EH->setText(texts.h);
        PBDo->hide();
    });
}

void TFDescrMaker::BSectionSelectClick()
{
    // Cancelling the chooser keeps the previous section. The name comes from the database and is
    // empty when none is found.
    const auto section = core::TFTopicSelect::kept(m_kept)->choose(m_db);
    if (!section)
        return;
    s_sectionId = section->id;
    s_sectionName = core::findSectionName(m_db, section->id).value_or(QString());
    CBOnlyTopic->setChecked(true);
    ESectionName->setText(s_sectionName);
}

void TFDescrMaker::BGetDescrClick()
{
    // The chooser starts in the typed folder when it exists and in the program's data folder
    // otherwise. The option is ticked even when the chooser is cancelled.
    const QString start =
        QFileInfo(EGetDescr->text()).isDir() ? EGetDescr->text() : platform::Paths::dataDir();
    const QString folder = platform::Messages::existingFolder(this, u"Выбор папки"_s, start);
    if (!folder.isEmpty())
        EGetDescr->setText(folder);
    CBGetDescr->setChecked(true);
}

void TFDescrMaker::BGetFileClick()
{
    // As with the text folder, the file source is selected even when no folder was picked.
    const QString start = QFileInfo(EGetFile->text()).isDir() ? EGetFile->text() : platform::Paths::dataDir();
    const QString folder = platform::Messages::existingFolder(this, u"Выбор папки"_s, start);
    if (!folder.isEmpty())
        EGetFile->setText(folder);
    RGImageFrom[1]->setChecked(true);
}

void TFDescrMaker::BBOpenBackClick()
{
    const QString start = EBack->text().isEmpty() ? QString() : QFileInfo(EBack->text()).absolutePath();
    const QString file =
        platform::Messages::openFileName(this, u"Окантовка"_s, start, u"Рисунки BMP (*.bmp)|*.bmp"_s);
    // Only an existing file is taken. When its size can be read, it fills width and height, so a
    // 120×90 frame sets 120 and 90.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    EBack->setText(file);
    const QSize size = QImageReader(file).size();
    if (size.isValid()) {
        SEWidth->setValue(size.width());
        SEHeight->setValue(size.height());
    }
}

void TFDescrMaker::BUseAutoClick()
{
    // Without an example icon there is nothing to form, so an error is shown and the fields stay
    // as they are.
    if (!m_example) {
        platform::Messages::error(this, u"Нет иконок заданной категории!"_s, windowTitle());
        return;
    }
    // The example keeps its owner kind: an empty one would orphan its record
    // for the file optimisation and the batch picture maker.
    const std::optional<pictures::IconSettings> formed = core::TFIconAuto::kept(m_kept)->form(
        core::OpenShop{.folder = m_shopDir, .database = m_db},
        {descr::pictureKind(descr::BigPicture), m_example->elemId, m_example->code});
    // If the icon maker is cancelled, the fields stay as they are. Otherwise its settings fill the
    // format fields, JPEG quality included.
    if (!formed)
        return;
    const pictures::IconSettings &s = *formed;
    SEWidth->setValue(s.width);
    SEHeight->setValue(s.height);
    SEIconX->setValue(s.x);
    SEIconY->setValue(s.y);
    CBCenter->setChecked(s.center);
    EBack->setText(s.frameFile);
    CBTrans->setColor(pictures::colorFromRef(s.transColor));
    CBBack->setColor(pictures::colorFromRef(s.backColor));
    SEBorderWidth->setValue(s.margin);
    SECompressJPEG->setValue(s.quality);
}

descr::DescrMakerSettings TFDescrMaker::settings() const
{
    descr::DescrMakerSettings s;
    // A section limit is passed only when the box is ticked and a section has been chosen.
    if (CBOnlyTopic->isChecked() && s_sectionId)
        s.onlyTopicId = s_sectionId;
    s.onlyNew = CBForNew->isChecked();
    s.textFromFiles = CBGetDescr->isChecked();
    s.textFolder = EGetDescr->text();
    s.imageFrom = RGImageFrom[1]->isChecked() ? 1 : 0;
    s.imageFolder = EGetFile->text();
    s.picture.box = QSize(SEWidth->value(), SEHeight->value());
    s.picture.position = QPoint(SEIconX->value(), SEIconY->value());
    s.picture.center = CBCenter->isChecked();
    s.picture.adjust = CBAdjust->isChecked();
    // Keeping the source size follows the second format button ("Без форматирования").
    s.picture.keepSourceSize = RGFromat[1]->isChecked();
    s.picture.frameFile = EBack->text();
    s.picture.transColor = pictures::refFromColor(CBTrans->color());
    s.picture.backColor = pictures::refFromColor(CBBack->color());
    s.picture.margin = SEBorderWidth->value();
    s.quality = SECompressJPEG->value();
    s.layout.templateType = m_model;
    s.layout.templateName = CBTemplate->currentText();
    s.layout.colBig = SEBigCol->value();
    s.layout.colSmall = SESmallCol->value();
    s.layout.fontTitle = CBFontTitle->currentText();
    s.layout.fontImg = CBFontImg->currentText();
    s.layout.sizeTitle = CBSizeTitle->currentText();
    s.layout.sizeImg = CBSizeImg->currentText();
    s.apendixType = RGApendixType[1]->isChecked() ? 1 : 0;
    s.display = {EXpos->text(), EYPos->text(), EW->text(), EH->text()};
    return s;
}

void TFDescrMaker::BDoClick()
{
    // A run already in progress ignores another click.
    if (m_running)
        return;
    // Ticked with no section chosen: the user meant a section, not the shop.
    if (CBOnlyTopic->isChecked() && !s_sectionId) {
        BSectionSelectClick();
        if (!s_sectionId)
            return;
    }
    // Without "only missing descriptions", the existing descriptions will be rebuilt, so the user
    // must confirm first.
    if (!CBForNew->isChecked() &&
        !platform::Messages::askWarningYesNo(
            this,
            u"Внимание! Существующие расш.описания будут удалены и сформированы заново! Действительно продолжить?"_s,
            windowTitle()))
        return;
    // The log lives only for this run and starts empty.
    EditLog log(RELog);
    log.clear();
    // m_running and the disabled buttons block a second run, closing and reset on show until the
    // job is done.
    m_running = true;
    BDo->setEnabled(false);
    BExit->setEnabled(false);
    bool ok = false;
    {
        // The gauge and the log repaint at the job's pace: painting after
        // every goods would cost more than the goods.
        platform::LongJob job({.bar = PBDo});
        // The bar starts full on a 0..1 range and is shown only while the LongJob scope lasts.
        PBDo->setRange(0, 1);
        PBDo->setValue(1);
        PBDo->show();
        ok = platform::guarded(
            this, [&] { descr::runDescrMaker(m_db, m_shopDir, settings(), log, job.reporter()); });
    }
    // The buttons come back and m_running is cleared whether the job succeeded or failed; the
    // completion message appears only on success.
    BDo->setEnabled(true);
    BExit->setEnabled(true);
    m_running = false;
    if (ok)
        platform::Messages::information(this, u"Формирование завершено!"_s, windowTitle());
}

} // namespace catalog
