#include "clerk/ui/UnitMain.h"

#include "Version.h"
#include "clerk/DeskSettings.h"
#include "clerk/DeskTables.h"
#include "clerk/mirror/CatalogueMirror.h"
#include "clerk/ui/DeskOrderHooks.h"
#include "core/channel/ChannelPolicy.h"
#include "core/channel/ConnectionSettings.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/frame/ProgramFrame.h"
#include "core/maintenance/TableCheck.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/UnitLogWindow.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/OwnedWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace mirror = clerk::mirror;

namespace clerk {

namespace {

const QString kProgramTitle = u"Korvex Shop Trader"_s;

// What the order desk's about box says of it.
core::AboutText deskAboutText()
{
    return {u"О программе"_s, QString::fromLatin1(vb::kVersionText), kProgramTitle,
            QString::number(vb::kBuildNumber)};
}

} // namespace

core::ProgramOptions programOptions()
{
    return {.title = kProgramTitle,
            .policy = core::channel::ChannelPolicy::vendclerk(),
            .connection = core::ProgramOptions::Connection::WithLogin};
}

TFMain::TFMain(core::Program &program, const clerk::DeskFiles &files, QWidget *parent)
    : QMainWindow(parent), m_files(files),
      m_connectionName(u"vendclerk-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(u"FMain"_s);
    setWindowTitle(kProgramTitle);
    // The size of a first start, when the desktop does not maximise the
    // window: room for the orders, their goods and the customer's fields.
    resize(1180, 760);
    if (QScreen *screen = this->screen())
        resize(size().boundedTo(screen->availableGeometry().size()));

    // The long-lived pieces, in their fixed order after the window itself.
    // The about box's text holds a picture: it is made once the application
    // runs, not with the options main() gives before that.
    program.setAboutText(deskAboutText());
    m_frame = new core::ProgramFrame(*this, program);
    connectParam()->setStore(std::make_shared<clerk::DeskConnectionStore>(m_files.iniFile));
    m_frame->onFirstShow([this] { FormShow(); });

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_orders = orders::makeOrdersPanel(m_frame->keptWindows(), central, m_frame->storefront(),
                                       clerk::deskGoodsPicker(*this));
    layout->addWidget(m_orders->widget(), 1);
    PBSimple = new QProgressBar(central);
    PBSimple->setObjectName(u"PBSimple"_s);
    PBSimple->hide();
    ProgressBar = new QProgressBar(central);
    ProgressBar->setObjectName(u"ProgressBar"_s);
    ProgressBar->hide();
    layout->addWidget(PBSimple);
    layout->addWidget(ProgressBar);
    setCentralWidget(central);

    buildMenus();
    clerk::bindDeskGoodsCatalogue(*this);
    // Where the window was left ("FormDesign.ini" of the desk's folder).
    core::WindowLayout(m_files.folder, u"TFMain"_s).loadGeometry(*this);
}

TFMain::~TFMain()
{
    m_orders->closeLists();
    // The orders panel and the windows kept for the desk hold the tables'
    // connection: they go before it is closed.
    platform::deleteOwnedWindows(this);
    m_orders.reset();
    closeDatabase();
}

core::TFLogView *TFMain::logView() const
{
    return m_frame->logView();
}

platform::KeptWindows &TFMain::keptWindows() const
{
    return m_frame->keptWindows();
}

core::TFConnectParam *TFMain::connectParam() const
{
    return m_frame->connectParam();
}

core::StorefrontServices TFMain::storefront() const
{
    return m_frame->storefront();
}

QAction *TFMain::action(const QString &name) const
{
    if (QAction *own = m_frame->action(name))
        return own;
    return m_orders->action(name);
}

QAction *TFMain::makeAction(const QString &name, const QString &caption, void (TFMain::*handler)(),
                            const QKeySequence &key)
{
    return m_frame->makeAction(
        name, caption, [this, handler] { (this->*handler)(); }, key);
}

void TFMain::buildMenus()
{
    QAction *logView = makeAction(u"ALogView"_s, u"Журнал"_s, &TFMain::ALogViewExecute);
    QAction *connectParam =
        makeAction(u"AConnectParam"_s, u"Параметры подключения"_s, &TFMain::AConnectParamExecute);
    QAction *close = makeAction(u"AClose"_s, u"Выход"_s, &TFMain::ACloseExecute, QKeySequence(Qt::Key_F12));
    const core::HelpActions help =
        m_frame->makeHelpActions({.site = u"ASiteKorvex"_s, .supportCaption = u"Тех.поддержка"_s});
    QAction *dbUtil = makeAction(u"ADBUtil"_s, u"Проверка целостности локальных таблиц с данными"_s,
                                 &TFMain::ADBUtilExecute);
    makeAction(u"AFlushBuf"_s, QString(), &TFMain::AFlushBufExecute);
    makeAction(u"AGetTables"_s, QString(), &TFMain::AGetTablesExecute);
    QAction *reGetTables = makeAction(u"AReGetTables"_s, u"Принудительно обновить локальную базу магазина"_s,
                                      &TFMain::AReGetTablesExecute);
    makeAction(u"ACurrUpdate"_s, QString(), &TFMain::ACurrUpdateExecute);
    QAction *goodsSelect = makeAction(u"AGoodsSelect"_s, u"Каталог товаров"_s, &TFMain::AGoodsSelectExecute,
                                      QKeySequence(Qt::Key_F3));
    QAction *clientCat = makeAction(u"AClientCat"_s, u"Каталог покупателей"_s, &TFMain::AClientCatExecute,
                                    QKeySequence(Qt::Key_F2));
    // The own actions that stand on the tool bar get pictures like the panel's.
    connectParam->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    clientCat->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    goodsSelect->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    reGetTables->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));

    // The server button's drop-down: "Журнал" first, then the connection.
    m_frame->serverMenu()->addAction(logView);
    m_frame->serverMenu()->addAction(connectParam);

    auto fill = [this](QMenu *menu, const QStringList &names) {
        for (const QString &name : names) {
            if (name == u"-"_s)
                menu->addSeparator();
            else if (QAction *item = action(name))
                menu->addAction(item);
        }
    };
    QMenu *shop = menuBar()->addMenu(u"Магазин"_s);
    shop->setObjectName(u"MShop"_s);
    fill(shop, {u"ARefreshData"_s, u"AOrderGetParam"_s, u"-"_s, u"AReGetTables"_s, u"AReGetOrders"_s, u"-"_s,
                u"AArchiveUpdate"_s});
    QMenu *server = shop->addMenu(u"Работа с сервером"_s);
    server->addAction(connectParam);
    server->addAction(logView);
    shop->addSeparator();
    shop->addAction(dbUtil);
    shop->addSeparator();
    shop->addAction(close);

    QMenu *ordersMenu = menuBar()->addMenu(u"Заказы"_s);
    ordersMenu->setObjectName(u"MOrders"_s);
    fill(ordersMenu, {u"AOrderSearch"_s, u"-"_s, u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s,
                      u"ASetStatusDel"_s, u"-"_s, u"ASetStatusAccept"_s, u"ASetStatusDelivery"_s,
                      u"ASetStatusExecuted"_s, u"ASetStatusNil"_s, u"-"_s, u"ASetPaymentAccept"_s,
                      u"ASetPaymentNil"_s, u"-"_s, u"AResetStatus"_s, u"AResetStatusAll"_s});
    QMenu *reports = menuBar()->addMenu(u"Отчеты"_s);
    reports->setObjectName(u"MReports"_s);
    fill(reports, {u"AReportOrderSys"_s, u"AEditReportSys"_s, u"-"_s, u"AReportSelectOrders"_s});
    QMenu *extra = menuBar()->addMenu(u"Дополнительно"_s);
    extra->setObjectName(u"MExtra"_s);
    fill(extra, {u"AClientCat"_s, u"AGoodsSelect"_s, u"-"_s, u"AOrderDublicate"_s, u"AInvoiceOrder"_s, u"-"_s,
                 u"AExportXML"_s});
    // The manual is opened by F1 only.
    m_frame->addHelpMenu(help, false);

    m_orders->insertToolAction(connectParam, u"AArchiveUpdate"_s);
    m_orders->insertToolAction(goodsSelect, u"AOrderSearch"_s);
    m_orders->insertToolAction(clientCat, u"AOrderSearch"_s);
    m_orders->insertRefreshMenuAction(reGetTables, u"AReGetOrders"_s);
}

