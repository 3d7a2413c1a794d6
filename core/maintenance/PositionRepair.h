#pragma once

#include "core/base/OperationLog.h"
#include "platform/Progress.h"

#include <QLatin1String>
#include <QSqlDatabase>
#include <QString>

#include <span>

// Repair of repeated positions. Ordered lists take each new row's `pos` from a
// counter of the `values` table, so positions are unique within a table; rows
// copied, imported or restored by hand can repeat them, and then the lists
// cannot move rows reliably.
namespace core::maintenance {

// One table whose positions are repaired, with the counter that numbers it and
// the key columns that identify a row (joined by ",").
struct PositionTable
{
    QLatin1String counter;
    QLatin1String keys;
    QLatin1String table;
};

// The 21 tables, in the order they are repaired.
std::span<const PositionTable> positionRepairList();

// Walks the table in position order (an empty position reads as 0, the walk
// starts from 0, rows of equal position in the order they were stored) and gives
// every row whose position equals the one before it a new position from the
// counter, in walk order, so the first row of each position keeps it and rows
// at 0 or empty at the head are all renumbered. New positions start above both
// the counter and the table's highest position, so a counter that fell behind
// never hands out a position that is already taken; the counter ends at the
// last position handed out (it does not move when nothing repeats). One
// statement finds the repeats and one renumbers them; no row is visited
// individually.
//
// Writes "+ SQL: SELECT <keys>, pos FROM <table> ORDER BY pos", the walk that
// finds the repeats as the log has always named it. The table's renumbering and
// its counter are one transaction (a savepoint inside the caller's): on failure
// nothing of the table changes, the abort line and the error text go to the
// log and platform::Failure is thrown (also when the counter row is missing).
// Returns the number of renumbered rows.
int RepairPositions(const QSqlDatabase &db, const QString &counter, const QString &keys, const QString &table,
                    LogSink &log);

// Clears the log, writes "== Autocorrect field "pos" in table records ==" and
// repairs every table of the list in its order (tables missing from the database
// are skipped). A table whose repair fails keeps its positions and the next
// table follows, so one damaged list does not hold back the others; after the
// last table platform::Failure is thrown when any table failed (the log then
// holds each failed table's abort line and error).
void repairAllPositions(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress = {});

} // namespace core::maintenance
