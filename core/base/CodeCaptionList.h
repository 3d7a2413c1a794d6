#pragma once

// The "code=caption" lists of a shop folder ("PlacesAdvert.txt", "DirGoods.txt",
// ...): UTF-8 text files, one entry a line, the code before the first "=" and
// the caption after it. The section pages offer them in their boxes, the list
// editor of the professional settings edits them, the upload sends them.

#include <QString>
#include <QStringList>

#include <optional>

namespace core {

// The entries of the list file at `path`, in file order: a byte-order mark is
// dropped, lines end in "\n" or "\r\n", blank lines are no entries. Returns
// std::nullopt when the file cannot be opened (missing or unreadable) and puts
// the system's reason into `error` when given: each caller words that failure
// as its window always has.
std::optional<QStringList> readCodeCaptionList(const QString &path, QString *error = nullptr);

// The code of an entry: the text before its first "=", the whole line when it
// has none.
QString codeCaptionCode(const QString &line);
// The caption of an entry: the text after its first "=" (it may hold more
// "="), empty when the line has none.
QString codeCaptionCaption(const QString &line);

} // namespace core
