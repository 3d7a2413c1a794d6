#pragma once

// Keeping the storefront's site folder in step with the shop's "Files" folder.
// The plan is worked out from data alone (the server's list, the local listing,
// the options) and only then turned into zip packages, so every rule can be
// checked without a server or a disk.
//
// Time stamps are the local wall-clock time of the file's last write as seconds
// since 1970-01-01 00:00, rounded to the second: what the storefront's list holds
// and what the list kept in "LocalFileList.tmp" records for files sent.

#include "platform/Progress.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace publishing::upload {

struct ServerFile
{
    QString name;
    qint64 stamp = 0;
    bool operator==(const ServerFile &) const = default;
};

struct LocalFile
{
    QString name;
    qint64 size = 0;
    qint64 stamp = 0;
};

// The stamp of a last-write time (see above).
qint64 localStamp(const QDateTime &lastWrite);

// One "name=stamp" line; platform::Failure when the stamp is not a whole number.
ServerFile parseServerLine(const QString &line);
QStringList serverLines(const QList<ServerFile> &files);

// Whether a name from the server could mean a file of the shop's "Files" folder:
// no "/", "\", drive, "." or "..", not empty. Other names never match a local
// file, whatever the folder holds.
bool isPlainFileName(const QString &name);

// The ordinary files directly in the folder (no sub-folders, no links, no
// staging files "*.part" of a run not yet finished), in name order with letter
// case ignored. Hidden files are listed and sent like the
// others: a file that is listed but never sent would keep its server copy,
// however old, for ever.
QList<LocalFile> readLocalListing(const QString &filesDir);

// "GET_DIR_FILES" asks for the server's list 500 names at a time.
class ServerListFetch
{
public:
    static constexpr int kPage = 500;

    // The request's values: first file wanted (from 1), ";" and "500".
    QString nextRequestValues() const;
    // Takes one reply value; false once the listing has ended (an empty value).
    // platform::Failure on a line whose stamp is no whole number, or a listing
    // that never ends: a name given again exactly (a server ignoring the start
    // repeats its pages) or more names or name bytes than a site folder holds.
    // Names that differ only in letter case are different server files.
    bool addReply(const QString &value);
    const QList<ServerFile> &files() const { return m_files; }
    int requests() const { return m_requests; }

private:
    QList<ServerFile> m_files;
    QSet<QString> m_seen; // the names exactly as given
    qint64 m_bytes = 0;   // the text of the names so far
    int m_requests = 0;
};

struct FilePlan
{
    // Package n + 1 ("Files" + (n + 1) + ".zip") holds the local files of
    // packages[n], in order. Empty packages never appear.
    QList<QStringList> packages;
    // The server files to delete ("KILL_FILES"), in list order.
    QStringList removals;

    // The server's list once the removals are done and the packages with the
    // given numbers (from 1) were unpacked: a file of a package not sent keeps
    // its old entry (or none, when the server never had it).
    QList<ServerFile> serverListAfter(const QSet<int> &sentPackages) const;
    QList<ServerFile> serverListWhenAllSent() const;

    // "a.jpg;b.jpg;": the removal list as sent (the channel encodes and zips it).
    QString removalText() const;

    struct Entry
    {
        ServerFile file;
        int package = 0; // 0: not packed in this run, otherwise its package number
        std::optional<ServerFile> previous;
    };
    std::vector<Entry> entries;
};

// The plan for one run:
// - nothing at all when the local listing is empty (not even removals);
// - each server name the folder lacks is removed on the server (and from the
//   list) when filesRemove is set, and otherwise left alone;
// - a local file whose server stamp differs by less than 10 seconds either way
//   is up to date; every other local file is packed and its entry
//   takes its local stamp;
// - a package is closed after the file that takes it past packSizeKb * 1024
//   bytes, unless that file is the last one.
// Names match with letter case ignored.
FilePlan planFiles(const QList<ServerFile> &server, const QList<LocalFile> &local, int packSizeKb,
                   bool filesRemove);

// "Files" + number + ".zip".
QString filePackageName(int number);

// Writes the plan's packages into tempDir from filesDir: deflate, files at the
// top level, each entry with its file's own time. Returns the paths written.
// `progress` is told the files packed so far of all packages' files, at the
// start and after each package.
QStringList writeFilePackages(const FilePlan &plan, const QString &filesDir, const QString &tempDir,
                              const platform::Progress &progress = {});

struct FilePackage
{
    int number = 0;
    QString path;
};
// The packages in the folder ("Files" + digits + ".zip") in name order, as they
// are sent: Files1.zip, Files10.zip, Files2.zip.
QList<FilePackage> listFilePackages(const QString &tempDir);

// "LocalFileList.tmp": the list as UTF-8 lines, replaced atomically.
void saveServerList(const QString &path, const QList<ServerFile> &files);
// An empty list when the file does not exist; platform::Failure on a bad line.
QList<ServerFile> loadServerList(const QString &path);

} // namespace publishing::upload
