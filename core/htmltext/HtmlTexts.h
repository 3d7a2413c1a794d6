#pragma once

// Plain rules of the shop's HTML texts that the editors share: the empty text,
// the markup they build from data, the class list and the decoding of an
// imported file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core::htmltext {

// True when a body's inner HTML holds no text: "", "<br>", or one <p> or <div>
// without attributes holding only "&nbsp;", no-break spaces and <br> (letter case
// and white space aside). Such a text is stored as the empty text.
bool isEmptyText(const QString &bodyHtml);

// The selected HTML wrapped in a span of the style entry's class: the entry
// ".title" gives <span class="title">...</span>. The leading dot is dropped and
// the class escaped, so an entry cannot break out of the attribute.
QString styleSpan(const QString &styleEntry, const QString &selectedHtml);

// The markup of an inserted picture: <img border=0 src="address">, the address
// escaped.
QString pictureTag(const QString &address);

// The entries of the style list: the selectors that begin with "." (".title"),
// in their order; "P.note" and "td" are not listed.
QStringList classSelectors(const QStringList &selectors);

// The text of a file to import: by its byte-order mark when it has one, else as
// UTF-8 when it is valid UTF-8, else as Windows-1251 (the shops' older files).
QString decodeImportedFile(const QByteArray &bytes);

} // namespace core::htmltext
