/*
 * Converts HTML to plain text in three string passes. First, comments, scripts and styles are cut
 * out with their contents. Next, a regular expression walks the tags, folding the text between
 * them and turning block ends into line breaks. Last, character references are decoded.
 * prefixDescrPictures works separately: it rewrites picture sources inside <img> tags and copies
 * the rest of the text unchanged.
 */
#include "catalog/descriptions/HtmlPlainText.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

namespace {

// Only the closing tags of these names end a line; their opening tags and every other element's
// tags add nothing, so "<span>a</span>b" stays "ab".
const QSet<QString> &blockElements()
{
    static const QSet<QString> names = {u"p"_s,  u"div"_s, u"li"_s, u"tr"_s, u"h1"_s, u"h2"_s, u"h3"_s,
                                        u"h4"_s, u"h5"_s,  u"h6"_s, u"ul"_s, u"ol"_s, u"table"_s,
                                        u"blockquote"_s,    u"pre"_s, u"dt"_s, u"dd"_s, u"address"_s};
    return names;
}

QString decodeReference(const QString &name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        // A numeric reference is read in base 16 after "#x" or "#X" and in base 10 after "#"; text
        // that is not a valid number fails the ok test.
        const uint code = name.startsWith(u"#x"_s, Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                          : name.mid(1).toUInt(&ok, 10);
        // Zero, values beyond the Unicode range and surrogate values decode to nothing, so the
        // reference vanishes from the text.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        return {};
    }
    static const QHash<QString, QString> named = {
        {u"amp"_s, u"&"_s},        {u"lt"_s, u"<"_s},         {u"gt"_s, u">"_s},
        {u"quot"_s, u"\""_s},      {u"apos"_s, u"'"_s},       {u"nbsp"_s, QString(QChar(0xA0))},
        {u"laquo"_s, u"«"_s},      {u"raquo"_s, u"»"_s},      {u"mdash"_s, u"—"_s},
        {u"ndash"_s, u"–"_s},      {u"hellip"_s, u"…"_s},     {u"copy"_s, u"©"_s},
        {u"reg"_s, u"®"_s},        {u"trade"_s, u"™"_s},      {u"deg"_s, u"°"_s},
        {u"euro"_s, u"€"_s},       {u"bull"_s, u"•"_s},       {u"times"_s, u"×"_s}};
    // An unknown name is put back as written, "&name;", rather than dropped.
    return named.value(name, u'&' + name + u';');
}

} // namespace

QString htmlToPlainText(const QString &html)
{
    // Runs before the tag pass and removes everything inside, matched lazily, so
    // "<script>a</script>b<script>c</script>" keeps only "b"; the back reference ends a script
    // only at its own closing tag.
    static const QRegularExpression dropped(u"<!--.*?-->|<(script|style)\\b[^>]*>.*?</\\1\\s*>"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    // A tag needs a letter right after "<" or "</", so a lone "<" followed by a space or a digit
    // stays in the text as a character.
    static const QRegularExpression tag(u"<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*>"_s);
    static const QRegularExpression reference(u"&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z]+);"_s);

    QString source = html;
    source.remove(dropped);

    // Folds white space as a browser does, then puts the breaks in.
    QString text;
    qsizetype at = 0;
    const auto appendText = [&text](QStringView part) {
        for (const QChar c : part) {
            if (c.isSpace() && c != QChar(0xA0)) {
                // A run of white space becomes one space, and none is added at the start of the
                // text or after a line feed; a literal U+00A0 is not treated as white space here,
                // so two in a row survive as two spaces.
                if (!text.isEmpty() && !text.endsWith(u' ') && !text.endsWith(u'\n'))
                    text += u' ';
            } else {
                text += c;
            }
        }
    };
    // Trailing spaces are dropped before each break, and breaks are never merged: "a</p></div>b"
    // gives two line feeds between a and b.
    const auto lineBreak = [&text] {
        while (text.endsWith(u' '))
            text.chop(1);
        text += u'\n';
    };
    QRegularExpressionMatchIterator it = tag.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        appendText(QStringView(source).mid(at, m.capturedStart() - at));
        at = m.capturedEnd();
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        // Both "<br>" and "</br>" break; names are compared in lower case, so "</P>" counts as a
        // block end.
        if (name == u"br"_s || (closing && blockElements().contains(name)))
            lineBreak();
    }
    appendText(QStringView(source).mid(at));
    // Trailing spaces and line feeds are trimmed once here; leading spaces never get in, because
    // appendText adds no space to empty text.
    while (text.endsWith(u' ') || text.endsWith(u'\n'))
        text.chop(1);

    // References last, so a decoded "&lt;" never reads as a tag.
    QString decoded;
    at = 0;
    QRegularExpressionMatchIterator refs = reference.globalMatch(text);
    while (refs.hasNext()) {
        const QRegularExpressionMatch m = refs.next();
        decoded += QStringView(text).mid(at, m.capturedStart() - at);
        decoded += decodeReference(m.captured(1));
        at = m.capturedEnd();
    }
    decoded += QStringView(text).mid(at);
    // Non-breaking spaces, whether from the source or decoded from "&nbsp;", become ordinary
    // spaces only after folding, so they are never collapsed.
    decoded.replace(QChar(0xA0), u' ');
    // Line feeds become CR LF last, once all folding and trimming are done.
    decoded.replace(u"\n"_s, u"\r\n"_s);
    return decoded;
}

QString prefixDescrPictures(const QString &html)
{
    static const QRegularExpression img(u"<img\\b[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
    // Only the first src match in each tag is examined; it is found case-insensitively, but the
    // check below requires lower-case "descr_img", so "DESCR_IMG1.jpg" is left alone.
    static const QRegularExpression src(u"(\\bsrc\\s*=\\s*[\"']?)(descr_img)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = img.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(at, m.capturedStart() - at);
        QString tagText = m.captured(0);
        const QRegularExpressionMatch s = src.match(tagText);
        // The prefix is inserted right after the equals sign and any opening quote, so
        // "src='descr_img5.jpg'" becomes "src='files/descr_img5.jpg'"; a source already holding
        // "files/descr_img" does not match and is not prefixed again.
        if (s.hasMatch() && s.captured(2) == u"descr_img"_s)
            tagText.insert(s.capturedEnd(1), u"files/"_s);
        out += tagText;
        at = m.capturedEnd();
    }
    out += QStringView(html).mid(at);
    return out;
}

} // namespace catalog::descriptions
