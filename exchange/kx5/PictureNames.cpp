/*
 * Works out where an exchange file's pictures live and which names may be used for picture files
 * there. pictureFolderOf gives the "files_" folder beside the file, and pictureFileIn accepts a
 * name only when isPlainFileName passes and the path, or a link's target, lies directly in that
 * folder.
 */
#include "exchange/kx5/PictureNames.h"

#include "core/maintenance/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace exchange {

QString pictureFolderOf(const QString &exchangeFile)
{
    const QFileInfo info(exchangeFile);
    // Example: "/data/shop.kx5" gives "/data/files_shop.kx5".
    return info.absoluteDir().filePath(u"files_"_s + info.fileName());
}

bool isPlainFileName(const QString &name)
{
    if (core::maintenance::childPath(u"."_s, name).isEmpty())
        return false;
    for (const QChar c : name) {
        if (c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool isCodeFileName(const QString &name)
{
    return name.endsWith(u".jpg"_s) && core::maintenance::isPictureCode(name.chopped(4));
}

QString pictureFileIn(const QString &folder, const QString &name)
{
    if (!isPlainFileName(name))
        return {};
    const QString path = core::maintenance::childPath(folder, name);
    const QFileInfo info(path);
    // A path with nothing on it yet, not even a dangling link, is returned as is, ready to be
    // created.
    if (!info.exists() && !info.isSymLink())
        return path;
    // The file, or the file a link leads to, must sit directly in the folder.
    const QString target = info.canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // A broken link has an empty canonical path and is refused, as is a target that sits in a
    // subfolder or outside.
    if (target.isEmpty() || canonicalFolder.isEmpty() || QFileInfo(target).absolutePath() != canonicalFolder)
        return {};
    return path;
}

} // namespace exchange
