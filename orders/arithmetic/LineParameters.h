#pragma once

// The parameter values of a basket line and the prices they give: the base
// parameter's value (a separate article, whose personal row of the goods has
// its own price, code, status and tariff units) and the values of modifier
// parameters (each adds a percentage of the base price and a sum, or the
// personal row's price). The stored form of the modifier choices is the
// "I"-joined list of value ids ("12I15").

#include "core/base/Money.h"
#include "orders/arithmetic/Conversion.h"
#include "orders/arithmetic/LineFigures.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders {

// A `param_value` row with its parameter and the goods' personal row for it.
struct ParamValueTerms
{
    qint64 paramId = 0;
    bool paramExists = false; // the `param` row is there
    QString paramName;
    QString valueName;
    core::Money proc;
    core::Money suma; // in the currency suma_curr_id
    qint64 sumaCurrencyId = 0;
    core::Money tax;
    struct Personal
    {
        core::Money price; // in the currency price_curr_id
        qint64 priceCurrencyId = 0;
        QString code;
        int status = 0;
        core::Money tax;
        qint64 how = 0;
    };
    std::optional<Personal> personal; // `store_add` of the goods and the value
};

// The rows of these value ids, keyed by value id, read in one statement; ids
// without a `param_value` row are absent. Throws platform::Failure.
QHash<qint64, ParamValueTerms> readParamValueTerms(const QSqlDatabase &db, qint64 storeId,
                                                   const QList<qint64> &valueIds);
// The value ids a ModifyCode names (its whole-number pieces).
QList<qint64> modifyCodeValueIds(const QString &modifyCode);

// One line of the modifier choices: a parameter and its chosen value. A piece
// of the ModifyCode whose value has no row gives an empty line (both 0), which
// the price steps skip.
struct ModifierLine
{
    qint64 paramId = 0;
    qint64 valueId = 0;

    bool isEmpty() const { return valueId == 0; }
    friend bool operator==(const ModifierLine &, const ModifierLine &) = default;
};

// The line as the hidden list shows it: "3=12"; empty for an empty line.
QString modifierLineText(const ModifierLine &line);

// "12I15" with the rows of the values 12 and 15: their (parameter, value) lines.
QList<ModifierLine> modifierLinesOf(const QString &modifyCode, const QHash<qint64, ParamValueTerms> &values);
// The choices as stored: the value ids above 0 in list order, joined by "I".
QString modifyCodeOf(const QList<ModifierLine> &lines);
// The list after choosing a modifier value: it replaces the line of the same
// parameter, or is appended.
QList<ModifierLine> withModifier(QList<ModifierLine> lines, qint64 paramId, qint64 valueId);

// The prices of a line rebuilt from scratch after a parameter value was chosen.
struct RebuiltLinePrices
{
    QString paramText;  // MParam: "name: value; " per value found
    core::Money price;    // EPrice
    core::Money newPrice; // ENewPrice; the discount follows (DiscountFollowsNewPrice)
    core::Money tax;      // ETax
    std::optional<QString> code; // from the base value's personal row
    std::optional<int> status;   // from the base value's personal row
};

// From the goods row (all 0 when missing): base price F, sale price S, the
// goods' discount percent d = 100 - S x 100 / F at two decimals. The base value
// sets F from its personal row, or raises F by its percent and sum; the
// selling part is then F less d percent. Each modifier adds its personal price,
// or its percent of F (after the base step) plus its sum; the selling price
// gets the modifiers less d percent. Missing rows add nothing.
RebuiltLinePrices rebuildLinePrices(const std::optional<GoodsPriceRow> &goods, qint64 baseValueId,
                                    const QList<ModifierLine> &modifiers,
                                    const QHash<qint64, ParamValueTerms> &values,
                                    const CurrencyConversion &convert);

// "Очистить": the line back to the goods row without parameter values.
struct ClearedLinePrices
{
    std::optional<QString> code; // when the goods row exists
    std::optional<int> status;
    core::Money tax;
    core::Money price;
    core::Money newPrice; // the sale price when above 0, else the base price; the discount follows
};
ClearedLinePrices clearedLinePrices(const std::optional<GoodsPriceRow> &goods, const CurrencyConversion &convert);

} // namespace orders
