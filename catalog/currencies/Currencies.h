#pragma once

// The currencies prices and additional sums are given in (table `currency`,
// an ordered list by `pos`): reading, adding, changing and deleting rows, and
// the texts of the currencies window.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace catalog {

struct CurrencyFields
{
    QString name;          // cut to the column's 20 characters when stored
    core::Money multiplex; // the rate against the base currency, four decimals
    bool division = false; // divide by the rate instead of multiplying
};

// The grid's statement "SELECT * FROM Currency ORDER BY pos", key `id`.
QString currencyListSql();

// A rate as typed in the Russian form, at four decimals; a text that is no
// number counts as 0 ("abc" is 0, "1,23456" is 1.2346).
core::Money currencyRateOf(const QString &text);

// Adds the currency at the end of the list (its position from the counter
// "currency_pos"); returns its id.
qint64 addCurrency(const QSqlDatabase &db, const CurrencyFields &fields);
void writeCurrency(const QSqlDatabase &db, qint64 id, const CurrencyFields &fields);
std::optional<CurrencyFields> readCurrency(const QSqlDatabase &db, qint64 id);
// Deletes the rows in one transaction. Rows elsewhere keep naming them.
void deleteCurrencies(const QSqlDatabase &db, const QList<qint64> &ids);

// The note "Памятка" of the currencies window.
QString currencyNote();

} // namespace catalog
