#pragma once

// The snapshot of every uploaded table: what the storefront holds as far as this
// program knows, so that an update sends only the differences. Snapshots live in
// a second database file in the shop's "Tables" folder, "z_upload.db" (the local
// backup leaves "z_" files out), attached to the shop's connection under the
// schema name "snap"; the snapshot of table T is "z_" + T there, made from T's
// definition with its autoincrement column as a plain integer.
//
// A snapshot records only what the storefront acknowledged: after each packet the
// storefront carried out, the packet's own instructions, with the texts as they
// were sent, are applied to the snapshots in one transaction.

#include "core/sql/TableDef.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace publishing::upload {

// shopDir + "/Tables/z_upload.db".
QString snapshotFile(const QString &shopDir);

// "z_" + the table's name.
QString snapshotTableName(const core::db::TableDef &table);

// The statements that create the snapshot in the attached schema.
QStringList snapshotCreateStatements(const core::db::TableDef &table);

enum class AttachResult {
    Attached,       // the file was readable (or already attached)
    CreatedAnew,    // there was no file: an empty one was made
    ReplacedDamaged // the file could not be read: it was deleted and made anew
};

// Attaches the snapshot file to the connection as "snap" (nothing when it
// already is). A file that is not a readable database is replaced by an empty
// one, whose tables then count as re-created. Throws platform::Failure when the
// file cannot be attached at all.
AttachResult attachSnapshots(const QSqlDatabase &db, const QString &shopDir);
void detachSnapshots(const QSqlDatabase &db);

enum class SnapshotState {
    Ready,    // exists with the table's current columns and key
    Missing,  // did not exist: created empty
    Recreated // its columns or key differed, or it could not be read: created
              // empty, and the storefront's copy of the table is unknown
};

// Makes the table's snapshot exist in the table's current shape (see
// SnapshotState). The snapshots must be attached.
SnapshotState ensureSnapshot(const QSqlDatabase &db, const core::db::TableDef &table);

// Drops and creates the snapshot empty.
void recreateSnapshot(const QSqlDatabase &db, const core::db::TableDef &table);

// Applies a packet that the storefront acknowledged ("DO_INSTRUCTIONS"
// succeeded) to the snapshots, in one transaction: "Clear" empties the
// snapshot, "Insert" adds (or replaces) the row, "Update" sets the columns sent,
// "Delete" removes the row; the others change nothing. `dataXml` is the packet's
// "Data.xml" as sent. Throws platform::Failure (and changes nothing) when the
// packet cannot be read or names a table or column the shop does not have.
void applyAcknowledgedPacket(const QSqlDatabase &db, const QByteArray &dataXml);

// After a successful run: the shop setting `order_set_num` becomes "False" in
// `shop_values` and in its snapshot together, so the next run neither sends it
// again nor records a row the storefront never received.
void clearOrderSetNum(const QSqlDatabase &db);

} // namespace publishing::upload
