#pragma once

// Turning the uploaded tables into instructions: every row in full mode, the
// differences from the snapshots in update mode. Each table and its snapshot are
// read once, both in key order, and merged; columns are paired by name and
// compared as the texts the storefront receives, so a value that reads
// differently but is sent the same (12.50 and 12.5, an empty date and
// 1899-12-30) is no change. Keys are compared as SQLite ordered them (numbers by
// value, text by its UTF-8 bytes, letter case counting).

#include "platform/Failure.h"
#include "platform/Progress.h"
#include "publishing/upload/Packets.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace publishing::upload {

enum class LoadType { Full = 0, Update = 1 };

// A shop table that cannot be read. The message is the one the user sees; the
// run is aborted.
class DamagedTable : public platform::Failure
{
public:
    DamagedTable(const QString &table, const QString &databaseFile);
    const QString &table() const { return m_table; }

private:
    QString m_table;
};

using InstructionSink = std::function<void(const Instruction &)>;
// The sum of the tables' row counts: the gauge's maximum.
qint64 countRows(const QSqlDatabase &db, const std::vector<const core::db::TableDef *> &tables);

struct DetectionResult
{
    QStringList sentWhole; // tables sent whole in update mode (their snapshot was re-created)
};

// Writes the instructions of the tables, in order, into `sink`. Full mode: for
// each table "Clear", "DropIndx", an "Insert" per row, "CreateIndx". Update mode:
// per row an "Insert" (key not in the snapshot) or an "Update" of the differing
// columns, then a "Delete" per snapshot row whose key the table lacks; a table
// whose snapshot had to be re-created (see Snapshots.h) is sent as in full mode.
// The snapshots must be attached (attachSnapshots); `allStale` makes every
// snapshot count as re-created (its file was replaced). Throws DamagedTable when
// a shop table cannot be read (the instructions of the tables before it have
// been written), platform::Failure on other database errors. `progress` is
// told the table rows read of all the tables' rows (countRows), at the start,
// after every row and at the end; the detection runs to its end.
DetectionResult detectChanges(const QSqlDatabase &db, const QString &databaseFile,
                              const std::vector<const core::db::TableDef *> &tables, LoadType loadType,
                              bool allStale, const InstructionSink &sink,
                              const platform::Progress &progress = {});

struct MakeDataResult
{
    int packets = 0;
    qint64 rowInstructions = 0;
    QStringList sentWhole;
};

// Building the packets: every file of shopDir/Temp is deleted, the snapshots are
// attached and made to match their tables, the instructions of the uploaded
// tables are written as packets "Data0000001.zip", ... into Temp. Throws as
// detectChanges; on DamagedTable the open packet is not written.
MakeDataResult makeDataPackets(const QSqlDatabase &db, const QString &shopDir, LoadType loadType,
                               int doRecord, const platform::Progress &progress = {});

// After "DO_INSTRUCTIONS" acknowledged the packet file: its instructions go into
// the snapshots (one transaction), and only then is the file deleted, so a crash
// in between leaves the file and the next run reloads in full.
void acknowledgePacket(const QSqlDatabase &db, const QString &packetPath);

} // namespace publishing::upload
