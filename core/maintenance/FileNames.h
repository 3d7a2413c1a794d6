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

// True when the code may name a picture file: Latin letters, digits and "_",
// as the program makes picture codes. Any other code gets no file read or
// written, so a picture code from a description or an imported file cannot
// reach outside its folder.
bool isPictureCode(const QString &code);

// True when a picture record's source path may be read by the picture maker:
// an absolute path of an existing regular file with a picture extension.
bool isSourcePictureFile(const QString &path);

} // namespace core::maintenance
