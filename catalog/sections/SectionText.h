#pragma once

// The free text of a section: "topic" + id + ".htm" in the shop's "Files"
// folder, the body's HTML encoded as UTF-8 without a byte-order mark. An empty
// text is no file.

#include <QString>

namespace catalog {

// The stored text; empty when the section has no file. A byte-order mark that
// another editor put in front is dropped. Throws platform::Failure when the file
// exists but cannot be read.
QString readSectionText(const QString &shopFolder, qint64 topicId);

// Writes the text in place of the file, all or nothing (a failed write leaves
// the previous file); an empty text deletes the file. Throws platform::Failure
// naming the file when it cannot be written or deleted.
void writeSectionText(const QString &shopFolder, qint64 topicId, const QString &stored);

} // namespace catalog
