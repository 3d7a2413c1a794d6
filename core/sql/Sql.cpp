#include "core/sql/Sql.h"

#include "platform/Failure.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace core::db {

void throwSqlError(const QSqlError &error, const QString &sql)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    throw platform::Failure(u"Ошибка базы данных магазина: %1\n%2"_s.arg(text, sql));
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throwSqlError(query.lastError(), sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throwSqlError(query.lastError(), sql);
    return query;
}

void execPrepared(QSqlQuery &query)
{
    if (!query.exec())
        throwSqlError(query.lastError(), query.lastQuery());
}

} // namespace core::db
