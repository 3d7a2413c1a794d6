#pragma once

// Amounts in another currency brought into the shop's base currency. The
// order arithmetic is given the conversion as a function: Vendbase passes one
// over its `currency` rows (read once when an order is opened), the order desk
// one of its own.

#include "core/base/Money.h"

#include <QHash>
#include <QSqlDatabase>

#include <functional>

namespace orders {

// (currency id, amount) -> the amount in the base currency.
using CurrencyConversion = std::function<core::Money(qint64 currencyId, core::Money amount)>;

// Every amount as it is.
CurrencyConversion identityConversion();

struct CurrencyRate
{
    core::Money multiplex; // four decimals; 0 counts as 1
    bool division = false; // divide by the rate instead of multiplying
};

// The conversion over these rates, worked by core::ConvertAmount (four
// decimals, halves to even); an id without a rate (0, a deleted currency)
// leaves the amount as it is.
CurrencyConversion conversionOver(QHash<qint64, CurrencyRate> rates);

// The conversion over the shop's `currency` rows, read now in one statement.
// Throws platform::Failure on an SQL error.
CurrencyConversion readCurrencyConversion(const QSqlDatabase &db);

} // namespace orders
