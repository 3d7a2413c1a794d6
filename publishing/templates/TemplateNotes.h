#pragma once

#include <QString>

#include <optional>

// The notes about the storefront's templates: HTML files in "TemplHelp",
// one per template or folder, named after its path on the server. The data
// folder ships them; notes the user edits are saved to the per-user
// "TemplHelp", which is read first.
namespace publishing::templates {

inline constexpr QStringView kNotesFolder = u"TemplHelp";
inline constexpr QStringView kRootNote = u"index.htm";

// What a note is looked up for.
enum class NoteOf {
    TreeEntry, // a selected tree entry: a file's own note, or a folder's "index.htm"
    Page,      // an open editor page: the path as given
};

// The note's name inside "TemplHelp" ("catalog/index.htm" for the folder
// "/catalog"), normalised; nothing when the path would leave the folder
// ("../x") or names no file.
std::optional<QString> noteName(const QString &serverPath, NoteOf kind);

// The file a note is read from: the per-user copy when there is one, else the
// data folder's (which may not exist either).
QString noteReadPath(const QString &name);
// The file a note is saved to: always the per-user one.
QString noteWritePath(const QString &name);

// The note's HTML; nothing when the file cannot be read. Decoded by the
// document's own charset, UTF-8 when it names none.
std::optional<QString> readNote(const QString &name);
// Writes the HTML (UTF-8) to the per-user copy, creating its folders. False
// when that fails.
bool writeNote(const QString &name, const QString &html);

} // namespace publishing::templates