orders::sync::OrdersPolicy TFMain::deskPolicy()
{
    orders::sync::OrdersPolicy policy =
        orders::sync::OrdersPolicy::vendclerk(m_files.iniFile, m_files.folder);
    // Every order refresh brings the catalogue mirror up to date first.
    policy.beforeRefresh = [this] { return bringMirrorUpToDate(); };
    // The ownership guard comes with the desk's policy.
    return policy;
}

void TFMain::FormShow()
{
    m_versionTitle = m_frame->versionTitle();
    QApplication::setApplicationDisplayName(QString());
    m_frame->setCaption(m_versionTitle);

    // The about box stands as a splash while the start-up runs on a timer.
    core::TFAbout *about = m_frame->about();
    about->setModal(false);
    about->show();
    QTimer::singleShot(m_splashDelay, this, [this, about] {
        platform::guarded(
            this, [this] { AInitExecute(); }, m_versionTitle);
        setTitleWithAddress();
        platform::guarded(
            this, [this] { ACurrUpdateExecute(); }, m_versionTitle);
        about->hide();
        m_orders->focusOrders();
        emit started();
    });
}

void TFMain::setTitleWithAddress()
{
    // The address alone: a password typed into it stays off the caption, which
    // the desktop shows in its task bar and window list.
    const QString title = m_versionTitle + u" ["_s +
                          core::channel::addressWithoutCredentials(connectParam()->settings().url) + u']';
    setWindowTitle(title);
}

