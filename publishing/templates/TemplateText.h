#pragma once

#include <QByteArray>
#include <QString>

// A template file's bytes as editable text and back. Templates on the
// storefront are mostly Windows-1251, some UTF-8; either way, text that was not
// changed must turn back into exactly the bytes it came from.
namespace publishing::templates {

enum class TemplateEncoding { Windows1251, Utf8 };

struct TemplateText
{
    QString text;
    TemplateEncoding encoding = TemplateEncoding::Windows1251;
    // Every line of the file ends in CR LF: `text` holds plain line breaks
    // (as an editor gives them back) and encodeTemplate writes CR LF again.
    bool crlf = false;
};

// UTF-8 when the bytes are valid UTF-8 with at least one non-ASCII character,
// Windows-1251 otherwise. The code page's one unassigned byte, 0x98, becomes
// the character U+0098, so it survives editing.
TemplateText decodeTemplate(const QByteArray &bytes);

// The text in the file's encoding (and line ends, CR LF when `crlf`).
// encodeTemplate(t.text, t.encoding, t.crlf) == b for t = decodeTemplate(b) and
// any bytes b. In Windows-1251 a character the code page cannot hold is
// written as "&#N;" (what a browser sends such a site).
QByteArray encodeTemplate(const QString &text, TemplateEncoding encoding, bool crlf = false);

} // namespace publishing::templates
