#pragma once

// The backup of the data only the storefront holds (orders, reviews,
// customers, subscribers, polls, partners and statistics) and its restore.
// No widgets: the two windows drive these and show their progress.
//
// The backup file is a zip archive with one entry, "Data.xml" (UTF-8 with a
// declaration): the root "KORVEXSHOP" with the program's "Version", one
// "TABLE name=..." per table read and under it the storefront's "PART"
// elements (attributes "start" and "how", one child per row) as they came.
//
// Both directions keep one chunk in memory: the backup streams each "PART"
// to a temporary file, the restore reads the file one "PART" at a time and
// sends it as the storefront takes its documents (Windows-1251, no
// declaration), its text cut from the file as it stands.
// Once "LOCK_SHOP" succeeded, "UNLOCK_SHOP" goes out on every way out.

#include "platform/Failure.h"
#include "platform/Progress.h"
#include "publishing/ServerLock.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QTemporaryDir;
class QTemporaryFile;

namespace publishing::server {

inline constexpr QStringView kBackupScript = u"/admin/backup.php";
inline constexpr int kDefaultChunkRows = 1125;

// One group of server tables: its check box, caption, gauge and label, and
// its tables in the order they are read.
struct BackupGroup
{
    QString box;
    QString caption;
    QString gauge;
    QString label;
    QStringList tables;
};

// The eight groups (thirty tables), in the order they are processed.
const std::vector<BackupGroup> &backupGroups();
// The group of a server table, -1 for none of the thirty.
int groupOfTable(const QString &table);

// The rows per "GET_TABLE_DATA" from [DataTransfer] DoRecord: anything but a
// positive whole number gives the default.
int chunkRows(const QString &doRecord);

// "Server_2024_03_05.zip".
QString backupFileName(const QDate &date);

struct TableSize
{
    qint64 rows = 0;
    qint64 bytes = 0;
};
using TableSizes = QHash<QString, TableSize>;

// The "GET_TABLES_INFO" reply: the thirty tables the storefront listed.
// Throws platform::Failure when the reply is no such document.
TableSizes parseTablesInfo(const QByteArray &reply);
// Per group: the sums of its tables.
std::vector<TableSize> groupTotals(const TableSizes &sizes);
// "2500 поз., 1 536,00 кб" in the locale's separators.
QString sizeLabel(const TableSize &total, const QLocale &locale = QLocale());

// The progress of a backup or a restore, one callback per group, indexed as
// backupGroups(): after each chunk or part, its group's callback is told the
// rows of that group done so far in this run of the group's rows. A false
// answer stops the run there (the shop is unlocked); a missing or empty
// callback listens to nothing.
using GroupProgress = std::vector<platform::Progress>;

class ServerBackup
{
public:
    ServerBackup(core::channel::SendRequest send, int chunkRows);
    ~ServerBackup();

    // Asks for the sizes. False when the request failed (the channel told the
    // user); platform::Failure for an unreadable reply.
    bool askSizes(TableSizes &sizes);

    // Locks the shop, asks for the sizes again (rows written before the lock
    // belong in the backup), reads the tables of the chosen groups into a
    // temporary "Data.xml" and unlocks. False when a request failed;
    // platform::Failure for an unreadable reply or a disk error; also false
    // when a group's progress asked to stop. `sizes` is what the run read.
    bool run(const std::vector<bool> &chosenGroups, TableSizes &sizes, const QString &version,
             const GroupProgress &progress = {});

    // Writes the archive of the last complete run, and reads it back as the
    // restore reads it before it takes the place of `zipPath`; throws
    // platform::Failure (nothing replaced) when it cannot be read back.
    void writeArchive(const QString &zipPath, const platform::Progress &progress = {}) const;

private:
    // Reads one table of a group, adding its rows to `groupDone` (of
    // `groupTotal`) for the group's progress; false when a request failed or
    // the progress asked to stop.
    bool readTable(const QString &table, qint64 rows, QIODevice &out, const platform::Progress &progress,
                   qint64 &groupDone, qint64 groupTotal);

    core::channel::SendRequest m_send;
    int m_chunk;
    std::unique_ptr<QTemporaryFile> m_data;
    QString m_version;
};

// A backup file read and checked whole: its version and tables.
class BackupFile
{
public:
    struct Table
    {
        QString name;
        qint64 rows = 0;
    };
    // Where a "PART" stands in the file, from its start tag to its end tag,
    // so that the restore cuts it without reading the file once more.
    struct Part
    {
        qint64 from = 0;
        qint64 length = 0;
        qint64 start = 0;
        qint64 how = 0;
    };

    // Reads and checks the archive: zip, "Data.xml", XML, root, a whole-number
    // "start" and "how" in every "PART", no entity reference in a part but
    // XML's own and numeric ones (a part goes out as it stands, and the
    // storefront defines no other), the version. Throws BadBackup (the
    // archive is unreadable) or WrongVersion (another version's form).
    explicit BackupFile(const QString &zipPath, const QString &programVersion,
                        const platform::Progress &progress = {});
    ~BackupFile();

    const QString &version() const { return m_version; }
    const std::vector<Table> &tables() const { return m_tables; }
    // Per group: whether the file holds any of its tables, and their rows.
    std::vector<qint64> groupRows() const;
    std::vector<bool> groupsPresent() const;

    // Locks the shop and sends every "PART" of the tables of the chosen groups,
    // in file order, one request each, then unlocks. True only when every
    // part was sent (false too when a group's progress asked to stop).
    bool restore(const core::channel::SendRequest &send, const std::vector<bool> &chosenGroups,
                 const QString &programVersion, const GroupProgress &progress = {}) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_xmlPath; // "Data.xml" as UTF-8
    QString m_version;
    std::vector<Table> m_tables;
    std::vector<std::vector<Part>> m_parts; // per table, as m_tables
};

// The archive cannot be read as a backup.
class BadBackup : public platform::Failure
{
public:
    BadBackup();
};
inline constexpr QStringView kBadBackupText = u"Архив неверного формата или не может быть прочитан!";

// A backup of another version's form: nothing may be sent.
class WrongVersion : public platform::Failure
{
public:
    using platform::Failure::Failure;
};
inline constexpr QStringView kOldFormatText =
    u"Данные не могут быть восстановлены, так как имеют устаревший формат!";

} // namespace publishing::server
