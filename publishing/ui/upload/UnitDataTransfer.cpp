/*
 * Dialog that edits the options of an upload run, shows the steps of an UploadPlan as a tree of
 * rows with icons, and starts or aborts the run. setShop replaces the plan and connects its
 * signals to the row icons, a per-step LongJob over the progress bar, the elapsed-time label,
 * message boxes, the load type and the finish handler. On each programmatic show FormShow resets
 * the plan, clears the times and loads the options saved in the shop's folder. GoAllExecute may
 * first run the price update and rebuild the price list, then starts the plan with the options
 * shown. Closing is refused while a run is under way, and every done() writes the shown options
 * back through FormClose.
 */
#include "publishing/ui/upload/UnitDataTransfer.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordPrompt.h"
#include "publishing/ui/pricelist/PriceListCommands.h"
#include "publishing/ui/prices/UnitPriceUpdate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace publishing::upload;

namespace publishing {

namespace {

// Caption for the window and for every message box and guarded error it shows.
const QString kCaption = u"Отправка данных"_s;

// The plan's row pictures: waiting, running, aborted, done; a skipped row an
// empty one of the same size, so that its caption stays in line.
QIcon rowIcon(RowImage image)
{
    // Each image kind is drawn once and cached in a function-static hash keyed by the enum's int;
    // later calls return the cached icon. Skipped stays a fully transparent 16×16 pixmap.
    static QHash<int, QIcon> cache;
    const int key = int(image);
    if (cache.contains(key))
        return cache.value(key);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case RowImage::Skipped:
        break;
    case RowImage::Waiting:
        p.setPen(QPen(QColor(150, 150, 150), 1.5));
        p.setBrush(QColor(235, 235, 235));
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    case RowImage::Running: {
        QPainterPath arrow;
        arrow.moveTo(4, 2.5);
        arrow.lineTo(13.5, 8);
        arrow.lineTo(4, 13.5);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(170, 100, 0), 1));
        p.setBrush(QColor(255, 170, 0));
        p.drawPath(arrow);
        break;
    }
    case RowImage::Aborted:
        p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case RowImage::Done:
        p.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    }
    // The painter is ended before the pixmap becomes an icon, so the drawing is complete.
    p.end();
    cache.insert(key, QIcon(pixmap));
    return cache.value(key);
}

// Hours, minutes and seconds: the long time form without its time zone, which
// means nothing for a duration and little for a start time on this machine.
QString longTime(const QTime &time)
{
    // A 24-hour clock with leading zeros: 9:05:03 becomes "09:05:03".
    return time.toString(u"HH:mm:ss"_s);
}

} // namespace

