#pragma once

// Texts read from a file of others go into columns of a declared size: a text
// longer than its column is cut there, and the run says so in its log.

#include <QString>
#include <QStringView>

namespace exchange {

// The characters a text column of a shop table declares; 0 when it declares
// none (a memo), which keeps every text whole.
int declaredSize(QStringView table, QStringView column);

// `text` cut at `size` characters (never between the two halves of a
// character outside the basic plane); `cut` tells whether anything was left
// out. A size of 0 keeps the text whole.
QString cutToSize(QStringView text, int size, bool &cut);

// The log line of a cut text: "<where>: текст поля "<field>" длиннее <size>
// символов, сохранены первые <size>."
QString cutTextLine(const QString &where, const QString &field, int size);

} // namespace exchange
