#include "exchange/PictureNames.h"

#include "core/maintenance/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace exchange {

QString pictureFolderOf(const QString &exchangeFile)
{
    const QFileInfo info(exchangeFile);
    return info.absoluteDir().filePath(u"files_"_s + info.fileName());
}

bool isPlainFileName(const QString &name)
{
    if (core::maintenance::childPath(u"."_s, name).isEmpty() || name.startsWith(u'.'))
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

PictureFolder::PictureFolder(const QString &folder) : m_folder(folder)
{
    // The package's picture folder and its sub-folder are taken as they sit
    // beside the file: a link on the way could lead anywhere.
    const QFileInfo subFolder(folder);
    const QFileInfo package(subFolder.absolutePath());
    m_linked = subFolder.isSymLink() || package.isSymLink();
}

QString PictureFolder::fileFor(const QString &name) const
{
    if (m_linked || !isPlainFileName(name))
        return {};
    const QString path = core::maintenance::childPath(m_folder, name);
    // A plain name inside a folder that is no link names a file of that
    // folder, unless the file itself is a link.
    const QFileInfo info(path);
    if (info.isSymLink())
        return {};
    if (info.exists() && !info.isFile())
        return {};
    return path;
}

QString pictureFileIn(const QString &folder, const QString &name)
{
    return PictureFolder(folder).fileFor(name);
}

} // namespace exchange