TFDataTransfer::TFDataTransfer(QWidget *owner, platform::KeptWindows &kept, core::ListWindowHost host,
                               const core::StorefrontServices &storefront)
    : QDialog(owner), m_kept(kept), m_host(std::move(host)), m_storefront(storefront)
{
    setObjectName(u"FDataTransfer"_s);
    setWindowTitle(kCaption);
    platform::DialogSkeleton skeleton(this);

    // Options on the left.
    auto *options = new QVBoxLayout;
    RGLoadType = new QGroupBox(u"Вариант обновления структуры"_s, this);
    RGLoadType->setObjectName(u"RGLoadType"_s);
    RBFull = new QRadioButton(u"Полный"_s, RGLoadType);
    RBFull->setObjectName(u"RBFull"_s);
    RBUpdate = new QRadioButton(u"Обновление"_s, RGLoadType);
    RBUpdate->setObjectName(u"RBUpdate"_s);
    auto *loadTypes = new QVBoxLayout(RGLoadType);
    loadTypes->addWidget(RBFull);
    loadTypes->addWidget(RBUpdate);
    options->addWidget(RGLoadType);

    auto *numbers = new QGridLayout;
    SEDoRec = new QSpinBox(this);
    SEDoRec->setObjectName(u"SEDoRec"_s);
    SEDoRec->setRange(kDoRecordMin, kDoRecordMax);
    SESize = new QSpinBox(this);
    SESize->setObjectName(u"SESize"_s);
    SESize->setRange(kPackSizeMin, kPackSizeMax);
    for (QSpinBox *spin : {SEDoRec, SESize}) {
        // A value typed beyond the range goes to the nearest limit.
        spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        // Without keyboard tracking valueChanged fires on Enter, focus loss or the arrows, not on
        // each keystroke, so SESizeChange moves the slider once per finished edit.
        spin->setKeyboardTracking(false);
        spin->setMinimumWidth(90);
    }
    auto *doRecLabel = new QLabel(u"Разовое число инструкций для СУБД"_s, this);
    doRecLabel->setBuddy(SEDoRec);
    auto *sizeLabel = new QLabel(u"Группировка файлов в пакеты (Kбайт)"_s, this);
    sizeLabel->setBuddy(SESize);
    numbers->addWidget(doRecLabel, 0, 0);
    numbers->addWidget(SEDoRec, 0, 1);
    numbers->addWidget(sizeLabel, 1, 0);
    numbers->addWidget(SESize, 1, 1);
    options->addLayout(numbers);

    auto *lineBox = new QGroupBox(u"Тип соединения с сервером"_s, this);
    TBLine = new QSlider(Qt::Horizontal, lineBox);
    TBLine->setObjectName(u"TBLine"_s);
    TBLine->setRange(kTrackMin, kTrackMax);
    // A page step and tick interval of 1 make each click in the groove move one position; the
    // names below spread across it, the first aligned left, the last right and the rest centred.
    TBLine->setPageStep(1);
    TBLine->setTickPosition(QSlider::TicksBelow);
    TBLine->setTickInterval(1);
    auto *lineLayout = new QVBoxLayout(lineBox);
    lineLayout->addWidget(TBLine);
    auto *lineLabels = new QHBoxLayout;
    const QStringList names = {u"Модем"_s, u"ISDN"_s, u"DSL/Cable"_s, u"T1/LAN"_s};
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *label = new QLabel(names[i], lineBox);
        label->setAlignment(i == 0                  ? Qt::AlignLeft
                            : i == names.size() - 1 ? Qt::AlignRight
                                                    : Qt::AlignHCenter);
        lineLabels->addWidget(label, 1);
    }
    lineLayout->addLayout(lineLabels);
    options->addWidget(lineBox);

    CBFilesRemove = new QCheckBox(u"Удалять на сервере несуществующие файлы"_s, this);

    CBFilesRemove->setObjectName(u"CBFilesRemove"_s);
    CBPriceListUpdate = new QCheckBox(u"Предварительно обновить прайс-лист с сервера"_s, this);
    CBPriceListUpdate->setObjectName(u"CBPriceListUpdate"_s);
    CBAutoPriceList = new QCheckBox(u"Сформировать прайс-лист заново"_s, this);
    CBAutoPriceList->setObjectName(u"CBAutoPriceList"_s);
    options->addWidget(CBFilesRemove);
    options->addWidget(CBPriceListUpdate);
    options->addWidget(CBAutoPriceList);
    options->addStretch(1);

    // The plan on the right.
    auto *planSide = new QVBoxLayout;
    planSide->addWidget(new QLabel(u"Этапы обновления данных"_s, this));
    TVPlan = new QTreeWidget(this);
    TVPlan->setObjectName(u"TVPlan"_s);
    TVPlan->setHeaderHidden(true);
    TVPlan->setRootIsDecorated(false);
    TVPlan->setItemsExpandable(false);
    TVPlan->setSelectionMode(QAbstractItemView::NoSelection);
    TVPlan->setFocusPolicy(Qt::NoFocus);
    TVPlan->setIndentation(18);
    QTreeWidgetItem *header = nullptr;
    for (int i = 0; i < kPlanRows; ++i) {
        // Rows 2, 3, 5, 6, 8 and 9 become children of the latest header row; every other row is
        // top-level, as is a listed row met before any header. Each item keeps its plan index in
        // UserRole, which row() looks up.
        const bool child = header && (i == 2 || i == 3 || i == 5 || i == 6 || i == 8 || i == 9);
        auto *item = child ? new QTreeWidgetItem(header) : new QTreeWidgetItem(TVPlan);
        item->setText(0, planRowCaption(i));
        item->setIcon(0, rowIcon(RowImage::Waiting));
        item->setData(0, Qt::UserRole, i);
        if (isHeaderRow(i))
            header = item;
    }
    // Items cannot be expanded or collapsed by the user, so they are opened here and again on
    // every show.
    TVPlan->expandAll();
    TVPlan->setMinimumWidth(330);
    planSide->addWidget(TVPlan, 1);
    LTimeBegin = new QLabel(this);
    LTimeBegin->setObjectName(u"LTimeBegin"_s);
    LTimeTotal = new QLabel(this);
    LTimeTotal->setObjectName(u"LTimeTotal"_s);
    planSide->addWidget(LTimeBegin);
    planSide->addWidget(LTimeTotal);
    planSide->addWidget(new QLabel(u"Выполнение текущего этапа"_s, this));
    PBDo = new QProgressBar(this);
    PBDo->setObjectName(u"PBDo"_s);
    PBDo->setTextVisible(false);
    planSide->addWidget(PBDo);

    auto *columns = new QHBoxLayout;
    columns->addLayout(options);
    columns->addSpacing(8);
    columns->addLayout(planSide, 1);
    skeleton.body()->addLayout(columns, 1);

    auto *footer = new core::channel::StorefrontFooter(m_storefront, {.plainClose = true}, this);
    skeleton.body()->addWidget(footer);
    BServer = footer->serverButton();
    BGoAll = skeleton.addButton(u"Запуск"_s, platform::ButtonRole::Default, u"BGoAll"_s);
    footer->addButton(BGoAll);
    BAbortAll = skeleton.addButton(u"Прервать"_s, platform::ButtonRole::Plain, u"BAbortAll"_s);
    footer->addButton(BAbortAll);
    BClose = footer->closeButton();
    connect(BGoAll, &QPushButton::clicked, this, &TFDataTransfer::GoAllExecute);
    connect(BAbortAll, &QPushButton::clicked, this, &TFDataTransfer::AbortAllExecute);
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &TFDataTransfer::reject);

    connect(TBLine, &QSlider::valueChanged, this, &TFDataTransfer::TBLineChange);
    connect(SESize, &QSpinBox::valueChanged, this, &TFDataTransfer::SESizeChange);
    resize(760, 440);
}

