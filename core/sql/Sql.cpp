/*
 * Wraps preparing and executing QSqlQuery so that every failure is thrown as SqlFailure, carrying
 * the database's text and the statement. runSql goes through prepare, and execPrepared reports the
 * query's last statement.
 */
#include "core/sql/Sql.h"

#include "core/sql/SqlFailure.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace core::db {

SqlFailure::SqlFailure(QString databaseText, QString sql)
    : platform::Failure(u"Ошибка базы данных магазина: %1\n%2"_s.arg(databaseText, sql)),
      m_databaseText(std::move(databaseText)), m_sql(std::move(sql))
{
}

void throwSqlError(const QString &databaseText, const QString &sql)
{
    throw SqlFailure(databaseText, sql);
}

void throwSqlError(const QSqlError &error, const QString &sql)
{
    // When the driver gave no database text, the error's full text is used instead.
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throwSqlError(text, sql);
}

QSqlQuery prepare(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throwSqlError(query.lastError(), sql);
    return query;
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = prepare(db, sql);
    // addBindValue binds by position, so values must come in the order of the '?' placeholders.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throwSqlError(query.lastError(), sql);
    return query;
}

void execPrepared(QSqlQuery &query)
{
    // lastQuery supplies the prepared statement's text for the message.
    if (!query.exec())
        throwSqlError(query.lastError(), query.lastQuery());
}

} // namespace core::db
