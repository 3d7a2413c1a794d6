#include "core/shell/ui/MainActionHandlers.h"

#include "core/widgets/ListWindow.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/MaintenanceCommands.h"
#include "core/widgets/UnitAbout.h"
#include "core/widgets/UnitCalc.h"
#include "core/widgets/UnitFormDesign.h"
#include "core/widgets/UnitLogWindow.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ShopDatabase.h"
#include "platform/Failure.h"
#include "platform/ui/MessageService.h"
#include "platform/Paths.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QTableView>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace core::hub {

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

} // namespace

void setUrlOpener(std::function<void(const QUrl &)> opener)
{
    urlOpener() = opener ? std::move(opener) : [](const QUrl &url) { QDesktopServices::openUrl(url); };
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
    open(QUrl::fromLocalFile(QDir(platform::Paths::dataDir()).filePath(u"help.chm"_s)));
}

void ALicenseExecute(TFMain &)
{
    open(QUrl::fromLocalFile(QDir(platform::Paths::dataDir()).filePath(u"license.rtf"_s)));
}

void AAboutExecute(TFMain &main)
{
    static QPointer<TFAbout> about;
    platform::Messages::runModal(windowOnFirstUse(about, [&main] { return new TFAbout(&main); }));
}

void AFormDesignGoodsExecute(TFMain &main)
{
    if (main.DBGoods)
        TFFormDesign::editHeaderColumns(&main, main.DBGoods->horizontalHeader());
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
    // The check needs the database to itself: the goods list lets go of its
    // query and every table is closed while it runs.
    if (auto *goods = main.DBGoods ? qobject_cast<QSqlQueryModel *>(main.DBGoods->model()) : nullptr)
        goods->clear();
    DMMain->closeSharedTables();
    for (const QString &name : TDMMain::startupTableNames())
        DMMain->table(name).close();
    DMMain->TableTemp().close();
    DMMain->QTemp().finish(); // a scratch query still reading would make VACUUM refuse
    core::ARepeatTablesExecute(context);
    DMMain->openStartupTables();
    main.AInitTreeExecute();
}

} // namespace core::hub
