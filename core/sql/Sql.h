#pragma once

// Running statements on a connection with errors turned into platform::Failure,
// so a failed statement reaches the window that started the operation instead of
// being skipped unnoticed.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlError;

namespace core::db {

// Throws the shop's SQL failure: platform::Failure with the database's message
// and the statement.
[[noreturn]] void throwSqlError(const QSqlError &error, const QString &sql);
[[noreturn]] void throwSqlError(const QString &databaseText, const QString &sql);

// Prepares sql for binding and running with execPrepared (forward only: rows are
// read once, front to back). Throws the SQL failure when the database refuses
// the statement. Prepare once, run for each row.
QSqlQuery prepare(const QSqlDatabase &db, const QString &sql);

// Prepares sql, binds the values in order to its '?' placeholders, executes it and
// returns the query (positioned before the first row of a SELECT). Throws
// the SQL failure when preparing or executing fails.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Executes an already prepared and bound query; throws the SQL failure on error.
void execPrepared(QSqlQuery &query);

} // namespace core::db
