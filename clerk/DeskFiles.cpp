#include "clerk/DeskFiles.h"

#include "core/shopdb/ShopFolder.h"
#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace clerk {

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
    // A missing template is copied again at the next start; the windows that
    // need one say which file they lack.
    core::copyDirectory(QDir(dataDir).filePath(u"FR"_s), files.reportsFolder);
}

} // namespace clerk
