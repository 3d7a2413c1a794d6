/*
 * Holds small text rules shared by the HTML editors. It spots bodies with no real content, builds
 * the span and img markup with values escaped, keeps only class selectors, and decodes imported
 * files, trying each decoding in order until one fits.
 */
#include "core/htmltext/HtmlTexts.h"

#include "platform/Win1251.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace core::htmltext {

bool isEmptyText(const QString &bodyHtml)
{
    // An optional single <br>, or one <p> or <div> whose closing tag must match its opening one
    // through the back-reference. The pattern is built once and reused.
    static const QRegularExpression kEmpty(
        QStringLiteral(R"(^\s*(?:<br\s*/?>|<(p|div)>(?:\s|&nbsp;|\x{00A0}|<br\s*/?>)*</\1>)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return kEmpty.match(bodyHtml).hasMatch();
}

QString styleSpan(const QString &styleEntry, const QString &selectedHtml)
{
    // Only one leading dot is dropped.
    const QString name = styleEntry.startsWith(u'.') ? styleEntry.mid(1) : styleEntry;
    return QStringLiteral("<span class=\"") + name.toHtmlEscaped() + QStringLiteral("\">") + selectedHtml +
           QStringLiteral("</span>");
}

QString pictureTag(const QString &address)
{
    return QStringLiteral("<img border=0 src=\"") + address.toHtmlEscaped() + QStringLiteral("\">");
}

QStringList classSelectors(const QStringList &selectors)
{
    QStringList result;
    for (const QString &selector : selectors) {
        if (selector.startsWith(u'.'))
            result.append(selector);
    }
    return result;
}

QString decodeImportedFile(const QByteArray &bytes)
{
    // This only triggers on a byte-order mark. Files without one go on to the UTF-8 test.
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        return decoder(bytes);
    }
    // Stateless means a sequence cut off at the end counts as an error instead of being held back,
    // so a truncated file falls through to Windows-1251.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return platform::Win1251::decode(bytes);
}

} // namespace core::htmltext