TFDataTransfer::~TFDataTransfer() = default;

void TFDataTransfer::setShop(const core::OpenShop &shop)
{
    if (isRunning())
        return;
    m_shop = shop;
    // The old plan is deleted and a new one built for the shop's database and folder, which also
    // drops the connections made to the old plan; the new plan is parented to the dialog.
    delete m_plan;
    m_plan = new UploadPlan(
        shop.database, shop.folder,
        [this](const core::channel::Request &request) {
            // Without a storefront channel the sender does not send; it returns a reply carrying
            // kNoAnswer and an error text.
            if (!m_storefront.isSet())
                return core::channel::Reply{
                    QString(core::channel::kNoAnswer), {}, {}, u"no request channel"_s};
            return m_storefront.channel().send(request);
        },
        this);
    m_plan->setPasswordAsker(shop.name, platform::passwordAsker(this));
    connect(m_plan, &UploadPlan::rowImageChanged, this, [this](int index, RowImage image) {
        if (QTreeWidgetItem *item = row(index)) {
            item->setIcon(0, rowIcon(image));
            // A row no part of this run is greyed.
            item->setDisabled(image == RowImage::Skipped);
        }
    });
    // Each step is a long job: busy cursor, the gauge and the elapsed time
    // every 50 ms, and events let through at that pace so that "Прервать"
    // and the request log answer.
    connect(m_plan, &UploadPlan::busyChanged, this, [this](bool busy) {
        // A busy plan gets a LongJob over PBDo whose progress callback refreshes the elapsed time;
        // becoming idle destroys it. hideBarAtEnd false keeps the bar visible between steps.
        if (busy)
            m_step = std::make_unique<platform::LongJob>(platform::LongJob::Options{
                .bar = PBDo, .onProgress = [this](qint64, qint64) { InfoTimer(); }, .hideBarAtEnd = false});
        else
            m_step.reset();
    });
    connect(m_plan, &UploadPlan::progress, this, [this](qint64 done, qint64 total) {
        // A total of zero or less shows an empty bar of range 0..1; otherwise progress goes to the
        // current step's job and is dropped when no step is under way.
        if (total <= 0) {
            PBDo->setRange(0, 1);
            PBDo->setValue(0);
        } else if (m_step) {
            m_step->progress(done, total);
        }
    });
    connect(m_plan, &UploadPlan::elapsedChanged, this, &TFDataTransfer::InfoTimer);
    connect(m_plan, &UploadPlan::message, this, &TFDataTransfer::showMessage);
    connect(m_plan, &UploadPlan::loadTypeChanged, this, &TFDataTransfer::setLoadType);
    connect(m_plan, &UploadPlan::finished, this, &TFDataTransfer::planFinished);
}

