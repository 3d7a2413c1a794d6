#include "watch/ui/UnitMain.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/frame/ProgramFrame.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/ShopRegistry.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/OwnedWindows.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "watch/PollingAgent.h"
#include "watch/StatCache.h"
#include "watch/WatchSettings.h"
#include "watch/ui/Announcer.h"
#include "watch/ui/LogPage.h"
#include "watch/ui/ShopBox.h"
#include "watch/ui/StatPage.h"
#include "watch/ui/TrayIcons.h"
#include "watch/ui/UnitOptions.h"
#include "watch/ui/WatchContext.h"

#include "Version.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace watch {

core::ProgramOptions programOptions()
{
    return {.title = u"Korvex Shop Agent"_s, .policy = core::channel::ChannelPolicy::vendwatch()};
}

TFMain::TFMain(core::Program &program, platform::TrayService *tray, platform::SoundService *sound,
               QWidget *parent)
    : QMainWindow(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_tray(tray), m_sound(sound),
      m_agent(new watch::PollingAgent(this)), m_options(std::make_unique<watch::WatchOptions>()),
      m_optionsDialog(std::make_unique<platform::KeptWindow<TFOptions>>())
{
    setObjectName(u"FMain"_s);
    m_tray->setParent(this);
    m_sound->setParent(this);
    setWindowIcon(watch::agentIcon());

    // The long-lived pieces, in their fixed order after the window itself.
    m_cache = std::make_unique<watch::StatCache>();
    // The about box's text holds a picture: it is made once the application
    // runs, not with the options main() gives before that.
    program.setAboutText(core::AboutText{u"О программе"_s, QString::fromLatin1(vb::kVersionText),
                                   u"Агент наблюдения за интернет-магазином."_s,
                                   QString::number(vb::kBuildNumber)});
    m_frame = new core::ProgramFrame(*this, program);
    m_frame->onFirstShow([this] { AInitExecute(); });
    // A failed request is reported as a poll's failure is: in the tray while
    // the window is hidden, else in a box titled as the request log, not as
    // the window (the agent's requests are its polls', whatever window the
    // user is in).
    m_announcer = new watch::Announcer(*this, *m_frame, *m_tray, *m_sound, *m_agent, *m_options);
    m_context = std::make_unique<watch::WatchContext>(watch::WatchContext{
        .agent = *m_agent,
        .cache = *m_cache,
        .options = *m_options,
        .channel = m_frame->channel(),
        .announcer = *m_announcer,
        .window = *this,
        .now = [this] { return now(); },
        .hideWindow = [this] { AHideExecute(); },
    });
    // A password saved in the dialog ends polls held for a refused one.
    connect(connectParam(), &core::TFConnectParam::proxySettingsChanged, this,
            [this] { m_agent->resumePolls(); });
    connect(m_agent, &watch::PollingAgent::pollStateChanged, this, &TFMain::showPollState);

    buildWindow();
    buildMenus();

    connect(m_agent->mainTimer(), &QTimer::timeout, this, &TFMain::TMainTimerTimer);
    connect(m_agent->timer(watch::Poll::Statistics), &QTimer::timeout, this, &TFMain::TTimeStatTimer);
    connect(m_agent->timer(watch::Poll::Log), &QTimer::timeout, this, &TFMain::TTimeLogTimer);

    m_tray->setMenu(m_trayMenu);
    m_announcer->showNormalIcons();
    connect(m_tray, &platform::TrayService::clicked, this, &TFMain::CoolTrayIconClick);
    connect(m_tray, &platform::TrayService::balloonClicked, this, &TFMain::CoolTrayIconClick);
    m_tray->show();
}

TFMain::~TFMain()
{
    // The timers must not fire into a half-destroyed window.
    m_agent->end();
    // The report windows read the statistics cache: they go before its
    // connection is closed.
    platform::deleteOwnedWindows(this);
    m_cache.reset();
}

core::TFLogView *TFMain::logView() const
{
    return m_frame->logView();
}

core::TFConnectParam *TFMain::connectParam() const
{
    return m_frame->connectParam();
}

QAction *TFMain::makeAction(const QString &name, const QString &caption, void (TFMain::*handler)())
{
    return m_frame->makeAction(name, caption, [this, handler] { (this->*handler)(); });
}

void TFMain::buildWindow()
{
    auto *central = new QWidget(this);
    m_shopBox = new watch::ShopBox(central);
    connect(m_shopBox, &watch::ShopBox::activated, this, &TFMain::CBShopChange);

    // While the polls are held the window says why and what to do, where the
    // countdowns would otherwise stand still.
    m_heldNote = new QLabel(central);
    m_heldNote->setObjectName(u"LPollsHeld"_s);
    m_heldNote->setTextFormat(Qt::PlainText);
    m_heldNote->setWordWrap(true);
    QPalette notePalette = m_heldNote->palette();
    notePalette.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    m_heldNote->setPalette(notePalette);
    m_heldNote->hide();

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(u"PCMain"_s);
    m_logPage = new watch::LogPage(*m_context, m_pages);
    m_statPage = new watch::StatPage(*m_context, m_pages);
    m_pages->addTab(m_logPage, u"Журнал событий "_s);
    m_pages->addTab(m_statPage, u"Статистика "_s);
    // Both captions carry their countdowns ("Статистика (59 мин  46 сек)") and
    // must stay readable side by side in the narrow window: a point smaller.
    QFont tabFont = m_pages->tabBar()->font();
    tabFont.setPointSizeF(std::max(6.0, tabFont.pointSizeF() - 1));
    m_pages->tabBar()->setFont(tabFont);

    core::channel::StorefrontFooter *footer = m_frame->makeTrayFooter(
        central, m_frame->storefront(), u"Спрятать"_s, [this] { AHideExecute(); },
        [this] { ACloseExecute(); });
    m_server = footer->serverButton();

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_shopBox);
    layout->addWidget(m_heldNote);
    layout->addWidget(m_pages, 1);
    layout->addWidget(footer);
    setCentralWidget(central);

    m_shopBox->setRefreshAction(
        makeAction(u"ATimeRefresh"_s, u"Досрочное обновление данных"_s, &TFMain::ATimeRefreshExecute));
}

