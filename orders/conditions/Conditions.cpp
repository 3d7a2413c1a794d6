/*
 * Names the columns the additional-services panel edits and turns the panel's texts into storable
 * values. All four amounts go through typedFigure at two decimals and then toStorage at that same
 * scale.
 */
#include "orders/conditions/Conditions.h"

#include "orders/arithmetic/TypedFigures.h"
#include "orders/conditions/CheckoutAmounts.h"

using namespace Qt::StringLiterals;

namespace orders {

QStringList conditionPanelColumns()
{
    return {u"descr"_s, u"suma"_s, u"suma_curr_id"_s, u"proc"_s, u"multiplex_how"_s, u"multiplex_how_tax"_s};
}

QVariantMap conditionPanelValues(const ConditionPanel &panel, bool hasCurrencies)
{
    // One lambda serves all four amounts: a typed "2,345" is rounded to 2.34, since halves go to
    // the even neighbour, before it is stored.
    const auto stored = [](const QString &text) { return typedFigure(text, 2).toStorage(2); };
    QVariantMap values{{u"descr"_s, panel.descr},
                       {u"suma"_s, stored(panel.suma)},
                       {u"proc"_s, stored(panel.proc)},
                       {u"multiplex_how"_s, stored(panel.multiplexHow)},
                       {u"multiplex_how_tax"_s, stored(panel.multiplexHowTax)}};
    if (hasCurrencies)
        values.insert(u"suma_curr_id"_s, panel.sumaCurrId);
    return values;
}

} // namespace orders
