/*
 * Carries out the main window's shell actions as free functions over the main window and binds
 * them by name, together with the program's help actions. Most handlers forward to the main window
 * or to the program object. The maintenance handlers gather a context from the open shop and pass
 * it to the maintenance commands. bindShellActions pairs each action name with its handler through
 * main.bind and then binds the shop commands.
 */
#include "core/shell/ui/MainActionHandlers.h"
#include "core/widgets/ShopCheck.h"

#include "core/frame/Program.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/MaintenanceCommands.h"
#include "core/shell/ui/ShopCommands.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/MakerLinks.h"
#include "core/widgets/UnitAbout.h"
#include "core/widgets/UnitCalc.h"
#include "core/widgets/UnitFormDesign.h"
#include "core/widgets/UnitLogWindow.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include "Version.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QTableView>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace core {

namespace hub {

namespace {

// What the maintenance commands need of the main window.
MaintenanceContext maintenanceContext(TFMain &main)
{
    // The shop database is opened before its handle and folder are copied into the context.
    core::openShopDatabase(main.openShop());
    MaintenanceContext context;
    context.owner = &main;
    context.db = main.openShop().database;
    context.shopDir = main.openShop().folder;
    context.log = core::TFLogWindow::kept(main.keptWindows());
    // The progress callback holds the main window by reference, so the context must not outlive
    // it.
    context.progress = [&main](qint64 done, qint64 total) { main.showProgress(done, total); };
    return context;
}

void ReestrShopsExecute(TFMain &main)
{
    main.ReestrShopsExecute();
}

void CloseShopExecute(TFMain &main)
{
    main.close();
}

void FlushBufExecute(TFMain &main)
{
    // Without an action hub there is no action to disable, and the flush runs regardless.
    QAction *action = main.actionHub() ? main.actionHub()->action(u"FlushBuf") : nullptr;
    // The busy cursor lasts until the function returns, which is after the scope guard has
    // re-enabled the action.
    const platform::BusyCursor busy;
    if (action)
        action->setEnabled(false);
    // A table that fails leaves neither the cursor nor the action stuck.
    const auto restore = qScopeGuard([action] {
        if (action)
            action->setEnabled(true);
    });
    main.showStatus(5, u"Сброс буфера базы данных..."_s);
    if (DMMain && DMMain->isShopOpen()) {
        // A committed change is already in the database file; walking the
        // tables through the scratch table checks that each one still opens.
        for (const QString &name : db::existingTableNames(DMMain->Database())) {
            // The Backup table is skipped; its name is matched without regard to case.
            if (name.compare(u"Backup"_s, Qt::CaseInsensitive) == 0)
                continue;
            // One scratch handle serves every table; it is closed before each rename so that the
            // new name applies to a closed handle.
            TableHandle &scratch = DMMain->TableTemp();
            scratch.close();
            scratch.setTableName(name);
            scratch.open();
            scratch.close();
        }
    }
    main.showStatus(5, u"Сброс буфера базы данных выполнен"_s);
}

void AConnectParamExecute(TFMain &main)
{
    main.AConnectParamExecute();
}

void ALogViewExecute(TFMain &main)
{
    main.ALogViewExecute();
}

void ACalcExecute(TFMain &main)
{
    platform::Messages::runModal(core::TFCalc::kept(main.keptWindows()));
}

void AEditPriceTemplExecute(TFMain &main)
{
    platform::openLocalFile(QDir(main.openShop().folder).filePath(u"XLReport"_s));
}

// The help actions are the program object's.
void AAboutExecute(TFMain &main)
{
    main.program().AAboutExecute();
}

void AOptimizeDataRunExecute(TFMain &main)
{
    core::AOptimizeDataRunExecute(maintenanceContext(main));
}

void AUnionImgExecute(TFMain &main)
{
    // The folder choice starts in the program's own folder.
    core::AUnionImgExecute(maintenanceContext(main), platform::Paths::userDir());
}

void ARepeatTablesExecute(TFMain &main)
{
    // The context is built first, which opens the shop database, before the flush and the closing
    // below.
    const MaintenanceContext context = maintenanceContext(main);
    FlushBufExecute(main);
    // The check needs the database to itself: the section pages let go of
    // their queries and every table is closed while it runs.
    main.ReleaseSectionPages();
    DMMain->closeSharedTables();
    for (const QString &name : TDMMain::startupTableNames())
        DMMain->table(name).close();
    DMMain->TableTemp().close();
    DMMain->QTemp().finish(); // a scratch query still reading would make VACUUM refuse
    core::ARepeatTablesExecute(context);
    // Only after the check are the startup tables reopened and the tree rebuilt.
    DMMain->openStartupTables();
    main.AInitTreeExecute();
}

} // namespace

void setUrlOpener(std::function<void(const QUrl &)> opener)
{
    // An empty function clears the desktop opener; otherwise the given function is moved into a
    // wrapper that reports every URL as opened.
    if (!opener) {
        platform::setDesktopOpener({});
        return;
    }
    platform::setDesktopOpener([opener = std::move(opener)](const QUrl &url) {
        opener(url);
        return true;
    });
}

} // namespace hub

AboutText vendbaseAboutText()
{
    return {.title = u"О программе"_s,
            .version = QString::fromLatin1(vb::kVersionText),
            .extraLine = u"Программа администрирования интернет-магазина."_s,
            .name = kProgramName.toString(),
            .picture = vendbaseLogo(96)};
}

ProgramOptions vendbaseProgramOptions()
{
    return {.title = kProgramName.toString(), .policy = channel::ChannelPolicy::vendbase()};
}

void bindShellActions(TFMain &main)
{
    using Handler = void (*)(TFMain &);
    // Each name here is also an entry in the action table, and each handler takes the main window.
    const std::pair<QStringView, Handler> actions[] = {
        {u"ReestrShops", hub::ReestrShopsExecute},
        {u"AConnectParam", hub::AConnectParamExecute},
        {u"ALogView", hub::ALogViewExecute},
        {u"CloseShop", hub::CloseShopExecute},
        {u"ACalc", hub::ACalcExecute},
        {u"AEditPriceTempl", hub::AEditPriceTemplExecute},
        {u"AUnionImg", hub::AUnionImgExecute},
        {u"FlushBuf", hub::FlushBufExecute},
        {u"AOptimizeDataRun", hub::AOptimizeDataRunExecute},
        {u"ARepeatTables", hub::ARepeatTablesExecute},
        {u"AAbout", hub::AAboutExecute},
    };
    // Each bound lambda keeps a reference to the main window and a copy of the handler pointer, so
    // the window must outlive its bindings.
    for (const auto &[name, handler] : actions)
        main.bind(name, [&main, handler] { handler(main); });
    // The help actions are plain functions of Program that need no window, so they are bound
    // directly.
    const std::pair<QStringView, void (*)()> helpActions[] = {
        {u"AHomeSite", &Program::AHomeSiteExecute},
        {u"ALicense", &Program::ALicenseExecute},
        {u"AHelp", &Program::AHelpExecute},
        {u"ASupport", &Program::ASupportExecute},
    };
    for (const auto &[name, handler] : helpActions)
        main.bind(name, handler);
    bindShopCommands(main);
}

} // namespace core