void TFMain::buildMenus()
{
    QAction *timeRefresh = findChild<QAction *>(u"ATimeRefresh"_s);
    QAction *connectParam =
        makeAction(u"AConnectParam"_s, u"Параметры подключения"_s, &TFMain::AConnectParamExecute);
    QAction *logView = makeAction(u"ALogView"_s, u"Журнал"_s, &TFMain::ALogViewExecute);
    QAction *hide = makeAction(u"AHide"_s, u"Спрятать"_s, &TFMain::AHideExecute);
    QAction *close = makeAction(u"AClose"_s, u"Закрыть"_s, &TFMain::ACloseExecute);
    QAction *options = makeAction(u"AEditOptions"_s, u"Настройки"_s, &TFMain::AEditOptionsExecute);
    const core::HelpActions help = m_frame->makeHelpActions();

    m_frame->serverMenu()->addAction(logView);
    m_frame->serverMenu()->addAction(connectParam);

    QMenu *agent = menuBar()->addMenu(u"Агент"_s);
    agent->setObjectName(u"MAgent"_s);
    agent->addAction(timeRefresh);
    agent->addSeparator();
    agent->addAction(connectParam);
    agent->addAction(logView);
    agent->addSeparator();
    agent->addAction(hide);
    agent->addAction(close);
    // "Настройки" is a menu of its own that is a command.
    menuBar()->addAction(options);
    m_frame->addHelpMenu(help);

    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(u"PMTray"_s);
    m_trayMenu->addAction(timeRefresh);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(connectParam);
    m_trayMenu->addAction(logView);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(close);
}

void TFMain::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

QDateTime TFMain::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

void TFMain::AInitExecute()
{
    const QString title = watch::programTitle();
    m_frame->setCaption(title);
    m_tray->setHint(title);

    m_agent->start();
    m_logPage->reset();

    resize(watch::readWindowSize());
    placeWindows();

    m_frame->storefront().takeChannel(m_server);

    *m_options = watch::WatchOptions::load();
    m_shopBox->loadShopList(this);
}

