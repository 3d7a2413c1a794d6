/*
 * Turns the "I"-joined modifier code into value ids, reads those values with their parameter rows
 * and the goods' personal rows in one query, and rebuilds a line's prices from them. The usual
 * path is as follows: modifyCodeValueIds gives the ids for readParamValueTerms; its hash feeds
 * modifierLinesOf; withModifier changes the list; modifyCodeOf stores it back; and
 * rebuildLinePrices works the prices out from the goods row, the base value and the modifier
 * lines. clearedLinePrices gives the prices without any parameter value. The functions are free
 * and share no state.
 */
#include "orders/arithmetic/LineParameters.h"

#include "core/sql/Sql.h"
#include "orders/arithmetic/TypedFigures.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace orders {

using core::Money;

namespace {

const Money kWholePercent = Money::fromUnits(100);

// amount x percent / 100, each step to four decimals, then to the kopeck.
Money paramPercentOf(Money amount, Money percent)
{
    return ((amount * percent) / 100).roundedToCents();
}

} // namespace

QList<qint64> modifyCodeValueIds(const QString &modifyCode)
{
    QList<qint64> ids;
    // Empty pieces are skipped, so "12II15I" gives 12 and 15, and pieces that do not read as whole
    // numbers are dropped; duplicates stay.
    for (const QString &piece : modifyCode.split(u'I', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QHash<qint64, ParamValueTerms> readParamValueTerms(const QSqlDatabase &db, qint64 storeId,
                                                   const QList<qint64> &valueIds)
{
    QHash<qint64, ParamValueTerms> terms;
    // The store id must be bound first because the first "?" in the statement is the store_add
    // join; the ids follow, each only once, in their first order.
    QVariantList bound{storeId};
    QSet<qint64> seen;
    for (qint64 id : valueIds) {
        if (!seen.contains(id)) {
            seen.insert(id);
            bound.append(id);
        }
    }
    // Only the store id is bound, so there is nothing to look up, and no statement with an empty
    // IN list is run.
    if (bound.size() == 1)
        return terms;
    // One mark per bound id: for ids 12 and 15 the bound list has 3 entries and the marks are
    // "?,?".
    QString marks = u"?"_s;
    for (qsizetype i = 2; i < bound.size(); ++i)
        marks += u",?"_s;
    // Both joins are LEFT, so a value row comes back even when its param or store_add row is
    // missing; a missing param shows as a null p.id.
    QSqlQuery q = core::db::runSql(
        db,
        u"SELECT v.id, v.param_id, p.id, p.name, v.name, v.proc, v.suma, v.suma_curr_id, v.tax, "
        u"a.store_id, a.price, a.price_curr_id, a.code, a.status, a.tax, a.how "
        u"FROM param_value v LEFT JOIN param p ON p.id = v.param_id "
        u"LEFT JOIN store_add a ON a.param_value_id = v.id AND a.store_id = ? "
        u"WHERE v.id IN ("_s +
            marks + u')',
        bound);
    while (q.next()) {
        ParamValueTerms t;
        t.paramId = q.value(1).toLongLong();
        t.paramExists = !q.value(2).isNull();
        t.paramName = q.value(3).toString();
        t.valueName = q.value(4).toString();
        t.proc = storedAmount(q.value(5), 2);
        t.suma = storedAmount(q.value(6), 2);
        t.sumaCurrencyId = q.value(7).toLongLong();
        t.tax = storedAmount(q.value(8), 2);
        // A non-null store_id means this goods has a personal row for the value.
        if (!q.value(9).isNull()) {
            t.personal = ParamValueTerms::Personal{.price = storedAmount(q.value(10), 2),
                                                   .priceCurrencyId = q.value(11).toLongLong(),
                                                   .code = q.value(12).toString(),
                                                   .status = q.value(13).toInt(),
                                                   .tax = storedAmount(q.value(14), 2),
                                                   .how = q.value(15).toLongLong()};
        }
        terms.insert(q.value(0).toLongLong(), t);
    }
    return terms;
}

QList<ModifierLine> modifierLinesOf(const QString &modifyCode, const QHash<qint64, ParamValueTerms> &values)
{
    QList<ModifierLine> lines;
    // Unlike modifyCodeValueIds, every non-empty piece yields a line. Unknown or unreadable ids
    // give an empty line, so "12I99" with only 12 read gives (param of 12, 12) and (0, 0).
    for (const QString &piece : modifyCode.split(u'I', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok);
        const auto value = ok ? values.constFind(id) : values.cend();
        if (value == values.cend())
            lines.append(ModifierLine{});
        else
            lines.append(ModifierLine{value->paramId, id});
    }
    return lines;
}

QString modifierLineText(const ModifierLine &line)
{
    if (line.isEmpty())
        return {};
    return QString::number(line.paramId) + u'=' + QString::number(line.valueId);
}

QString modifyCodeOf(const QList<ModifierLine> &lines)
{
    QStringList ids;
    for (const ModifierLine &line : lines) {
        // Empty lines are left out, so a round trip through modifierLinesOf drops ids that had no
        // row.
        if (line.valueId > 0)
            ids.append(QString::number(line.valueId));
    }
    return ids.join(u'I');
}

QList<ModifierLine> withModifier(QList<ModifierLine> lines, qint64 paramId, qint64 valueId)
{
    for (ModifierLine &line : lines) {
        // Empty lines are never matched, and only the first line of that parameter is replaced.
        if (!line.isEmpty() && line.paramId == paramId) {
            line.valueId = valueId;
            return lines;
        }
    }
    lines.append(ModifierLine{paramId, valueId});
    return lines;
}

RebuiltLinePrices rebuildLinePrices(const std::optional<GoodsPriceRow> &goods, qint64 baseValueId,
                                    const QList<ModifierLine> &modifiers,
                                    const QHash<qint64, ParamValueTerms> &values,
                                    const CurrencyConversion &convert)
{
    RebuiltLinePrices result;
    Money base;
    Money sale;
    Money tax;
    // Without a goods row, the base, sale and tax start at 0.
    if (goods) {
        base = convert(goods->priceCurrencyId, goods->price);
        sale = convert(goods->discPriceCurrencyId, goods->discPrice);
        tax = goods->tax;
    }
    Money percent;
    // The goods' own discount percent needs both prices. For base 200 and sale 150 it is 100 -
    // 15000 / 200 = 25.00; with no sale it stays 0.
    if (!base.isZero() && !sale.isZero())
        percent = (kWholePercent - (sale * 100) / base).roundedToCents();
    Money selling = sale > Money() ? sale : base;
    const auto describe = [&result](const ParamValueTerms &value) {
        result.paramText += value.paramName + u": "_s + value.valueName + u"; "_s;
    };

    if (baseValueId > 0) {
        const auto value = values.constFind(baseValueId);
        if (value != values.cend() && value->paramExists) {
            describe(*value);
            if (value->personal) {
                // The personal row replaces the base price and the tax outright, rather than
                // adding to them.
                base = convert(value->personal->priceCurrencyId, value->personal->price);
                result.code = value->personal->code;
                result.status = value->personal->status;
                tax = value->personal->tax;
            } else {
                // For base 200, proc 10 and suma 5 (same currency), this gives 220.00 + 5 =
                // 225.00.
                base = paramPercentOf(base, kWholePercent + value->proc) + convert(value->sumaCurrencyId, value->suma);
                tax += value->tax;
            }
            // The sale price is dropped here: the selling part becomes the new base less the
            // goods' percent, so 225 at 25 % gives 168.75.
            selling = paramPercentOf(base, kWholePercent - percent);
        }
    }

    Money modifierSum;
    for (const ModifierLine &line : modifiers) {
        if (line.isEmpty())
            continue;
        const auto value = values.constFind(line.valueId);
        if (value == values.cend() || !value->paramExists)
            continue;
        describe(*value);
        if (value->personal) {
            modifierSum += convert(value->personal->priceCurrencyId, value->personal->price);
            tax += value->personal->tax;
        } else {
            // The percent is taken of the base after the base value's step, not of the goods' own
            // price.
            modifierSum += paramPercentOf(base, value->proc) + convert(value->sumaCurrencyId, value->suma);
            tax += value->tax;
        }
    }

    // For base 225, modifiers 20 and percent 25, the price is 245.00 and the selling price is
    // 15.00 + 168.75 = 183.75.
    result.price = (base + modifierSum).roundedToCents();
    result.newPrice = (paramPercentOf(modifierSum, kWholePercent - percent) + selling).roundedToCents();
    result.tax = tax.roundedToCents();
    return result;
}

ClearedLinePrices clearedLinePrices(const std::optional<GoodsPriceRow> &goods, const CurrencyConversion &convert)
{
    ClearedLinePrices result;
    // With a missing goods row, the code and status stay unset and every figure stays 0.
    if (!goods)
        return result;
    result.code = goods->code;
    result.status = goods->status;
    result.tax = goods->tax;
    result.price = convert(goods->priceCurrencyId, goods->price).roundedToCents();
    // The sale price is rounded before it is compared, so a converted sale below half a kopeck
    // falls back to the base price.
    const Money sale = convert(goods->discPriceCurrencyId, goods->discPrice).roundedToCents();
    result.newPrice = sale > Money() ? sale : result.price;
    return result;
}

} // namespace orders
