/*
 * Turns display names into file-system names and checks names and paths taken from data before any
 * file is touched. The four functions are independent and share no state.
 */
#include "core/maintenance/FileNames.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace core::maintenance {

QString SafeFileName(const QString &displayName)
{
    // The cut counts UTF-16 code units. For example, a 75-unit name whose 70th unit is a high
    // surrogate is cut to 69 units, so a pair is never split.
    qsizetype length = std::min<qsizetype>(displayName.size(), 70);
    // Never cut a character in half.
    if (length > 0 && length < displayName.size() && displayName.at(length - 1).isHighSurrogate())
        --length;
    QString result;
    result.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = displayName.at(i);
        // Only the listed characters are changed or dropped, so the result can be shorter than
        // `length`.
        switch (c.unicode()) {
        case u'"':
        case 0x201C: // left double quotation mark
            result += u'`';
            break;
        case u'*':
        case u'?':
            break;
        case u'/':
        case u':':
        case u'<':
        case u'>':
        case u'\\':
        case u'|':
            result += u'I';
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString childPath(const QString &folder, const QString &name)
{
    // Only "/" is tested as a separator. The NUL test keeps an embedded terminator out of the
    // path.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QChar(0)))
        return {};
    return folder + u'/' + name;
}

bool isPictureCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        // ASCII letters only: a Cyrillic letter or a dash fails the code. An empty code was
        // already refused above.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

bool isSourcePictureFile(const QString &path)
{
    static const QStringList extensions{u"jpg"_s, u"jpeg"_s, u"jpe"_s, u"jfif"_s, u"png"_s,  u"gif"_s,
                                        u"bmp"_s, u"dib"_s,  u"tif"_s, u"tiff"_s, u"webp"_s, u"tga"_s,
                                        u"pcx"_s, u"ppm"_s,  u"pgm"_s, u"pbm"_s,  u"xpm"_s,  u"ico"_s,
                                        u"psd"_s, u"wmf"_s,  u"emf"_s};
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // suffix() is the text after the last dot. For example, "C:/p/a.tar.JPG" gives "JPG", which
    // matches without regard to case.
    return info.isAbsolute() && info.isFile() && extensions.contains(info.suffix(), Qt::CaseInsensitive);
}

} // namespace core::maintenance
