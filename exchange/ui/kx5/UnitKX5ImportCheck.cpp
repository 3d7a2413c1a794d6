// The KX5 import window: the check of the file, the loading of the link pages,
// the profiles and the source-picture folder.

#include "exchange/ui/kx5/UnitKX5Import.h"

#include "core/base/ProgramIni.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Check.h"
#include "exchange/kx5/Kx5Drag.h"
#include "exchange/kx5/Kx5ImportPictures.h"
#include "exchange/kx5/Kx5Reader.h"
#include "exchange/profiles/Kx5Profile.h"
#include "exchange/ui/kx5/UnitKX5ImportLinks.h"
#include "exchange/ui/profiles/UnitKX5ProfileName.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace exchange;
using exchange::kx5::LinkPageKind;

namespace exchange {

namespace {

// Opened in the shop's own folder, so each shop keeps its own KX5 profiles.
const QString kProfileFile = u"ImportConfigKX5.xml"_s;
// The shop ini section and key under which the source-picture folder is kept between runs.
const QString kIniSection = u"KX5Import"_s;
const QString kIniKey = u"BaseImageFolder"_s;

} // namespace

void TFKX5Import::ValidateData()
{
    // Starts from nothing, so a failing check leaves no loaded file and keeps "Импорт" hidden on
    // the check panel.
    m_timer->stop();
    MValidate->clear();
    m_file.reset();
    showCheckPanel(true);

    kx5::Kx5File file;
    try {
        // A file it will not read ends in Kx5Refused; any other exception goes on to guarded in
        // the caller.
        file = kx5::readKx5File(m_sourceFile);
    } catch (const kx5::Kx5Refused &refused) {
        // A wrong version is written to the check log, where "Обновить" can retry it. Any other
        // refusal is shown as an error box. Both leave m_file empty.
        if (refused.reason() == kx5::Refusal::WrongVersion)
            MValidate->appendPlainText(refused.message());
        else
            platform::Messages::error(this, refused.message());
        return;
    }

    kx5::Kx5CheckLog log;
    {
        // The job drives PBValidate during the check; the scope ends the job before the bar is
        // hidden.
        platform::LongJob job({.bar = PBValidate, .userInput = false});
        log = kx5::checkKx5File(file, job.reporter());
    }
    PBValidate->hide();
    // When there are any faults, the log is shown, the pages are not loaded and m_file stays
    // empty.
    if (!log.isEmpty()) {
        MValidate->setPlainText(log.shownLines().join(u'\n'));
        return;
    }
    // m_file must be set before loadData, which dereferences it throughout.
    m_file = std::move(file);
    loadData();
}

void TFKX5Import::loadData()
{
    // Only the exact text "True" counts; any other value, or none, turns the source-picture
    // controls off and unchecked.
    const bool withSources = m_file->goodsList.text("with_base_file") == u"True"_s;
    CBLoadBaseFile->setEnabled(withSources);
    CBLoadBaseFile->setChecked(withSources);
    EBaseFolder->setEnabled(withSources);
    BFolderSelect->setEnabled(withSources);
    // Not chosen yet: empty ("C:\\" is what earlier versions kept for that).
    const QString stored = core::ReadShopIni(m_shop.folder, kIniSection, kIniKey, QString());
    // A stored value that isSourceFolderSet rejects is shown as an empty field.
    EBaseFolder->setText(kx5::isSourceFolderSet(stored) ? stored : QString());
    // With sources on and no folder set, the user is told and the folder dialog opens. A cancel
    // leaves the field empty and loading goes on.
    if (withSources && !kx5::isSourceFolderSet(EBaseFolder->text())) {
        platform::Messages::information(
            this, u"Необходимо указать директорию, куда будут размещены исходные изображения товаров и других "
                  u"элементов."_s);
        BFolderSelectClick();
    }

    platform::BusyCursor busy;
    // Opens the profile file on the last chosen profile; any problem is shown, but loading
    // continues.
    const QString problem =
        m_profiles.open(QDir(m_shop.folder).filePath(kProfileFile), ProfileChoice::Last);
    if (!problem.isEmpty())
        platform::Messages::error(this, problem);
    fillProfileList(CBProfile, m_profiles);

    const QSqlDatabase &db = m_shop.database;
    // Each page gets the shop's existing tree from the database and the incoming tree from the
    // file; setPage rebuilds both trees and resets the selections.
    panel(int(LinkPageKind::Info))
        ->setPage({LinkPageKind::Info, kx5::existingInfoTree(db), kx5::incomingInfoTree(*m_file)});
    panel(int(LinkPageKind::Topic))
        ->setPage({LinkPageKind::Topic, kx5::existingTopicTree(db), kx5::incomingTopicTree(*m_file)});
    panel(int(LinkPageKind::Currency))
        ->setPage({LinkPageKind::Currency, kx5::existingList(db, LinkPageKind::Currency),
                   kx5::incomingList(m_file->currencies)});
    panel(int(LinkPageKind::Provider))
        ->setPage({LinkPageKind::Provider, kx5::existingList(db, LinkPageKind::Provider),
                   kx5::incomingList(m_file->providers)});

    // Drops copy at once, each in its own transaction.
    for (KX5LinkPanel *p : m_panels) {
        // Characteristics and sections copy a dragged branch under the drop target, together with
        // its pictures; currencies and suppliers copy a single row. The checkbox and folder are
        // read at drop time, so later changes to them apply, and m_file is checked because the
        // window may have unloaded it.
        p->onDrop = [this](KX5LinkPanel &page, int rightIndex, int leftTarget) {
            if (!m_file)
                return;
            const kx5::PictureSources pictures{m_shop.folder, pictureFolderOf(m_sourceFile),
                                               CBLoadBaseFile->isChecked(), EBaseFolder->text()};
            if (page.page().kind() == LinkPageKind::Info || page.page().kind() == LinkPageKind::Topic)
                kx5::copyDraggedBranch(page.page(), rightIndex, leftTarget, *m_file, m_shop.database, pictures);
            else
                kx5::copyDraggedRow(page.page(), rightIndex, *m_file, m_shop.database);
        };
    }
    // Applied after every page is set, so the profile's links are laid over the loaded nodes.
    applyProfile();
    // Only now do the main page and "Импорт" appear.
    showCheckPanel(false);
}

void TFKX5Import::applyProfile()
{
    platform::BusyCursor busy;
    // Reads the current profile and hands each page its own list of links.
    const profiles::Kx5Links links = profiles::readKx5Profile(m_profiles.current());
    panel(int(LinkPageKind::Info))->applyLines(links.info);
    panel(int(LinkPageKind::Topic))->applyLines(links.topic);
    panel(int(LinkPageKind::Currency))->applyLines(links.currency);
    panel(int(LinkPageKind::Provider))->applyLines(links.provider);
}

void TFKX5Import::CBProfileChange()
{
    // Ignored before a file is loaded, and when choose rejects the shown name.
    if (!m_file || !m_profiles.choose(CBProfile->currentText()))
        return;
    applyProfile();
}

void TFKX5Import::BProfileCreateClick()
{
    // The new profile starts with the links on screen.
    createProfile(m_kept, this, m_profiles, CBProfile);
}

void TFKX5Import::BProfileRemoveClick()
{
    // Reapplies only when a profile was removed, so the pages show the profile that is now
    // current.
    if (removeProfile(this, m_profiles, CBProfile))
        applyProfile();
}

void TFKX5Import::BFolderSelectClick()
{
    const QString current = EBaseFolder->text();
    // The dialog starts in the current folder only when that folder is set and exists; otherwise
    // it starts in the dialog's default place.
    const QString start = kx5::isSourceFolderSet(current) && QDir(current).exists() ? current : QString();
    const QString chosen = platform::Messages::existingFolder(this, u"Выбор папки"_s, start);
    if (!chosen.isEmpty())
        EBaseFolder->setText(QDir::toNativeSeparators(chosen));
}

} // namespace exchange
