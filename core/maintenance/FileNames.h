#pragma once

#include <QString>

// File names made from data: display names turned into folder and file names,
// and names read from the database or an imported file kept inside the folder
// they belong to.
namespace core::maintenance {

// A file or folder name made from a display name: its first 70 characters, in
// which the double quotation mark and the left double quotation mark become a
// grave accent, "*" and "?" are dropped, and "/", ":", "<", ">", "\" and "|"
// become the capital letter "I".
QString SafeFileName(const QString &displayName);

// folder + "/" + name when `name` is a plain file name (not empty, not "." or
// "..", without "/" or NUL), so the result is a direct child of the folder;
// otherwise an empty text. Names come from the database and from imported
// files: a name that would reach outside the folder is never used.
QString childPath(const QString &folder, const QString &name);

} // namespace core::maintenance
