#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// A settings file of "[Section]" and "Key=Value" lines, the way the Windows
// profile functions treat it, shared with other programs that may write it at
// any moment.
//
// Contract:
// - The object holds only the path. Every read opens and parses the file anew;
//   every change takes a lock beside the file, reads it again, changes it and
//   replaces it atomically (temporary file + rename), so another process sees
//   either the old or the new file, never a half-written one, and two writers
//   do not lose each other's keys.
// - Section and key names compare case-insensitively (Latin and Cyrillic
//   letters alike); the first section of a name and the first key of a name in
//   it count, as on Windows. A rewritten key keeps its spelling and its place;
//   a new key goes after the last entry of its section, a new section to the
//   end of the file. Lines that are not entries (comments, blank lines) stay.
// - A value is the raw text after the first "=" up to the end of the line: no
//   quoting, no escaping, inner and outer blanks kept. A line break cannot be
//   stored (it would start a new entry); a written value has CR and LF turned
//   into blanks.
// - Each line is decoded on its own: a line that is valid UTF-8 is UTF-8,
//   any other line is Windows-1251 (text brought over from an old
//   installation or typed in another editor). A rewrite leaves every line it
//   does not change byte for byte as it was, line end included; changed and
//   new lines are written as UTF-8, new lines with the file's first line end
//   (so a file keeps its BOM and CRLF line ends).
// - A missing file reads as empty: reads give the default, removals do
//   nothing. A write creates the file and its folder.
// - A failed write throws platform::Failure. A section name with "]" or a line
//   break, or an empty key or one with "=" or a line break, is refused with
//   platform::Failure too, because the file could not hold it.
class IniFile
{
public:
    enum class Access {
        Shared,  // permissions as the umask gives them
        Private, // owner read/write only (0600), kept on every rewrite
    };

    explicit IniFile(QString path, Access access = Access::Shared);

    const QString &path() const { return m_path; }

    QString read(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    void write(const QString &section, const QString &key, const QString &value) const;

    // "True"/"False" (also "1"/"0", any case); any other text gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // Writes "True" or "False".
    void writeBool(const QString &section, const QString &key, bool value) const;

    bool contains(const QString &section) const;
    bool contains(const QString &section, const QString &key) const;

    // Names in file order, in their spelling in the file, each name once.
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Removes every entry of that name in the section.
    void removeKey(const QString &section, const QString &key) const;
    // Removes every section of that name with its entries.
    void removeSection(const QString &section) const;
    // Removes, in one rewrite, every section whose name the predicate accepts.
    void removeSectionsIf(const std::function<bool(const QString &)> &predicate) const;

private:
    QString m_path;
    Access m_access;
};

} // namespace platform