bool TFDataTransfer::isRunning() const
{
    return m_plan && m_plan->isRunning();
}

QTreeWidgetItem *TFDataTransfer::row(int index) const
{
    // Walks every item, children included, comparing the stored plan index; returns null when no
    // item has it, which the rowImageChanged handler checks for.
    for (QTreeWidgetItemIterator it(TVPlan); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == index)
            return *it;
    }
    return nullptr;
}

void TFDataTransfer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFDataTransfer::FormShow()
{
    // Showing again during a run leaves the plan, times and options as they are.
    if (isRunning())
        return;
    // The plan is reset only once setShop has built one.
    if (m_plan)
        m_plan->reset();
    TVPlan->expandAll();
    LTimeBegin->setText(u"Начало обновления: 00:00"_s);
    LTimeTotal->setText(u"Продолжительность обновления: 00:00"_s);
    PBDo->setRange(0, 100);
    PBDo->setValue(0);
    setIdle(true);
    if (m_storefront.isSet()) {
        m_storefront.takeChannel(BServer);
    }
    // The package size takes the focus while the options are set, so that the
    // track bar, following it, does not overwrite them.
    SESize->setFocus();
    // With SESize focused, TBLineChange returns even apart from m_syncing while the options are
    // written; afterwards the focus moves to whichever load-type button is checked.
    showOptions(readUploadOptions(m_shop.folder));
    RBFull->isChecked() ? RBFull->setFocus() : RBUpdate->setFocus();
}

void TFDataTransfer::showOptions(const UploadOptions &options)
{
    setLoadType(options.loadType);
    SEDoRec->setValue(options.doRecord);
    SESize->setValue(options.packSize);
    CBFilesRemove->setChecked(options.filesRemove);
    CBPriceListUpdate->setChecked(options.priceListUpdate);
    CBAutoPriceList->setChecked(options.autoPriceList);
    // Called explicitly so the slider matches the loaded package size even when setValue changed
    // nothing and emitted no valueChanged.
    SESizeChange();
}

UploadOptions TFDataTransfer::optionsShown() const
{
    UploadOptions options;
    // Any state but Update checked is read as Full.
    options.loadType = RBUpdate->isChecked() ? LoadType::Update : LoadType::Full;
    options.doRecord = SEDoRec->value();
    options.packSize = SESize->value();
    options.filesRemove = CBFilesRemove->isChecked();
    options.priceListUpdate = CBPriceListUpdate->isChecked();
    options.autoPriceList = CBAutoPriceList->isChecked();
    return options;
}

void TFDataTransfer::setLoadType(LoadType loadType)
{
    (loadType == LoadType::Update ? RBUpdate : RBFull)->setChecked(true);
}

void TFDataTransfer::TBLineChange()
{
    // The slider applies its preset to both spin boxes, except while one of them has focus or a
    // sync is under way. m_syncing makes the SESize valueChanged that follows return at once
    // instead of moving the slider back.
    if (m_syncing || SEDoRec->hasFocus() || SESize->hasFocus())
        return;
    const int position = TBLine->value();
    m_syncing = true;
    SESize->setValue(packSizeForTrack(position));
    SEDoRec->setValue(doRecordForTrack(position));
    m_syncing = false;
}

void TFDataTransfer::SESizeChange()
{
    // The reverse direction only moves the slider and leaves SEDoRec alone; m_syncing stops
    // TBLineChange from then overwriting both spin boxes with the track's preset values.
    if (m_syncing)
        return;
    m_syncing = true;
    TBLine->setValue(trackForPackSize(SESize->value()));
    m_syncing = false;
}

void TFDataTransfer::setIdle(bool idle)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BClose, BGoAll, RGLoadType, TBLine, SEDoRec, SESize})
        w->setEnabled(idle);
    // Abort is enabled exactly when the listed controls are not.
    BAbortAll->setEnabled(!idle);
}

