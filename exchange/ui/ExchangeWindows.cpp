/*
 * Wires the catalogue exports into the main window and runs them. Each export action saves the
 * open section's page, takes the open shop and asks for a file; the KX5 action also asks for a
 * section and whether to include source pictures. The choices go into a request for the KX5 or KX6
 * exporter, run through runExport, which disables the main window and feeds the binder's progress
 * bar until the work returns or throws. Each action runs inside platform::guarded. bindMainWindow
 * registers the two export actions and leaves the imports and the text export to their own
 * binders.
 */
#include "exchange/ui/ExchangeWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/UnitTopicSelect.h"
#include "exchange/kx5/Kx5Export.h"
#include "exchange/kx6/Kx6Export.h"
#include "exchange/ui/kx5/UnitKX5Import.h"
#include "exchange/ui/tsv/UnitExportCSV.h"
#include "exchange/ui/tsv/UnitImport.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include "Version.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace exchange {
namespace {

// The file the user chooses in "Экспортировать архив товаров"; empty when the
// dialog was cancelled or the user would not replace an existing file.
QString chooseExportFile(QWidget *owner)
{
    const QString file = platform::Messages::saveFileName(owner, u"Экспортировать архив товаров"_s, QString(),
                                                          u"*.xml|*.xml"_s, u"xml"_s);
    // An empty name means the dialog was cancelled; the empty return tells the caller to stop.
    if (file.isEmpty())
        return {};
    // The question is asked only when the file already exists. A "no" returns empty just as a
    // cancel does, so the caller cannot tell the two apart and simply stops.
    if (QFile::exists(file) &&
        !platform::Messages::askYesNo(owner, u"Файл с таким именем уже существует перезаписать?"_s))
        return {};
    return file;
}

// Runs an export with the main window disabled (nothing else may start while
// the shop is read), the wait cursor on and the main window's progress bar
// counting the rows of each list.
void runExport(core::MainWindowBinder &binder, const std::function<void(const platform::Progress &)> &work)
{
    QWidget *owner = binder.ownerWindow();
    // The window is disabled before the job starts, so no other action can be triggered while the
    // export reads the shop.
    owner->setEnabled(false);
    // The guard runs on a normal return and also when the work throws. Either way it calls
    // showProgress(0, -1) and re-enables the window before the failure reaches guarded in the
    // caller.
    const auto restore = qScopeGuard([&] {
        binder.showProgress(0, -1);
        owner->setEnabled(true);
    });
    // The job takes no user input while it runs, and each progress report goes straight to the
    // main window's bar.
    platform::LongJob job(
        {.onProgress = [&binder](qint64 done, qint64 total) { binder.showProgress(done, total); },
         .userInput = false});
    // The work runs on this thread before runExport returns, so the request it captures by
    // reference stays alive for the whole export.
    work(job.reporter());
}

} // namespace

QString exportVersionTitle()
{
    // Joins the fixed title prefix, the version text, a dot and the build number.
    return u"Korvex Shop v"_s + QString::fromLatin1(vb::kVersionText) + u'.' +
           QString::number(vb::kBuildNumber);
}

void AGoodsExportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    QWidget *owner = binder.ownerWindow();
    platform::guarded(owner, [&] {
        // Called before the shop is taken, so the export reads the shop only after the open page
        // is saved.
        binder.saveOpenSectionPage();
        const core::OpenShop shop = binder.openShop();
        // An empty result means no section was chosen, and the export stops before any file
        // dialog.
        const auto section = core::TFTopicSelect::kept(kept)->choose(shop.database);
        if (!section)
            return;
        const qint64 topicId = section->id;
        const QString file = chooseExportFile(owner);
        if (file.isEmpty())
            return;
        // Asked only after a file is chosen; the answer travels in the request as withSources.
        const bool withSources =
            platform::Messages::askYesNo(owner, u"Экспортировать вместе с исходными файлами изображений?"_s);
        const kx5::BranchExport request{.db = shop.database,
                                        .shopFolder = shop.folder,
                                        .topicId = topicId,
                                        .file = file,
                                        .withSources = withSources,
                                        .versionTitle = exportVersionTitle(),
                                        .now = QDateTime::currentDateTime()};
        runExport(binder, [&](const platform::Progress &progress) { kx5::exportBranch(request, progress); });
        // Reached only when exportBranch returned; a throw skips this message.
        platform::Messages::information(owner, u"Экспорт данных завершен"_s);
    });
}

// Same flow as the KX5 export, but with no section picker and no question about source pictures.
void AGoodsExportKX6Execute(core::MainWindowBinder &binder)
{
    QWidget *owner = binder.ownerWindow();
    platform::guarded(owner, [&] {
        binder.saveOpenSectionPage();
        const core::OpenShop shop = binder.openShop();
        const QString file = chooseExportFile(owner);
        if (file.isEmpty())
            return;
        const kx6::CatalogueExport request{.db = shop.database,
                                           .shopFolder = shop.folder,
                                           .file = file,
                                           .versionTitle = exportVersionTitle(),
                                           .now = QDateTime::currentDateTime()};
        runExport(binder,
                  [&](const platform::Progress &progress) { kx6::exportCatalogue(request, progress); });
        platform::Messages::information(owner, u"Экспорт данных завершен"_s);
    });
}

void bindMainWindow(core::MainWindowBinder &binder)
{
    // The windows are the program's kept windows, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    // Both lambdas capture the binder by reference, so the binder must outlive the actions bound
    // to it.
    binder.bind(u"AGoodsExport", [&binder, &kept] { AGoodsExportExecute(binder, kept); });
    binder.bind(u"AGoodsExportKX6", [&binder] { AGoodsExportKX6Execute(binder); });
    // The KX5 import, the tab-separated import and the text export register their own actions.
    bindKx5Import(binder);
    bindTsvImport(binder);
    bindTsvExport(binder);
}

} // namespace exchange
