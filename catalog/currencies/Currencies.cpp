/*
 * Reads and writes rows of the currency table for the currencies window. Names pass through
 * nameForColumn, which cuts them to the width the shop's table definitions give currency.name.
 * Rates go into storage at four decimals and come back at four, and division is stored as 1 or 0.
 * addCurrency takes its position from the currency_pos counter inside the same transaction as its
 * insert.
 */
#include "catalog/currencies/Currencies.h"

#include "core/shopdb/Counters.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "core/sql/TableDef.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The name as the column holds it: longer texts are cut to the column's width.
QString nameForColumn(const QString &name)
{
    const core::db::ColumnDef *column = core::db::findShopTable(u"currency")->column(u"name");
    // A name no longer than the column's size is kept as it is.
    return name.left(column->size);
}

} // namespace

QString currencyListSql()
{
    return u"SELECT * FROM Currency ORDER BY pos"_s;
}

core::Money currencyRateOf(const QString &text)
{
    // A text that does not parse becomes a zero Money before rounding, so "abc" gives 0.
    return core::Money::parseLocale(text).value_or(core::Money()).roundedTo(4);
}

qint64 addCurrency(const QSqlDatabase &db, const CurrencyFields &fields)
{
    core::db::Transaction transaction(db);
    // The position and the new row are committed together by the transaction opened just above.
    const int pos = core::db::nextCounter(db, u"currency_pos"_s);
    QSqlQuery insert = core::db::runSql(
        db, u"INSERT INTO currency (name, multiplex, division, pos) VALUES (?, ?, ?, ?)"_s,
        {nameForColumn(fields.name), fields.multiplex.toStorage(4), fields.division ? 1 : 0, pos});
    // The id is read from the insert before the commit.
    const qint64 id = insert.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

void writeCurrency(const QSqlDatabase &db, qint64 id, const CurrencyFields &fields)
{
    core::db::runSql(
        db, u"UPDATE currency SET name = ?, multiplex = ?, division = ? WHERE id = ?"_s,
        {nameForColumn(fields.name), fields.multiplex.toStorage(4), fields.division ? 1 : 0, id});
}

std::optional<CurrencyFields> readCurrency(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT name, multiplex, division FROM currency WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    CurrencyFields fields;
    fields.name = query.value(0).toString();
    fields.multiplex = core::Money::fromStorage(query.value(1).toDouble(), 4);
    fields.division = query.value(2).toInt() != 0;
    return fields;
}

void deleteCurrencies(const QSqlDatabase &db, const QList<qint64> &ids)
{
    core::db::Transaction transaction(db);
    const QString sql = u"DELETE FROM currency WHERE id = ?"_s;
    // One statement is prepared and bound again for each id; an empty list commits an empty
    // transaction.
    QSqlQuery remove = core::db::prepare(db, sql);
    for (qint64 id : ids) {
        remove.bindValue(0, id);
        core::db::execPrepared(remove);
    }
    transaction.commit();
}

QString currencyNote()
{
    return u"В валютах задаются цены товаров, а также добавочные суммы параметров, скидок и подобных им "
           u"записей. На сайте все цены приводятся к базовой валюте магазина.\n\n"
           u"Курс каждой валюты указывается относительно базовой валюты, название которой задается в общих "
           u"настройках магазина. Поэтому валюта с курсом 1,0 и есть базовая валюта.\n\n"
           u"Чтобы показывать цены на сайте сразу в нескольких валютах, используйте способы оплаты."_s;
}

} // namespace catalog
