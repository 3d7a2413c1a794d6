#pragma once

// The local backup of a shop folder: one zip archive of the shop's files and a
// consistent snapshot of its database, taken while the shop stays open.

#include "platform/Progress.h"
#include "platform/Zip.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace core::maintenance {

enum class BackupKind {
    WithFiles,  // the tables and the generated pictures and pages ("Files")
    TablesOnly, // the tables only
};

// "Local_2010_03_05.zip" for 5 March 2010.
QString proposedBackupName(const QDate &today);
// Where the save dialog proposes the archive: outside the shop folder (the
// user's documents folder, else the folder the shop is in), so that the next
// backup does not take this one in.
QString proposedBackupPath(const QString &shopDir, const QDate &today);

// Whether the file is a shop backup archive (it holds kBackupDatabaseEntry).
bool isShopBackupArchive(const QString &file);

// What goes into the archive, as names relative to the shop folder, in the
// order they are added: the files directly in the shop folder; "FR",
// "Templates" and "XLReport" with their sub-folders; the files directly in
// "Tables" but the database itself, the "z_" snapshot tables and SQLite's
// journals; and for WithFiles the files directly in "Files". "Temp" and
// "AgentTables" are never taken, nor the archive being written
// (`archivePath`) or any earlier backup archive lying in the shop folder.
QStringList backupFileNames(const QString &shopDir, BackupKind kind, const QString &archivePath = {});

// The database's entry in the archive.
inline constexpr QStringView kBackupDatabaseEntry = u"Tables/shop.db";
// The folders a backup's database snapshot is made in, inside the per-user
// "Temp"; one left by a killed backup is removed at the next opening.
inline constexpr QStringView kBackupScratchPrefix = u"backup-";

// Writes the archive to `archivePath`. The database goes in as a snapshot
// taken through `db` (the shop's open connection) with SQLite's online backup,
// and the archived "Shop.ini" holds [System] "Status" = "Logout" while the live
// file is left as it is. `progress` is told done of 100 and moves while large entries
// are written. Throws platform::Failure; a failed backup leaves no archive (an
// existing file of that name is kept as it was). The archive is its owner's
// only (0600), and the database's snapshot is made in the per-user "Temp".
void makeShopBackup(const QSqlDatabase &db, const QString &shopDir, const QString &archivePath,
                    BackupKind kind, const platform::Progress &progress = {});

} // namespace core::maintenance
