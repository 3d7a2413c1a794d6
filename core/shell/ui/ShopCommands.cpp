#include "core/shell/ui/ShopCommands.h"
#include "core/widgets/ShopCheck.h"

#include "core/base/ProgramIni.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/maintenance/ShopRestore.h"
#include "core/maintenance/Upgrade532.h"
#include "core/shell/ShopOpening.h"
#include "core/shell/UpdateCheck.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shell/ui/UnitMakeBackup.h"
#include "core/shell/ui/UnitOptions.h"
#include "core/shell/ui/UnitReminder.h"
#include "core/shell/ui/UnitVersionCheck.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace core {

namespace {

void requireShop(const TFMain &main)
{
    core::openShopDatabase(main.openShop());
}

void ADBMakeBackupExecute(TFMain &main)
{
    requireShop(main);
    TFMakeBackup *dialog =
        main.keptWindows().get<TFMakeBackup>([&main](QWidget *) { return new TFMakeBackup(&main); });
    dialog->setShop(main.openShop());
    platform::Messages::runModal(dialog);
}

TFReminder *reminder(TFMain &main)
{
    return main.keptWindows().get<TFReminder>([&main](QWidget *) { return new TFReminder(&main); });
}

void runReminderFor(TFMain &main, int index)
{
    runReminder(
        reminder(main), main.openShop().folder, index, [&main] { main.ADBMakeBackupExecute(); },
        [&main] { main.AServerDBMakeBackupExecute(); });
}

void AReminderExecute(TFMain &main)
{
    const QString remind = ReadShopIni(main.openShop().folder, u"Reminder"_s, u"Remind"_s, u"1"_s);
    runReminderFor(main, update::intervalIndex(remind));
}

void ReminderCheck(TFMain &main)
{
    const update::Due due = update::reminderDue(main.openShop().folder, QDateTime::currentDateTime());
    if (due.due)
        runReminderFor(main, due.index);
}

TFVersionCheck *versionWindow(TFMain &main)
{
    return main.keptWindows().get<TFVersionCheck>([&main](QWidget *) {
        auto *window = new TFVersionCheck(&main);
        window->setProxySource([&main] { return main.connectionProxy(); });
        window->setSiteOpener([&main] {
            if (QAction *site = main.actionHub() ? main.actionHub()->action(u"AHomeSite") : nullptr)
                site->trigger();
        });
        return window;
    });
}

void ADBRestoreExecute(TFMain &main)
{
    requireShop(main);
    if (!platform::Messages::askYesNo(&main, restoreQuestion()))
        return;
    const QString archive = platform::Messages::openFileName(&main, u"Восстановление данных из архива"_s, {},
                                                             u"*.zip|*.zip"_s, u"zip"_s);
    if (archive.isEmpty())
        return;
    // The windows over this shop close first, with their own questions, while
    // nothing has been touched yet; one that stays open keeps the shop as it is.
    if (!main.keptWindows().closeShowingWindows(platform::KeptWindows::Leaving::Shop))
        return;
    const QString shopDir = main.openShop().folder;
    QString failure;
    {
        // No input meanwhile: nothing may start on the shop being swapped.
        platform::LongJob job = main.statusBarJob({.userInput = false});
        job.progress(0, 100);
        maintenance::RestoreCheck check;
        check.versionText = main.versionText();
        check.acceptedVersions = {QString(kUpgradableVersion)};
        check.versionMessage = [&main](const QString &version) {
            return ShopOpening::versionMismatchMessage(version, main.versionText());
        };
        // Everything that can fail on a bad archive happens here, beside the shop,
        // while the shop stays open and untouched.
        const QString staging = maintenance::stageShopRestore(archive, shopDir, check, job.reporter());

        // The section pages and the windows let go of the database entirely: a
        // grid's model holds a statement of the connection, which closing removes.
        main.releaseShop();
        DMMain->closeShop();
        try {
            // Closed properly: should the swap fail, the shop opens again without the repair question.
            WriteShopIni(shopDir, u"System"_s, u"Logout"_s, u"Status"_s);
            maintenance::exchangeShopFolder(shopDir, staging);
            // The restored shop was closed properly: the start-up asks no repair question.
            WriteShopIni(shopDir, u"System"_s, u"Logout"_s, u"Status"_s);
        } catch (const platform::Failure &error) {
            QDir(staging).removeRecursively();
            failure = error.message();
        }
    }
    // Either way the shop opens again: restored, or as it was.
    main.setShowRegistry(false);
    main.FormShow();
    // The old shop's files go in steps while the restored shop is already in use.
    auto *removal = new QTimer(&main);
    QObject::connect(removal, &QTimer::timeout, removal, [removal, shopDir] {
        if (maintenance::removeOldShopFolder(shopDir, 100))
            removal->deleteLater();
    });
    removal->start(0);
    if (!failure.isEmpty())
        throw platform::Failure(failure);
}

} // namespace

QString restoreQuestion()
{
    return u"Внимание! При восстановлении данных из архива, текущий магазин будет полностью уничтожен! "
           u"Продолжить?"_s;
}

int AOptionsExecute(TFMain &main, int page)
{
    requireShop(main);
    TFOptions *dialog = main.keptWindows().get<TFOptions>(
        [&main](QWidget *) { return new TFOptions(&main, main.keptWindows(), main.optionsPictureEditor()); });
    dialog->setShop(main.openShop());
    dialog->showPage(page);
    const int result = platform::Messages::runModal(dialog);
    // The base currency saved is the open shop's from now on.
    if (result == QDialog::Accepted) {
        core::OpenShop shop = main.openShop();
        shop.baseCurrencyName = dialog->shop().baseCurrencyName;
        main.setOpenShop(shop);
    }
    return result;
}

void bindShopCommands(TFMain &main)
{
    // The options' default pictures are edited with the picture maker that
    // the picture subsystem lends.
    main.setOptionsPictureEditor(main.pictureEditor());
    main.bind(u"AOptions", [&main] { AOptionsExecute(main, 0); });
    main.bind(u"ADBMakeBackup", [&main] { ADBMakeBackupExecute(main); });
    main.bind(u"ADBRestore", [&main] { ADBRestoreExecute(main); });
    main.bind(u"AReminder", [&main] { AReminderExecute(main); });
    main.bind(u"AVersionCheck", [&main] { platform::Messages::runModal(versionWindow(main)); });
    main.setHook(MainHook::DBMakeBackup, [&main] { ADBMakeBackupExecute(main); });
    main.setHook(MainHook::ReminderCheck, [&main] { ReminderCheck(main); });
    main.setHook(MainHook::VersionCheck, [&main] { runStartupVersionCheck(versionWindow(main), &main); });
}

} // namespace core