void TFMain::openDatabase()
{
    closeDatabase();
    clerk::prepareDeskFolder(m_files, platform::Paths::dataDir());
    m_shop = clerk::openDeskDatabase(m_files, m_connectionName);
}

void TFMain::closeDatabase()
{
    if (!m_shop.database.isValid())
        return;
    m_shop.database = QSqlDatabase();
    core::db::closeShopDatabase(m_connectionName);
}

void TFMain::releaseTables()
{
    m_orders->closeLists();
    m_orders->setShop(core::OpenShop{}, deskPolicy());
    // Made again, on the new connection, when next opened.
    platform::deleteOwnedWindows(this, {connectParam(), logView(), m_frame->about(), m_checkLog});
}

void TFMain::AInitExecute()
{
    const bool firstPass = !m_shop.database.isValid();
    // Everything on the old connection lets go of it before it closes.
    if (!firstPass)
        releaseTables();
    openDatabase();

    // The request log at the left edge, its bottom on the work area's.
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        logView()->move(area.left(), area.bottom() - logView()->frameGeometry().height());
    }
    m_orders->restoreServerButton();
    logView()->AInitiateExecute();
    connectParam()->LoadShopSettings();
    // The proxy the dialog was filled with takes effect now, not only after
    // the dialog is next saved.
    m_frame->channel().applyProxy(connectParam()->settings());

    m_orders->setShop(m_shop, deskPolicy());
    if (firstPass)
        m_orders->loadLayout();
    m_orders->start();
    PBSimple->hide();
    ProgressBar->hide();
}

void TFMain::ALogViewExecute()
{
    logView()->ALogViewExecute();
}

void TFMain::AConnectParamExecute()
{
    platform::Messages::runModal(connectParam());
    setTitleWithAddress();
}

void TFMain::ACloseExecute()
{
    close();
}

void TFMain::closeEvent(QCloseEvent *event)
{
    if (m_mirrorJob) {
        // The mirror stops at its next step and rolls its reload back; the
        // window closes when it has (AGetTablesExecute), so nothing runs on
        // unseen and no connection is closed under it.
        // A reply the storefront is slow to give is not waited for.
        m_closePending = true;
        m_mirrorJob->abort();
        m_frame->channel().cancel();
        event->ignore();
        return;
    }
    m_closePending = false;
    // The windows showing close first, each with its own questions (the order
    // search keeps its place), while the desk's tables are still open; one
    // that stays open keeps the desk running.
    if (!keptWindows().closeShowingWindows(platform::KeptWindows::Leaving::Program)) {
        event->ignore();
        return;
    }
    m_frame->storefront().hideLog();
    if (m_shop.database.isValid() && !m_orders->closeQuery()) {
        event->ignore();
        return;
    }
    if (m_shop.database.isValid()) {
        m_orders->saveLayout();
        core::WindowLayout(m_files.folder, u"TFMain"_s).saveGeometry(*this);
    }
    event->accept();
}

