#pragma once

#include "core/base/OperationLog.h"
#include "platform/Progress.h"

#include <QSqlDatabase>
#include <QStringList>

// The orphan cleanup: the shop database declares no foreign keys, so deleting a
// row (or a tree node with its sub-nodes) leaves the rows that refer to it behind.
// A fixed list of 48 statements removes them in one pass; the order matters (the
// goods that stand in no section any more go before everything that hangs from
// goods, values before the goods' references to them, configuration slots before
// their contents).
//
// A row is an orphan when the row it refers to is missing, or, for references
// into the trees advert, info, param, discount, delivery, payment, client_field,
// news, voting and conf, when that row is a folder. A discount whose buyer
// category is gone is kept with category_id 0. A goods is an orphan when no
// topic_store row places it in a section.
namespace core::maintenance {

// The 48 statements in their order (47 DELETE, 1 UPDATE), in SQLite's SQL. Each
// removes exactly the orphans it names: a reference column that is NULL refers to
// nothing and is left alone where the statement tests that column itself; where a
// statement looks the row up through its owner reference (values of a
// characteristic, delivery tariffs, ...), a row without an owner is an orphan.
QStringList OrphanCleanupSql();

// Runs the statements in order, each in a transaction of its own (a savepoint
// when the caller has one open). Clears the log, writes "== Table data
// optimization ==" and one "+ SQL: " line per statement. A failing statement is
// undone, the abort line and the database's error text are logged, the
// statements after it do not run, and platform::Failure naming the statement is
// thrown; the statements before it stay done.
void runCleanupStatements(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress);

// The cleanup as a service of its own (upload, exports, imports): the statements
// in one transaction, so a failure leaves the shop as it was. Throws
// platform::Failure (the log then holds the failing statement).
void OrphanCleanup(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress = {});

} // namespace core::maintenance
