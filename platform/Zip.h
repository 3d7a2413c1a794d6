#pragma once

#include "platform/Failure.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

struct zip;
struct zip_source;

// Zip archives (libzip) for request payloads, result archives, upload packets
// and backups. Every failure (an unreadable or damaged archive, a file that
// cannot be read or written) is a platform::Failure; nothing here crashes on a
// bad archive.
//
// Entry names inside the program are QStrings with "/" between folders. Names
// are written as UTF-8 (flagged as such when they are not plain ASCII). Names
// read back are decoded as UTF-8 when the archive says so or the bytes are valid
// UTF-8, and otherwise as Windows-1251, the code page of the Windows peers that
// make some of these archives. A "\" counts as a folder separator: names are
// written with "/" and a "\" in a stored name comes back as "/".
//
// Modification times are kept: the time given for data, the file's own time for
// files from disk, and extracted files get the entry's time again. Zip stores
// local time to the even second.
namespace platform::Zip {

struct Entry
{
    QString name;
    QByteArray data;
    QDateTime modified; // invalid: the time of writing
};

struct EntryInfo
{
    QString name;
    qint64 size = 0; // uncompressed bytes
    QDateTime modified;
    bool isFolder = false; // a folder entry, its name ends with "/"
};

// An entry that unpacks to more bytes than the reader was told to hold. A
// small archive can unpack to gigabytes; whoever reads an entry from outside
// into memory gives a limit, and this is what passing it raises.
class TooLarge : public Failure
{
public:
    using Failure::Failure;
};

// Extraction could not write to the disk (full, not writable): the archive
// itself may be sound, and the message says what failed.
class WriteFailed : public Failure
{
public:
    using Failure::Failure;
};

// Builds an archive, in memory or as a file. Entries are compressed with
// deflate at the normal level. Nothing is written before finish(); a Writer
// destroyed without finish() leaves no file behind, and a file archive replaces
// an existing file only when it has been written completely.
class Writer
{
public:
    // Who may read an archive file: as the process's umask says, or its owner
    // only (0600, also libzip's temporary file beside it while it is
    // written), for archives holding a shop's data.
    enum class Access { Default, OwnerOnly };
    Writer();                                    // archive in memory
    explicit Writer(const QString &archivePath, Access access = Access::Default); // archive file
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void addData(const QString &name, const QByteArray &data, const QDateTime &modified = {});
    void addFile(const QString &name, const QString &filePath); // read at finish()
    void addFolder(const QString &name);                        // an empty folder entry

    // Adds the files of baseDir/relativeFolder (relativeFolder empty: baseDir
    // itself), hidden ones included, each named by its path relative to baseDir.
    // With `recursive`, sub-folders follow as folder entries with their contents
    // (symbolic links to folders are not followed); without, only the files
    // directly in the folder. `accept` may refuse entries by name. A missing
    // folder adds nothing.
    void addTree(const QString &baseDir, const QString &relativeFolder, bool recursive,
                 const std::function<bool(const QString &name)> &accept = {});

    // Progress is reported as a percentage (done of 100) while an archive is
    // written, checked or extracted, and the work runs to its end whatever the
    // answer: nothing stops an archive half written. The percentage follows the
    // bytes of the entries, not their count, so the bar moves while a large
    // entry is compressed.
    void setProgress(Progress progress);

    // Writes the archive. Returns its bytes for an archive in memory, an empty
    // array for a file archive.
    QByteArray finish();

private:
    void open();
    zip *m_zip = nullptr;
    zip_source *m_buffer = nullptr; // the target of an archive in memory
    QString m_path;
    Access m_access = Access::Default;
    std::vector<QByteArray> m_data; // entry data must live until finish()
    Progress m_progress;
    int m_entries = 0;
    std::vector<qint64> m_weights; // per entry: its bytes, for the progress
    std::vector<qint64> m_before;  // per entry: the bytes of the entries before it
    int m_lastPercent = -1;
    static void reportProgress(zip *archive, double done, void *state);
    void reportFraction(double fraction);
    struct FileSource;
};

// Reads an archive in memory or on disk.
class Reader
{
public:
    static Reader fromMemory(const QByteArray &archive);
    static Reader fromFile(const QString &archivePath);
    Reader(Reader &&other) noexcept;
    Reader &operator=(Reader &&other) noexcept;
    ~Reader();

    const QList<EntryInfo> &entries() const { return m_entries; }
    bool contains(const QString &name) const { return m_index.contains(name); }

    // The entry's bytes; Failure when there is no such entry or its data is damaged.
    QByteArray read(const QString &name) const;
    // The same, holding at most `limit` bytes: an entry that claims or turns out
    // to be larger raises TooLarge as soon as that is known (before unpacking,
    // when its stated size says so; otherwise once `limit` is passed).
    QByteArray read(const QString &name, qint64 limit) const;
    QList<Entry> readAll() const;

    // Reads every entry without keeping it; Failure at the first damaged one.
    // Lets a caller make sure of an archive before it destroys what the archive
    // is meant to replace.
    void verify(const Progress &progress = {}) const;

    // Extracts every entry below `folder` (created when missing), replacing
    // files of the same name and creating folders. Every name is checked first:
    // when any entry would land outside the folder (an absolute name, a drive
    // letter, a ".." step, with "/" or "\" between steps), or a file entry has
    // the name of a folder other entries lie in, the extraction is refused
    // with a Failure before anything is written. A folder is never replaced
    // by a file. A failure to write (a full disk) is a WriteFailed. An entry that cannot
    // be read or written stops the extraction with a Failure and undoes it:
    // the files it wrote are removed, the files it replaced come back, and the
    // folders it made are removed again, so the folder is left as it was.
    //
    // With Sync::EachFile every file is written beside its target and flushed
    // to the disk before it takes its place. Sync::ByCaller writes the files
    // in place without flushing each: for a folder of its own that the caller
    // flushes once as a whole (thousands of single flushes cost far more).
    enum class Sync { EachFile, ByCaller };
    void extractTo(const QString &folder, const Progress &progress = {}, Sync sync = Sync::EachFile) const;

private:
    Reader() = default;
    void load();
    QByteArray readIndex(qint64 index, qint64 limit) const;
    zip *m_zip = nullptr;
    QByteArray m_bytes; // the archive in memory, when it came from memory
    QString m_label;    // for messages
    QList<EntryInfo> m_entries;
    QHash<QString, qint64> m_index; // name -> libzip index
};

// Shortcuts for archives in memory.
QByteArray zipToMemory(const QList<Entry> &entries);
QList<EntryInfo> listEntries(const QByteArray &archive);
QByteArray readEntry(const QByteArray &archive, const QString &name);
QByteArray readEntry(const QByteArray &archive, const QString &name, qint64 limit);
QList<Entry> readAllEntries(const QByteArray &archive);
void extractTo(const QByteArray &archive, const QString &folder);
void extractFileTo(const QString &archivePath, const QString &folder, const Progress &progress = {});

// The name as a relative path with "/" between its steps ("a/./b" gives "a/b"),
// or an empty string when the name is unsafe to extract: empty, absolute, with a
// drive letter or with a ".." step ("\" counts as "/").
QString safeRelativePath(const QString &name);

} // namespace platform::Zip
