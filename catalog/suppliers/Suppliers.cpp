/*
 * Stores and edits the supplier rows of the `provider` table. Inserts and updates pass the four
 * texts through columnTexts, which cuts each to the width the table definition gives its column.
 * An add takes the next value of the `provider_pos` counter, so the new supplier sorts last in
 * providerListSql's order.
 */
#include "catalog/suppliers/Suppliers.h"

#include "core/shopdb/Counters.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "core/sql/TableDef.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The texts in the order name, manager, phone, e-mail, each cut to its column.
QVariantList columnTexts(const ProviderFields &fields)
{
    // The column widths come from the shop's definition of `provider`; left() truncates longer
    // texts to that width.
    const core::db::TableDef *table = core::db::findShopTable(u"provider");
    const auto cut = [table](QStringView column, const QString &text) -> QVariant {
        return text.left(table->column(column)->size);
    };
    return {cut(u"name", fields.name), cut(u"manager", fields.manager), cut(u"phone", fields.phone),
            cut(u"email", fields.email)};
}

} // namespace

QString providerListSql()
{
    return u"SELECT * FROM provider ORDER BY pos"_s;
}

qint64 addProvider(const QSqlDatabase &db, const ProviderFields &fields)
{
    core::db::Transaction transaction(db);
    QVariantList values = columnTexts(fields);
    // The position is appended after the four texts to fill the fifth placeholder. The counter is
    // taken inside the same transaction as the insert.
    values.append(core::db::nextCounter(db, u"provider_pos"_s));
    QSqlQuery insert = core::db::runSql(
        db, u"INSERT INTO provider (name, manager, phone, email, pos) VALUES (?, ?, ?, ?, ?)"_s, values);
    // The new id is read from the insert before the commit.
    const qint64 id = insert.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

void writeProvider(const QSqlDatabase &db, qint64 id, const ProviderFields &fields)
{
    QVariantList values = columnTexts(fields);
    // The id goes last, to fill the WHERE placeholder.
    values.append(id);
    core::db::runSql(db, u"UPDATE provider SET name = ?, manager = ?, phone = ?, email = ? WHERE id = ?"_s,
                     values);
}

std::optional<ProviderFields> readProvider(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT name, manager, phone, email FROM provider WHERE id = ?"_s, {id});
    // An id with no row gives nullopt rather than empty fields.
    if (!query.next())
        return std::nullopt;
    return ProviderFields{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toString()};
}

void deleteProviders(const QSqlDatabase &db, const QList<qint64> &ids)
{
    core::db::Transaction transaction(db);
    const QString sql = u"DELETE FROM provider WHERE id = ?"_s;
    QSqlQuery remove = core::db::prepare(db, sql);
    for (qint64 id : ids) {
        // Ids without a row delete nothing; all deletions commit together.
        remove.bindValue(0, id);
        core::db::execPrepared(remove);
    }
    transaction.commit();
}

} // namespace catalog
