// TFMain's work: the start, the main timer, the choice of the watched shop,
// and the announcements (the polls are in UnitMainStat.cpp and UnitMainLog.cpp).
#include "watch/ui/UnitMain.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/frame/ProgramFrame.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/ShopRegistry.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "watch/PollRequests.h"
#include "watch/PollingAgent.h"
#include "watch/StatCache.h"
#include "watch/WatchSettings.h"
#include "watch/ui/LogPage.h"
#include "watch/ui/StatPage.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace watch {

void TFMain::AInitExecute()
{
    const QString title = programTitle();
    m_frame->setCaption(title);
    m_tray->setHint(title);

    m_agent->start();
    m_logPage->reset();

    resize(watch::readWindowSize());
    placeWindows();

    m_frame->storefront().takeChannel(m_server);

    *m_options = watch::WatchOptions::load();
    loadShopList();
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
    TFLogView *log = logView();
    log->move(area.left(), area.bottom() + 1 - log->frameGeometry().size().expandedTo(log->size()).height());
}

void TFMain::loadShopList()
{
    m_shops->clear();
    m_shopIds.clear();
    // The registry is Vendbase's: read it when it is there, never create it.
    platform::guarded(this, [this] {
        const std::unique_ptr<core::ShopRegistry> registry =
            core::ShopRegistry::openReadOnly(core::ShopRegistry::defaultFile());
        if (!registry)
            return;
        for (const core::ShopEntry &entry : registry->entries()) {
            m_shops->addItem(entry.name);
            m_shopIds.append(QString::number(entry.id));
        }
    });
    m_shops->setCurrentIndex(-1);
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
        const qsizetype index = m_shopIds.indexOf(watch::readDefaultShopId());
        if (index >= 0) {
            m_shops->setCurrentIndex(int(index));
            CBShopChange();
        }
    }
    if (m_agent->countDown(watch::Poll::Statistics))
        m_pages->setTabText(
            m_pages->indexOf(m_statPage),
            watch::countdownCaption(u"Статистика "_s, m_agent->countdown(watch::Poll::Statistics)));
    if (m_agent->countDown(watch::Poll::Log))
        m_pages->setTabText(
            m_pages->indexOf(m_logPage),
            watch::countdownCaption(u"Журнал событий "_s, m_agent->countdown(watch::Poll::Log)));
}

void TFMain::CBShopChange()
{
    const int index = m_shops->currentIndex();
    if (index < 0 || index >= m_shopIds.size())
        return;
    if (m_agent->busy()) {
        platform::Messages::warning(this, u"Необходимо некоторое время чтобы завершить прием данных!"_s,
                                    windowTitle());
        m_agent->changeShopAfterPoll();
        return;
    }
    selectShop(index);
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

void TFMain::selectShop(int index)
{
    m_agent->leaveShop();

    std::optional<core::ShopEntry> entry;
    if (!platform::guarded(this, [&] {
            const std::unique_ptr<core::ShopRegistry> registry =
                core::ShopRegistry::openReadOnly(core::ShopRegistry::defaultFile());
            if (registry)
                entry = registry->find(m_shopIds.at(index).toInt());
        }))
        return;
    if (!entry)
        return;
    m_agent->setShop({entry->id, entry->path, entry->name, entry->passSave});
    const watch::WatchedShop &watched = m_agent->shop();

    if (!platform::guarded(this, [&] { m_cache->recreate(watched.folder); }))
        return;
    m_statPage->disableReports();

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
    resetVisitorLog();
    m_pages->setCurrentIndex(0);
    showNormalIcons();
    m_agent->watchFrom(settings, now());
    NotifyEvent(windowTitle(), watched.name, watch::NotifyIcon::Information, watch::kEventStart);
    platform::guarded(this, [&] { watch::writeDefaultShopId(watched.id); });

    // A password the keyring cannot give is asked for now, once, not by
    // every poll; without it the shop is not polled.
    if (!connectParam()->askPassword()) {
        m_agent->holdPolls();
        platform::Messages::warning(
            this,
            u"Пароль для подключения к серверу магазина не введен, магазин не опрашивается. "
            u"Пароль задается в окне \"Параметры подключения\"."_s,
            windowTitle());
        return;
    }
    m_agent->startPolls();
    ATimeRefreshExecute();
}

bool TFMain::holdPollsOn(const core::channel::Reply &reply)
{
    if (reply.errorCode != core::channel::kWrongPassword &&
        reply.errorCode != core::channel::kPasswordMissing)
        return false;
    // One refusal is enough: asking again every few seconds would only
    // repeat the same box over the connection dialog the user needs.
    m_agent->holdPolls();
    return true;
}

void TFMain::resumePolls()
{
    m_agent->resumePolls();
}

void TFMain::NotifyEvent(const QString &title, const QString &text, watch::NotifyIcon icon,
                         const QString &event)
{
    const watch::NotifyPlan plan = watch::planNotification({title, text, icon, event}, isShowing(),
                                                           m_agent->loadingHistory(), watch::soundFolder());
    if (plan.balloon)
        m_tray->showBalloon(plan.title, plan.text, platform::BalloonKind(int(plan.icon)),
                            watch::kBalloonTimeoutMs);
    if (!plan.soundFile.isEmpty())
        m_sound->play(plan.soundFile);
}

} // namespace watch
