// The KX5 import window: the run, and the main window's action that opens it.

#include "exchange/ui/kx5/UnitKX5Import.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/base/ProgramIni.h"
#include "core/widgets/MainWindowBinder.h"
#include "exchange/ImportDataCheck.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Import.h"
#include "exchange/profiles/Kx5Profile.h"
#include "exchange/ui/ImportLog.h"
#include "exchange/ui/kx5/UnitKX5ImportLinks.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace exchange;
using exchange::kx5::LinkPageKind;

namespace exchange {

namespace {

} // namespace

// Gathers the four link pages' lines, keeps the profile and the base folder, checks the database,
// then runs the import under a progress bar. The window stays open when the run is cancelled and
// is accepted after the log otherwise.
void TFKX5Import::BDoClick()
{
    // With no file read there is nothing to import, so the click does nothing.
    if (!m_file)
        return;
    // The four lists fill the Kx5Links members by position, in the order Info, Topic, Currency,
    // Provider. The same value goes into the saved profile and into the request.
    profiles::Kx5Links links{panel(int(LinkPageKind::Info))->page().lines(),
                             panel(int(LinkPageKind::Topic))->page().lines(),
                             panel(int(LinkPageKind::Currency))->page().lines(),
                             panel(int(LinkPageKind::Provider))->page().lines()};
    {
        // The profile and the folder are kept first, whatever the run does.
        platform::BusyCursor busy;
        // Writing the profile and saving the store happen before the database check and the run.
        // The chosen links are therefore kept even if either of those throws.
        profiles::writeKx5Profile(m_profiles.current(), links);
        m_profiles.save();
        core::WriteShopIni(m_shop.folder, u"KX5Import"_s, EBaseFolder->text(), u"BaseImageFolder"_s);
        checkDataBeforeImport(m_shop.database);
    }

    // The request points into the file held by m_file. The member stays alive while runKx5Import
    // works.
    const kx5::Kx5ImportRequest request{
        m_shop.database,
        &*m_file,
        links,
        {m_shop.folder, pictureFolderOf(m_sourceFile), CBLoadBaseFile->isChecked(), EBaseFolder->text()}};
    // The result is declared outside the job's scope so that the LongJob ends, and PBDo with it,
    // before any message about the outcome is shown.
    kx5::Kx5ImportResult result;
    {
        platform::LongJob job({.bar = PBDo, .userInput = false});
        // Each code the import finds already taken asks the user OK/Cancel, and the answer goes
        // back to the run. The job's reporter drives PBDo.
        const kx5::Kx5ImportHooks hooks{[this](const QString &code) {
                                            return platform::Messages::askOkCancel(
                                                this, kx5::takenCodeWarning(code));
                                        },
                                        job.reporter()};
        result = kx5::runKx5Import(request, catalog::goodsImportAid(m_shop), hooks);
    }
    // A cancelled run returns without accept(), so the user can change the links and press the
    // button again.
    if (result.outcome == kx5::Kx5ImportOutcome::Cancelled) {
        platform::Messages::information(this,
                                        u"Импорт остановлен: товары не добавлены, магазин не изменен."_s);
        return;
    }
    // Texts cut to their columns are shown before the window closes.
    showImportLog(this, result.log);
    accept();
}

// Asks for the XML file first, so an empty name (the file dialog cancelled) ends before any window
// is made. The import window is kept across uses and made on first use. The scope guard reloads
// the main window's section tree when the lambda leaves, whether run() returns or throws.
void AGoodsImportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept)
{
    QWidget *owner = binder.ownerWindow();
    platform::guarded(owner, [&] {
        const QString file = platform::Messages::openFileName(owner, u"Импортировать архив товаров"_s,
                                                              QString(), u"*.xml|*.xml"_s, u"xml"_s);
        if (file.isEmpty())
            return;
        TFKX5Import *window = kept.get<TFKX5Import>(
            [&](QWidget *parent) { return new TFKX5Import(kept, binder.listWindowHost(), parent); });
        // Sections may have been copied in by dragging, whatever the outcome.
        const auto reload = qScopeGuard([&binder] { binder.reloadSectionTree(); });
        window->run(binder.openShop(), file);
    });
}

// Both lambdas capture binder and kept by reference, so the binding relies on the binder, and its
// kept windows, living as long as the action.
void bindKx5Import(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AGoodsImport", [&binder, &kept] { AGoodsImportExecute(binder, kept); });
}

} // namespace exchange
