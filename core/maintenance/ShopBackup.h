#pragma once

// The local backup of a shop folder: one zip archive of the shop's files and a
// consistent snapshot of its database, taken while the shop stays open.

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

// What goes into the archive, as names relative to the shop folder, in the
// order they are added: the files directly in the shop folder; "FR",
// "Templates" and "XLReport" with their sub-folders; the files directly in
// "Tables" but the database itself, the "z_" snapshot tables and SQLite's
// journals; and for WithFiles the files directly in "Files". "Temp" and
// "AgentTables" are never taken.
QStringList backupFileNames(const QString &shopDir, BackupKind kind);

// The database's entry in the archive.
inline constexpr QStringView kBackupDatabaseEntry = u"Tables/shop.db";

// Writes the archive to `archivePath`. The database goes in as a snapshot
// taken through `db` (the shop's open connection) with SQLite's online backup,
// and the archived "Shop.ini" holds [System] "Status" = "Logout" while the live
// file is left as it is. `progress` gets 0..100 and moves while large entries
// are written. Throws platform::Failure; a failed backup leaves no archive (an
// existing file of that name is kept as it was).
void makeShopBackup(const QSqlDatabase &db, const QString &shopDir, const QString &archivePath, BackupKind kind,
                    const platform::Zip::Progress &progress = {});

} // namespace core::maintenance
