#include "clerk/DeskFiles.h"

#include "core/shopdb/ShopFolder.h"
#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace clerk {
namespace {

// The desk's report templates: the service report of one order and the
// aggregate reports' folder.
const QString kDeskReportFiles[] = {u"ArchiveOrderSys.html"_s};
const QString kDeskReportFolders[] = {u"OrderList"_s};

} // namespace

DeskFiles deskFiles()
{
    return deskFilesIn(platform::Paths::programDataDir(u"Vendclerk"_s),
                       platform::Paths::programIniPath(u"Vendclerk"_s));
}

DeskFiles deskFilesIn(const QString &folder, const QString &iniFile)
{
    const QDir dir(folder);
    return {.folder = folder,
            .iniFile = iniFile,
            .tablesFolder = dir.filePath(u"Tables"_s),
            .databaseFile = dir.filePath(u"Tables/desk.db"_s),
            .reportsFolder = dir.filePath(u"FR"_s)};
}

void prepareDeskFolder(const DeskFiles &files, const QString &dataDir)
{
    for (const QString &folder : {files.folder, QDir(files.folder).filePath(u"Temp"_s), files.tablesFolder}) {
        if (!platform::Paths::makePrivateDir(folder))
            throw platform::Failure(u"Не удалось создать папку \"%1\"."_s.arg(QDir::toNativeSeparators(folder)));
    }
    // Only the desk's own templates (the data folder's "FR" also holds the
    // other programs'). A missing template is copied again at the next start;
    // the windows that need one say which file they lack.
    const QDir source(QDir(dataDir).filePath(u"FR"_s));
    const QDir target(files.reportsFolder);
    if (!source.exists())
        return;
    if (!platform::Paths::makePrivateDir(target.path()))
        throw platform::Failure(u"Не удалось создать папку \"%1\"."_s.arg(QDir::toNativeSeparators(target.path())));
    for (const QString &name : kDeskReportFiles) {
        if (source.exists(name) && !target.exists(name))
            QFile::copy(source.filePath(name), target.filePath(name));
    }
    for (const QString &folder : kDeskReportFolders) {
        if (source.exists(folder))
            core::copyDirectory(source.filePath(folder), target.filePath(folder));
    }
}

} // namespace clerk