void TFMain::placeWindows()
{
    // Bottom right of the work area; the request log at its bottom left.
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return;
    const QRect area = where->availableGeometry();
    const QSize frame = frameGeometry().size().expandedTo(size());
    move(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
    core::TFLogView *log = logView();
    log->move(area.left(), area.bottom() + 1 - log->frameGeometry().size().expandedTo(log->size()).height());
}

void TFMain::TMainTimerTimer()
{
    if (m_agent->closePending()) {
        ACloseExecute();
        return;
    }
    if (m_agent->takeFirstTick()) {
        if (m_options->hideOnStart)
            AHideExecute();
        if (m_shopBox->choose(watch::readDefaultShopId()))
            CBShopChange();
    }
    for (const watch::Poll poll : {watch::Poll::Statistics, watch::Poll::Log}) {
        if (m_agent->countDown(poll))
            showCountdown(poll);
    }
}

void TFMain::showCountdown(watch::Poll poll)
{
    const bool statistics = poll == watch::Poll::Statistics;
    const QString caption = statistics ? u"Статистика "_s : u"Журнал событий "_s;
    // Polls held, or not started yet for the shop being chosen (its password
    // asked), count down to nothing: the captions are the pages' names, never
    // a countdown standing still or the shop left's.
    const int page = statistics ? m_pages->indexOf(m_statPage) : m_pages->indexOf(m_logPage);
    m_pages->setTabText(
        page, m_agent->countingDown() ? watch::countdownCaption(caption, m_agent->countdown(poll)) : caption);
}

void TFMain::showPollState()
{
    const bool held = m_agent->pollsHeld();
    m_heldNote->setText(held ? watch::heldPollsNote(m_agent->holdCause()) : QString());
    m_heldNote->setVisible(held);
    for (const watch::Poll poll : {watch::Poll::Statistics, watch::Poll::Log})
        showCountdown(poll);
}

void TFMain::TTimeStatTimer()
{
    if (m_agent->shopChangePending()) {
        repeatShopChange();
        return;
    }
    m_statPage->poll();
}

void TFMain::TTimeLogTimer()
{
    if (m_agent->shopChangePending()) {
        repeatShopChange();
        return;
    }
    m_logPage->poll();
}

void TFMain::CBShopChange()
{
    const std::optional<int> id = m_shopBox->currentId();
    if (!id)
        return;
    if (m_agent->busy()) {
        platform::Messages::warning(this, u"Необходимо некоторое время чтобы завершить прием данных!"_s,
                                    windowTitle());
        m_agent->changeShopAfterPoll();
        return;
    }
    selectShop(*id);
}

void TFMain::repeatShopChange()
{
    // The user was told once, when the shop was chosen. A tick that still
    // finds a poll under way (the other timer retries every few seconds while
    // it waits) leaves the change waiting for the next tick without a word.
    if (m_agent->busy())
        return;
    CBShopChange();
}

void TFMain::selectShop(int id)
{
    m_agent->leaveShop();

    std::optional<core::ShopEntry> entry;
    if (!platform::guarded(this, [&] {
            const std::unique_ptr<core::ShopRegistry> registry =
                core::ShopRegistry::openReadOnly(core::ShopRegistry::defaultFile());
            if (registry)
                entry = registry->find(id);
        }))
        return;
    if (!entry)
        return;
    m_agent->setShop({entry->id, entry->path, entry->name, entry->passSave});
    const watch::WatchedShop &watched = m_agent->shop();

    // The reports of the shop left go first, whether or not the new cache opens.
    m_statPage->disableReports();
    if (!platform::guarded(this, [&] { m_cache->recreate(watched.folder); }))
        return;

    // The watched shop's connection, read afresh: a shop that keeps no
    // passwords gets empty ones, never the previous shop's; its proxy reaches
    // the channel now.
    core::OpenShop shop;
    shop.id = watched.id;
    shop.folder = watched.folder;
    shop.name = watched.name;
    shop.savePassword = watched.savePassword;
    connectParam()->setShop(shop);
    platform::guarded(this, [this] { connectParam()->LoadShopSettings(); });
    m_frame->channel().applyProxy(connectParam()->settings());

    const watch::ShopWatchSettings settings = watch::ShopWatchSettings::load(watched.folder);
    m_statPage->setKinds(watch::readStatKinds(watched.folder));

    m_logPage->reset();
    m_logPage->resetVisitorLog();
    m_pages->setCurrentIndex(0);
    m_announcer->showNormalIcons();
    m_agent->watchFrom(settings, now());
    m_announcer->NotifyEvent(windowTitle(), watched.name, watch::NotifyIcon::Information, watch::kEventStart);
    platform::guarded(this, [&] { watch::writeDefaultShopId(watched.id); });

    // A password the keyring cannot give is asked for now, once, not by
    // every poll; without it the shop is not polled.
    if (!connectParam()->askPassword()) {
        // The question left unanswered is the first password still wanted.
        const QString missing = core::channel::missingPasswordCode(connectParam()->settings());
        m_agent->holdPolls(missing);
        QString text = u"Пароль для подключения к серверу магазина не введен, магазин не опрашивается. "
                       u"Пароль задается в окне \"Параметры подключения\"."_s;
        if (missing == core::channel::kSitePasswordMissing)
            text = u"Пароль для входа на сайт магазина не введен, магазин не опрашивается. Логин и пароль "
                   u"записываются в адресе интернет-магазина в окне \"Параметры подключения\"."_s;
        else if (missing == core::channel::kProxyPasswordMissing)
            text = u"Пароль прокси-сервера не введен, магазин не опрашивается. Пароль задается в группе "
                   u"\"Прокси-авторизация\" окна \"Параметры подключения\"."_s;
        platform::Messages::warning(this, text, windowTitle());
        return;
    }
    m_agent->startPolls();
    ATimeRefreshExecute();
}

void TFMain::AHideExecute()
{
    m_frame->hideToTray(m_tray->isAvailable());
}

void TFMain::CoolTrayIconClick()
{
    m_frame->showFromTray();
    m_announcer->showNormalIcons();
}

void TFMain::ACloseExecute()
{
    if (m_agent->busy()) {
        // Rows of the visitor log still being shown stop as on "Прервать";
        // a request under way is waited for.
        m_logPage->breakLoad();
        // Said once; the main timer presses "Закрыть" again every second.
        if (!m_agent->closePending())
            platform::Messages::warning(this, u"Необходимо некоторое время чтобы завершить прием данных!"_s,
                                        windowTitle());
        m_agent->closeAfterPoll();
        return;
    }
    // Ended first: no tick comes while a failure to store the size is shown.
    m_agent->end();
    m_frame->storefront().hideLog();
    platform::guarded(this, [this] { watch::writeWindowSize(size()); });
    m_tray->hide();
    close();
    emit programEnded();
}

void TFMain::ALogViewExecute()
{
    if (!watch::requireShop(*m_context))
        return;
    logView()->showBeside();
}

void TFMain::AConnectParamExecute()
{
    if (!watch::requireShop(*m_context))
        return;
    platform::Messages::runModal(connectParam());
}

void TFMain::AEditOptionsExecute()
{
    if (!watch::requireShop(*m_context))
        return;
    TFOptions *dialog = m_optionsDialog->get([this] { return new TFOptions(this); });
    dialog->setFields({*m_options, QString::number(m_agent->interval(watch::Poll::Statistics)),
                       QString::number(m_agent->interval(watch::Poll::Log)),
                       QString::number(m_agent->timePlus())});
    if (platform::Messages::runModal(dialog) != QDialog::Accepted)
        return;
    const OptionsFields f = dialog->fields();
    watch::ShopWatchSettings shop;
    shop.statInterval =
        watch::intervalFromText(f.timeStat, watch::kDefaultStatInterval, watch::kMinimumStatInterval);
    shop.logInterval =
        watch::intervalFromText(f.timeLog, watch::kDefaultLogInterval, watch::kMinimumLogInterval);
    shop.timePlus = watch::timePlusFromText(f.timePlus);
    platform::guarded(this, [&] {
        shop.save(m_agent->shop().folder);
        f.options.save();
    });
    m_agent->applySettings(shop);
    *m_options = f.options;
}

void TFMain::ATimeRefreshExecute()
{
    if (!watch::requireShop(*m_context))
        return;
    // Polls held for a password go on: the first of them asks for it (the
    // channel's password question), and a refusal or a Cancel holds them again.
    if (!m_agent->resumePolls())
        m_agent->refreshSoon();
    // The captions say so at once, also right after a shop's polls started
    // at their full intervals.
    showPollState();
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // The frame's close button only hides the agent: it keeps watching.
    if (m_agent->state() != watch::PollingAgent::State::Ended) {
        event->ignore();
        AHideExecute();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TFMain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        AHideExecute();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace watch