void TFMain::AFlushBufExecute()
{
    // Every change is committed when it is made, so nothing waits in a
    // buffer; what is left is to see that each table still opens.
    const platform::BusyCursor busy;
    clerk::checkEveryTableOpens(m_shop.database);
}

void TFMain::ADBUtilExecute()
{
    AFlushBufExecute();
    if (!m_checkLog)
        m_checkLog = new core::TFLogWindow(this);
    // The lists and windows let go of the tables: the rebuild needs the
    // connection free.
    releaseTables();
    const auto again = qScopeGuard([this] {
        // Connected again and started again whatever the check came to.
        platform::guarded(
            this, [this] { AInitExecute(); }, m_versionTitle);
    });
    platform::guarded(
        this,
        [this] {
            platform::LongJob job({.bar = ProgressBar, .userInput = false});
            core::maintenance::checkShopTables(m_shop.database, *m_checkLog, job.reporter());
        },
        m_versionTitle);
    m_checkLog->show();
}

void TFMain::AReGetTablesExecute()
{
    if (m_mirrorRunning)
        return;
    mirror::forgetWatermark(m_shop.database);
    AGetTablesExecute();
}

void TFMain::AGetTablesExecute()
{
    bringMirrorUpToDate();
}

bool TFMain::bringMirrorUpToDate()
{
    if (m_mirrorRunning)
        return true;
    m_mirrorRunning = true;
    m_orders->disableActions();
    const auto restore = qScopeGuard([this] {
        PBSimple->hide();
        ProgressBar->hide();
        m_orders->enableActions();
        m_mirrorRunning = false;
        if (m_closePending)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    const clerk::DeskSettings settings(m_files.iniFile);
    mirror::MirrorHooks hooks;
    // The failure the channel has already told the user of, when the mirror ended on one.
    QString failure;
    hooks.send = [this, &failure](const core::channel::Request &request) {
        core::channel::Reply reply = m_frame->channel().send(request);
        if (!reply.ok())
            failure = reply.errorCode;
        return reply;
    };
    hooks.managerIdChanged = [&settings](const QString &id) { settings.writeManagerId(id); };
    hooks.confirmUpdate = [this] {
        return platform::Messages::show(
                   this, platform::MessageKind::InformationYesNo,
                   u"Обнаружено изменение базы данных магазина на сервере, выполнить обновление?"_s,
                   windowTitle()) == platform::Answer::Yes;
    };
    hooks.log = [this](const QString &line) { m_frame->channel().note(line); };
    platform::LongJob overall({.bar = ProgressBar, .userInput = true});
    platform::LongJob part({.bar = PBSimple, .userInput = true, .busyCursor = false});
    m_mirrorJob = &overall;
    const auto forgetJob = qScopeGuard([this] { m_mirrorJob = nullptr; });
    hooks.progress = overall.reporter();
    hooks.partProgress = part.reporter();
    const mirror::Outcome outcome = mirror::runMirror(m_shop.database, settings.recordPerSession(), hooks);
    if (outcome == mirror::Outcome::Reloaded)
        ACurrUpdateExecute();
    return outcome != mirror::Outcome::Failed || !core::channel::waitsForTheUser(failure);
}

void TFMain::ACurrUpdateExecute()
{
    // The desk's shop handle holds the one name; the panel takes it over for
    // the windows it opens (reports, order editor, customer catalogue,
    // checkout windows), so a catalogue that brings a new currency reaches
    // them all without a restart.
    m_shop.baseCurrencyName =
        m_shop.database.isValid() ? clerk::baseCurrencyName(m_shop.database) : QString();
    m_orders->captionMoneyColumns(m_shop.baseCurrencyName);
}

void TFMain::AGoodsSelectExecute()
{
    if (m_goodsSelect)
        m_goodsSelect();
}

void TFMain::AClientCatExecute()
{
    m_orders->runCustomerCatalogue();
}

} // namespace clerk
