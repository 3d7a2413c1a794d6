#pragma once

// The parameters of one goods (`store_param`) and its personal values of
// each parameter value (`store_add`): a variant's price, code, stock, tax and
// status, or a price modifier's additional sum and tax. Every change is
// written at once; a change of several rows is one transaction.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

// True when the goods offers the parameter.
bool parameterAssigned(const QSqlDatabase &db, qint64 goodsId, qint64 paramId);
void assignParameter(const QSqlDatabase &db, qint64 goodsId, qint64 paramId);
// Takes the parameter away; the goods' personal values stay, so assigning it
// again shows them again.
void resetParameter(const QSqlDatabase &db, qint64 goodsId, qint64 paramId);

// `phis_type` of the parameter: below 1 its values are separate articles
// (code and stock of their own), 1 and above they modify the price.
int parameterKind(const QSqlDatabase &db, qint64 paramId);

struct PersonalRow
{
    qint64 valueId = 0;
    QString name;
    core::Money proc, suma, paramTax; // the value's defaults
    bool personal = false;            // the goods has its own row for the value
    core::Money price;
    QString code;
    int status = 0;
    qint64 how = 0;
    core::Money tax;
    qint64 priceCurrId = 0;
};

// The parameter's values in list order with the goods' personal rows.
QList<PersonalRow> personalValues(const QSqlDatabase &db, qint64 goodsId, qint64 paramId);

// The value grid's statement: the value's `id`, `name`, `proc`, `suma`,
// `param_tax`, and of the goods' personal row `store_id` (NULL without one),
// `price`, `code`, `status`, `how`, `store_tax`, `price_curr_id`; bound:
// goods id, parameter id.
QString personalValuesSql();

// The personal panel as typed.
struct PersonalForm
{
    QString price;
    QString priceLabel; // "Новая цена" or "Добавочная сумма", named by its message
    QString tax;
    QString taxLabel; // "Новая такса" or "Добавочная такса"
    QString code;
    QString how;
    qint64 priceCurrId = 0;
    int status = 0;
};

// A personal money box: a number in the Russian form, a sign allowed; empty
// is 0; nullopt for anything else.
std::optional<core::Money> parsePersonalMoney(const QString &text);

// Writes the panel into the goods' personal rows of `valueIds` (the selected
// values, or with `toAll` every value of the list), making the rows that are
// missing, in one transaction. The code is written only where it cannot
// repeat: with `toAll` only an empty code (emptying every code), otherwise
// when one row is written or the code is empty. The currency is written with
// `toAll` only when the shop has currencies. A non-empty code is checked
// first against every code of the shop except the row it is written to (the
// current value's own row, `currentValueId`, when it is written nowhere).
// Returns the message that refused the write (nothing written), empty when written.
QString writePersonalValues(const QSqlDatabase &db, qint64 goodsId, qint64 currentValueId,
                            const QList<qint64> &valueIds, bool toAll, bool hasCurrencies,
                            const PersonalForm &form);

// Deletes the goods' personal rows of the values, in one transaction.
void resetPersonalValues(const QSqlDatabase &db, qint64 goodsId, const QList<qint64> &valueIds);

// The questions of the page.
QString assignParameterFirstQuestion(); // "В начале необходимо назначить параметр товару. Назначить его?"
QString resetAllValuesQuestion();       // "Действительно сбросить данные для всех значений?"

} // namespace catalog
