#pragma once

// What the main window and its start-up window read from the open shop's
// database, kept out of the window code.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace core {

// The `key_value` of a `shop_values` row; empty when the row is missing.
// Throws platform::Failure on an SQL error.
QString readShopValue(const QSqlDatabase &db, const QString &key);

// True when a row of the table can be read (the table is there and not damaged).
bool tableReadable(const QSqlDatabase &db, const QString &table);

// The goods of one section in placement order, for the goods grid: the columns
// id, code, name, price, how (stock) and meas, in this order. The query is
// executed and fetches its rows on demand. Throws platform::Failure on an SQL
// error.
// The statement of selectSectionGoods, the section id bound to its one parameter.
QString sectionGoodsSql();
QSqlQuery selectSectionGoods(const QSqlDatabase &db, int topicId);

} // namespace core
