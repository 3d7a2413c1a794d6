#include "core/shell/ui/MainActionHandlers.h"

#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/MaintenanceCommands.h"
#include "core/shell/ui/ShopCommands.h"
#include "core/widgets/UnitAbout.h"
#include "core/widgets/UnitCalc.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/UnitFormDesign.h"
#include "core/widgets/UnitLogWindow.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ShopDatabase.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "platform/Paths.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QTableView>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace core {

namespace hub {

namespace {

// The maker's site and its support page.
const QString kHomeSite = u"https://korvex.example/"_s;
const QString kSupportPage = u"https://korvex.example/support/"_s;

std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

void open(const QUrl &url)
{
    // Opened with the desktop's handler; what it makes of it is its own affair.
    urlOpener()(url);
}

void setStatus(TFMain &main, const QString &text)
{
    if (QLabel *panel = main.statusPanel(5))
        panel->setText(text);
}

// What the maintenance commands need of the main window.
MaintenanceContext maintenanceContext(TFMain &main)
{
    if (!DMMain || !DMMain->isShopOpen())
        throw platform::Failure(u"Магазин не открыт."_s);
    MaintenanceContext context;
    context.owner = &main;
    context.db = DMMain->Database();
    context.shopDir = main.Shop.folder;
    context.log = main.findChild<TFLogWindow *>();
    QProgressBar *bar = main.ProgressBar;
    context.progress = [bar](int value, int maximum) {
        if (!bar)
            return;
        if (maximum < 0) {
            bar->hide();
            return;
        }
        bar->setRange(0, maximum);
        bar->setValue(value);
        bar->show();
    };
    return context;
}

// A document shipped in the data folder, opened with the desktop's viewer. A
// missing file is said plainly: the desktop's own complaint would not name it.
void openDataDocument(QStringView name)
{
    const QString path = QDir(platform::Paths::dataDir()).filePath(name.toString());
    if (!QFileInfo(path).isFile())
        throw platform::Failure(
            u"Не найден файл \"%1\". Переустановите программу."_s.arg(QDir::toNativeSeparators(path)));
    open(QUrl::fromLocalFile(path));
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
    QAction *action = MainActionHub::of(&main) ? MainActionHub::of(&main)->action(u"FlushBuf") : nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (action)
        action->setEnabled(false);
    // A table that fails leaves neither the cursor nor the action stuck.
    const auto restore = qScopeGuard([action] {
        QApplication::restoreOverrideCursor();
        if (action)
            action->setEnabled(true);
    });
    setStatus(main, u"Сброс буфера базы данных..."_s);
    if (DMMain && DMMain->isShopOpen()) {
        // A committed change is already in the database file; walking the
        // tables through the scratch table checks that each one still opens.
        for (const QString &name : db::existingTableNames(DMMain->Database())) {
            if (name.compare(u"Backup"_s, Qt::CaseInsensitive) == 0)
                continue;
            TableHandle &scratch = DMMain->TableTemp();
            scratch.close();
            scratch.setTableName(name);
            scratch.open();
            scratch.close();
        }
    }
    setStatus(main, u"Сброс буфера базы данных выполнен"_s);
}

void AConnectParamExecute(TFMain &main)
{
    main.AConnectParamExecute();
}

void ALogViewExecute(TFMain &main)
{
    main.ALogViewExecute();
}

void ACalcExecute(TFMain &)
{
    platform::Messages::runModal(TFCalc::instance());
}

void AEditPriceTemplExecute(TFMain &main)
{
    open(QUrl::fromLocalFile(QDir(main.Shop.folder).filePath(u"XLReport"_s)));
}

void AHomeSiteExecute(TFMain &)
{
    open(QUrl(kHomeSite));
}

void ASupportExecute(TFMain &)
{
    open(QUrl(kSupportPage));
}

void AHelpExecute(TFMain &)
{
    openDataDocument(kHelpFile);
}

void ALicenseExecute(TFMain &)
{
    openDataDocument(kLicenseFile);
}

void AAboutExecute(TFMain &main)
{
    static platform::KeptWindow<TFAbout> about;
    platform::Messages::runModal(about.get([&main] { return new TFAbout(&main); }));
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
    DMMain->openStartupTables();
    main.AInitTreeExecute();
}

} // namespace

void setUrlOpener(std::function<void(const QUrl &)> opener)
{
    urlOpener() = opener ? std::move(opener) : [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

} // namespace hub

void bindShellActions(TFMain &main)
{
    using Handler = void (*)(TFMain &);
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
        {u"AHomeSite", hub::AHomeSiteExecute},
        {u"ALicense", hub::ALicenseExecute},
        {u"AHelp", hub::AHelpExecute},
        {u"ASupport", hub::ASupportExecute},
    };
    for (const auto &[name, handler] : actions)
        main.bind(name, [&main, handler] { handler(main); });
    bindShopCommands(main);
}

} // namespace core
