// The main window's start-up sequence, the shop switch, and the windows the
// start-up opens through the hooks of later subsystems.
#include "core/base/ProgramIni.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/frame/Program.h"
#include "core/pictures/ui/UnitIconAuto.h"
#include "core/shell/TimeZone.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ArchivePurge.h"
#include "core/shopdb/ShopQueries.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/DataGrid.h"
#include "platform/Failure.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include "Version.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace core {

void TFMain::runStartupStep(const std::function<void()> &step)
{
    // A step that fails is reported and the sequence goes on: the shop is open
    // and the window must still get its tree and its status bar.
    platform::guarded(this, step);
}

void TFMain::FormShow()
{
    if (m_inStartup || m_terminated)
        return;
    TFEnter *enter = enterWindow();
    m_inStartup = true;
    const auto done = qScopeGuard([this] { m_inStartup = false; });

    // 1. The version.
    m_versionText = QString::fromLatin1(vb::kVersionText);
    m_versionTitle = u"Korvex Shop v"_s + m_versionText + u'.' + QString::number(vb::kBuildNumber);

    // 2. The start-up window opens a shop. The section pages and the windows
    // let go of the old shop's database first: opening a shop closes the one
    // before.
    m_shopOpen = false;
    releaseShop();
    // The section text is emptied here, before the start-up window shows: its
    // timer may fire while the text's editing area waits for an answer of its
    // page (a refresh of its buttons), and the area takes no second operation
    // then. A text that cannot be emptied ends the start as before.
    const bool cleared = platform::guarded(enter, [this] { runHook(core::MainHook::ClearSectionText); });
    if (cleared) {
        enter->startPass(
            {m_versionText, QString::number(vb::kBuildNumber), m_versionTitle, m_showRegistry, m_shop});
        platform::Messages::runModal(enter);
    }
    if (!cleared || enter->terminated()) {
        m_terminated = true;
        if (DMMain)
            DMMain->closeShop();
        hide();
        QCoreApplication::exit(1);
        return;
    }
    m_shopOpen = true;
    m_closed = false;
    // The handle every window receives carries the connection of the shop
    // just opened.
    m_shop.database = DMMain ? DMMain->Database() : QSqlDatabase();

    // 3. The grid layouts of this shop.
    runStartupStep([this] { loadLayouts(); });
    // 4. The transient state: the picture former's crop hint shows again.
    core::TFIconAuto::CropHintShown = false;
    // 5. The section option lists.
    m_shop.clearLoaded();
    runStartupStep([this] { ALoadSectionOptionExecute(); });
    // 6. The base currency.
    runStartupStep(
        [this] { m_shop.baseCurrencyName = core::readShopValue(DMMain->Database(), u"main_base_curr"_s); });
    // 7. The status bar.
    statusPanel(1)->setFrameShadow(QFrame::Sunken);
    statusPanel(1)->setFrameShape(QFrame::Panel);
    statusPanel(2)->setText(u"Товаров в буфере: "_s + u"0"_s);
    placeProgressBar();
    // 8. The request log goes to the bottom left of the screen.
    if (LogView) {
        const QRect area = LogView->screen()->availableGeometry();
        LogView->move(area.left(), area.top() + area.height() - LogView->frameGeometry().height());
    }
    // 9. The time zone.
    runStartupStep([this] { checkTimeZone(); });
    // 10. The orders archive.
    runStartupStep([this] { purgeArchive(); });
    // 11, 12. The backup reminder and the update check.
    runStartupStep([this] { runHook(core::MainHook::ReminderCheck); });
    runStartupStep([this] { runHook(core::MainHook::VersionCheck); });
    // 13. The section tree (the catalogue selects its first section and gives
    // the open page the keyboard).
    runStartupStep([this] { AInitTreeExecute(); });
}

void TFMain::checkTimeZone()
{
    const int current = core::currentZoneHours();
    const QString stored =
        core::ReadShopIni(m_shop.folder, u"System"_s, u"ZoneGMT"_s, QString::number(current));
    const std::optional<int> previous = core::parseZone(stored);
    const auto writeCurrent = [&] {
        core::WriteShopIni(m_shop.folder, u"System"_s, QString::number(current), u"ZoneGMT"_s);
    };
    if (!previous) {
        // What cannot be read is replaced, so the message comes once.
        writeCurrent();
        throw platform::Failure(
            u"Неверное значение часового пояса \"%1\" в файле Shop.ini магазина (раздел [System], ключ ZoneGMT)."_s
                .arg(stored));
    }
    if (*previous != current &&
        platform::Messages::askWarningYesNo(this, core::zoneChangeQuestion(*previous, current))) {
        try {
            AServerSetupExecute();
        } catch (...) {
            writeCurrent();
            throw;
        }
    }
    writeCurrent();
}

void TFMain::purgeArchive()
{
    const QString text = core::readShopValue(DMMain->Database(), u"cron_archiv_order"_s);
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::Failure(
            u"Неверное значение срока хранения заказов в архиве (cron_archiv_order): \"%1\"."_s.arg(text));
    core::purgeArchivedOrders(DMMain->Database(), days, QDateTime::currentDateTime());
}

void TFMain::ReestrShopsExecute()
{
    // The windows over this shop close first, with their own questions; one
    // that stays open keeps this shop.
    if (!keptWindows().closeShowingWindows(platform::KeptWindows::Leaving::Shop))
        return;
    // The section page being left is saved before the shop it belongs to closes.
    platform::guarded(this, [this] { SaveOpenSectionPage(); });
    platform::guarded(this, [this] {
        core::WriteShopIni(m_shop.folder, u"System"_s, u"Logout"_s, u"Status"_s);
        saveLayouts();
    });
    m_showRegistry = true;
    FormShow();
}

// --- windows of later subsystems ---------------------------------------------------

void TFMain::AServerSetupExecute()
{
    runHook(core::MainHook::ServerSetup);
}

void TFMain::AServerDBMakeBackupExecute()
{
    runHook(core::MainHook::ServerDBMakeBackup);
}

void TFMain::ADBMakeBackupExecute()
{
    runHook(core::MainHook::DBMakeBackup);
}

void TFMain::loadShopConnection(const core::OpenShop &shop)
{
    if (!ConnectParam)
        return;
    ConnectParam->setShop(shop);
    ConnectParam->LoadShopSettings();
}

core::channel::ProxySettings TFMain::connectionProxy() const
{
    return ConnectParam ? core::channel::proxyOf(ConnectParam->settings()) : core::channel::ProxySettings{};
}

core::StorefrontServices TFMain::storefront()
{
    return m_program.storefront();
}

void TFMain::ALogViewExecute()
{
    if (LogView)
        LogView->ALogViewExecute();
}

void TFMain::AConnectParamExecute()
{
    if (ConnectParam)
        platform::Messages::runModal(ConnectParam);
}

} // namespace core
