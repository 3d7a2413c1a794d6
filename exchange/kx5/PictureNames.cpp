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
    return info.absoluteDir().filePath(u"files_"_s + info.fileName());
}

bool isPictureCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        const bool latin = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!latin && !(u >= u'0' && u <= u'9') && u != u'_')
            return false;
    }
    return true;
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
    return name.endsWith(u".jpg"_s) && isPictureCode(name.chopped(4));
}

QString pictureFileIn(const QString &folder, const QString &name)
{
    if (!isPlainFileName(name))
        return {};
    const QString path = core::maintenance::childPath(folder, name);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return path;
    // The file, or the file a link leads to, must sit directly in the folder.
    const QString target = info.canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty() || canonicalFolder.isEmpty() || QFileInfo(target).absolutePath() != canonicalFolder)
        return {};
    return path;
}

bool isSourcePicture(const QString &path)
{
    static const QStringList extensions{u"jpg"_s, u"jpeg"_s, u"jpe"_s, u"jfif"_s, u"png"_s,  u"gif"_s,
                                        u"bmp"_s, u"dib"_s,  u"tif"_s, u"tiff"_s, u"webp"_s, u"tga"_s,
                                        u"pcx"_s, u"ppm"_s,  u"pgm"_s, u"pbm"_s,  u"xpm"_s,  u"ico"_s,
                                        u"psd"_s, u"wmf"_s,  u"emf"_s};
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && extensions.contains(info.suffix(), Qt::CaseInsensitive);
}

} // namespace exchange