void TFDataTransfer::GoAllExecute()
{
    // Guards against a second start while a run is going or the start button is disabled.
    if (!m_plan || isRunning() || !BGoAll->isEnabled())
        return;
    if (CBPriceListUpdate->isChecked()) {
        // The run goes on whatever the update's outcome; its window took the
        // channel, so the upload takes it back.
        publishing::runPriceUpdate(m_kept, m_host, m_shop, m_storefront);
        // The price update runs before the controls are disabled.
        m_storefront.pointAt(BServer);
    }
    setIdle(false);
    if (CBAutoPriceList->isChecked()) {
        // Packed into "Files/price.zip", which the file step then sends. A
        // failed build is shown and nothing is sent: the owner asked for a
        // fresh price list, and the old one would go out in its place.
        publishing::PriceListContext context;
        context.owner = this;
        context.shop = m_shop;
        context.progress = [this](qint64 done, qint64 total) {
            // A negative total means unknown and shows 0 of 100; otherwise the range is 0..total,
            // so 30 of 120 puts the bar at 30 of 120.
            PBDo->setRange(0, total < 0 ? 100 : int(total));
            PBDo->setValue(total < 0 ? 0 : int(done));
        };
        if (!platform::guarded(
                this, [&context] { publishing::BuildPriceList(context, false); }, kCaption)) {
            // A failed build restores the idle controls and returns before the start label changes
            // or the plan starts.
            setIdle(true);
            return;
        }
    }
    const QDateTime start = QDateTime::currentDateTime();
    // The start label is written here, while the elapsed time comes from the plan's own startTime
    // in InfoTimer.
    LTimeBegin->setText(u"Начало обновления: %1"_s.arg(longTime(start.time())));
    LTimeTotal->setText(u"Продолжительность обновления: 00:00"_s);
    m_plan->start(optionsShown());
}

void TFDataTransfer::AbortAllExecute()
{
    if (!m_plan)
        return;
    // Abort is disabled at once so it cannot be clicked twice; the other controls come back only
    // when the plan reports finished.
    m_plan->abort();
    BAbortAll->setEnabled(false);
}

void TFDataTransfer::InfoTimer()
{
    // Before the plan's first start its startTime is invalid, so the labels keep their "00:00"
    // text.
    if (!m_plan || !m_plan->startTime().isValid())
        return;
    const qint64 ms = m_plan->startTime().msecsTo(QDateTime::currentDateTime());
    // Elapsed milliseconds are added to midnight to give a clock form: 3 725 000 ms shows as
    // 01:02:05.
    LTimeTotal->setText(u"Продолжительность обновления: %1"_s.arg(longTime(QTime(0, 0).addMSecs(int(ms)))));
    // repaint draws the label at once instead of waiting for the next event pass.
    LTimeTotal->repaint();
}

void TFDataTransfer::showMessage(MessageKind kind, const QString &text)
{
    switch (kind) {
    case MessageKind::Information:
        platform::Messages::information(this, text, kCaption);
        break;
    case MessageKind::Warning:
        platform::Messages::warning(this, text, kCaption);
        break;
    case MessageKind::Error:
        platform::Messages::error(this, text, kCaption);
        break;
    }
}

void TFDataTransfer::planFinished(bool aborted)
{
    setIdle(true);
    // The last call fixes the final duration in the label.
    InfoTimer();
    if (!aborted) {
        // After a complete run the load type switches to Update before accept, so FormClose saves
        // Update for the next run; an aborted run keeps the window open with its options
        // unchanged.
        setLoadType(LoadType::Update);
        accept();
    }
}

void TFDataTransfer::FormClose()
{
    // Options are written only when a shop with a folder was set.
    if (!m_shop.folder.isEmpty())
        writeUploadOptions(m_shop.folder, optionsShown());
    m_storefront.hideLog();
}

void TFDataTransfer::closeEvent(QCloseEvent *event)
{
    // A run uses the window to its end: closing it meanwhile is refused.
    if (isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFDataTransfer::reject()
{
    // Also refused while Close is disabled, which setIdle(false) does from before the price list
    // build until the run ends.
    if (isRunning() || !BClose->isEnabled())
        return;
    QDialog::reject();
}

void TFDataTransfer::done(int result)
{
    // Every way of finishing, accept and reject alike, saves the options and hides the log through
    // FormClose.
    FormClose();
    QDialog::done(result);
}

} // namespace publishing
