/*
 * Reads a report's page layout, title and headings out of its HTML with regular expressions, not
 * an HTML parser. Page settings come from meta tags found by metaContent, each value falling back
 * to a default when missing or malformed. The title and the heading texts go through
 * QTextDocumentFragment to become plain text, and markReportSections rewrites the HTML so that
 * every listed heading carries an id.
 */
#include "platform/ui/ReportLayout.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QString metaContent(const QString &html, const QString &name)
{
    // Matches the first meta tag whose name attribute is `name`, in either kind of quote and in
    // any case; the name is escaped, so it is matched literally. The content attribute is then
    // searched only inside that tag, so it may come before or after name.
    const QRegularExpression meta(u"<meta\\s[^>]*name\\s*=\\s*[\"']%1[\"'][^>]*>"_s.arg(QRegularExpression::escape(name)),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch tag = meta.match(html);
    if (!tag.hasMatch())
        return {};
    static const QRegularExpression content(u"content\\s*=\\s*[\"']([^\"']*)[\"']"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return content.match(tag.captured(0)).captured(1).trimmed();
}

} // namespace

QPageLayout reportPageLayout(const QString &html)
{
    QPageSize size(QPageSize::A4);
    const QString sizeText = metaContent(html, u"page-size"_s);
    static const QRegularExpression custom(u"^(\\d+(?:[.,]\\d+)?)\\s*[xх×]\\s*(\\d+(?:[.,]\\d+)?)$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // "210x297", "210 х 297" or "148,5×210" give a custom size in millimetres, and a side under 20
    // mm keeps A4. Any other text is compared with the size names, ignoring case, and an unknown
    // or empty one stays A4.
    if (const QRegularExpressionMatch match = custom.match(sizeText); match.hasMatch()) {
        const double width = match.captured(1).replace(u',', u'.').toDouble();
        const double height = match.captured(2).replace(u',', u'.').toDouble();
        if (width >= 20 && height >= 20)
            size = QPageSize(QSizeF(width, height), QPageSize::Millimeter);
    } else {
        static const QList<std::pair<QString, QPageSize::PageSizeId>> named{
            {u"A3"_s, QPageSize::A3}, {u"A4"_s, QPageSize::A4}, {u"A5"_s, QPageSize::A5},
            {u"Letter"_s, QPageSize::Letter}, {u"Legal"_s, QPageSize::Legal}};
        for (const auto &[name, id] : named) {
            if (sizeText.compare(name, Qt::CaseInsensitive) == 0)
                size = QPageSize(id);
        }
    }
    const QPageLayout::Orientation orientation =
        metaContent(html, u"page-orientation"_s).compare(u"landscape"_s, Qt::CaseInsensitive) == 0
            ? QPageLayout::Landscape
            : QPageLayout::Portrait;
    QMarginsF margins(10, 10, 10, 10);
    const QStringList parts =
        metaContent(html, u"page-margins"_s).split(QRegularExpression(u"[\\s;]+"_s), Qt::SkipEmptyParts);
    // Four numbers in top, right, bottom, left order: "5 10 15 20" becomes QMarginsF(left 20, top
    // 5, right 10, bottom 15). One value that does not parse or lies outside 0 to 100 drops all
    // four, leaving 10 mm on each side.
    if (parts.size() == 4) {
        QList<double> mm;
        for (QString part : parts) {
            bool ok = false;
            const double value = part.replace(u',', u'.').toDouble(&ok);
            if (ok && value >= 0 && value <= 100)
                mm << value;
        }
        if (mm.size() == 4)
            margins = QMarginsF(mm.at(3), mm.at(0), mm.at(1), mm.at(2));
    }
    return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
}

QString reportTitle(const QString &html)
{
    static const QRegularExpression title(u"<title(?:\\s[^>]*)?>(.*?)</title\\s*>"_s,
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(html);
    // Tags and entities in the title become plain text with the whitespace collapsed; a page
    // without a title gives an empty string.
    return match.hasMatch() ? QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified()
                            : QString();
}

QString reportFileName(const QString &title)
{
    // Backslash, slash, colon, the other characters Windows forbids in names, and control
    // characters each become "_": "Отчет: 1/2" gives "Отчет_ 1_2".
    static const QRegularExpression forbidden(u"[\\\\/:*?\"<>|\\x00-\\x1f]"_s);
    QString name = title;
    name.replace(forbidden, u"_"_s);
    name = name.trimmed();
    // Dots alone would name the folder itself or its parent.
    if (name.isEmpty() || name.count(u'.') == name.size())
        return {};
    return name;
}

QList<ReportSection> markReportSections(QString &html)
{
    // Only h1 to h3 are matched, and the closing tag must repeat the opening level through the
    // backreference.
    static const QRegularExpression heading(u"<h([1-3])(\\s[^>]*)?>(.*?)</h\\1\\s*>"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression idAttribute(u"\\bid\\s*=\\s*[\"']([^\"']+)[\"']"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    QList<ReportSection> sections;
    QString marked;
    marked.reserve(html.size() + 64);
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = heading.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        ReportSection section;
        section.level = match.captured(1).toInt();
        section.title = QTextDocumentFragment::fromHtml(match.captured(3)).toPlainText().simplified();
        const QString attributes = match.captured(2);
        section.anchor = idAttribute.match(attributes).captured(1);
        marked += QStringView(html).mid(from, match.capturedStart(0) - from);
        // Without an id the tag is rebuilt with a generated one, numbered one past the sections
        // listed so far, and the original attributes, which begin with their whitespace, follow
        // it.
        if (section.anchor.isEmpty()) {
            section.anchor = u"report-section-%1"_s.arg(sections.size() + 1);
            marked += u"<h"_s + match.captured(1) + u" id=\""_s + section.anchor + u'"' + attributes + u'>' +
                      match.captured(3) + u"</h"_s + match.captured(1) + u'>';
        } else {
            marked += match.captured(0);
        }
        from = match.capturedEnd(0);
        // A heading with no text stays in the HTML but is not listed.
        if (!section.title.isEmpty())
            sections.append(section);
    }
    marked += QStringView(html).mid(from);
    html = marked;
    return sections;
}

} // namespace platform
