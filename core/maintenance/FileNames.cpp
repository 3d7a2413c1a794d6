#include "core/maintenance/FileNames.h"

using namespace Qt::StringLiterals;

namespace core::maintenance {

QString SafeFileName(const QString &displayName)
{
    qsizetype length = std::min<qsizetype>(displayName.size(), 70);
    // Never cut a character in half.
    if (length > 0 && length < displayName.size() && displayName.at(length - 1).isHighSurrogate())
        --length;
    QString result;
    result.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = displayName.at(i);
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
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(QChar(0)))
        return {};
    return folder + u'/' + name;
}

} // namespace core::maintenance
