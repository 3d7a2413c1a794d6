#pragma once

// What the checkout rules' windows (delivery variants, payment methods,
// additional services, order-sum discounts) share: the currency list of their
// lookups and the texts they show. Typed amounts are read by typedFigure
// (orders/arithmetic/TypedFigures.h), as in the order editor.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace orders {

struct CurrencyChoice
{
    qint64 id = 0;
    QString name;
};

// The shop's currencies by `pos`. Throws platform::Failure on an SQL error.
QList<CurrencyChoice> currencyChoices(const QSqlDatabase &db);

// A stored amount as an edit shows it: "12,50" (NULL shows as zero).
QString amountText(const QVariant &stored, int decimals);

// A stored rate as a grid shows it: "###,###,###,##0.0000" in the Russian
// form ("1 234,5678").
QString rateGridText(const QVariant &stored);

// The ids as a JSON array, for "IN (SELECT value FROM json_each(?))".
QString idJsonArray(const QList<qint64> &ids);

} // namespace orders
