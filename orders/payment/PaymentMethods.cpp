/*
 * Supplies what the payment window writes to its tree: the starting values of a new row, the
 * panel's columns, and the panel's fields turned into the stored values of those same columns.
 */
#include "orders/payment/PaymentMethods.h"

#include "orders/arithmetic/TypedFigures.h"
#include "orders/conditions/CheckoutAmounts.h"

using namespace Qt::StringLiterals;

namespace orders {

QVariantMap newPaymentDefaults()
{
    return {{u"curr_prec"_s, 2}, {u"multiplex"_s, 1.0}};
}

QStringList paymentPanelColumns()
{
    // Names the same ten columns that paymentPanelValues fills, so a write-back covers exactly the
    // panel's fields.
    return {u"descr"_s,     u"curr_name"_s,    u"multiplex"_s, u"division"_s, u"curr_prec"_s,
            u"info_type"_s, u"pay_template"_s, u"suma"_s,      u"vat_value"_s, u"online"_s};
}

QVariantMap paymentPanelValues(const PaymentPanel &panel)
{
    // Each bool flag is stored as 1 or 0.
    return {{u"descr"_s, panel.descr},
            {u"curr_name"_s, panel.currName.left(20)},
            {u"multiplex"_s, typedFigure(panel.multiplex, 4).toStorage(4)},
            {u"division"_s, panel.division ? 1 : 0},
            {u"curr_prec"_s, panel.withKopecks ? 2 : 0},
            {u"info_type"_s, panel.infoType ? 1 : 0},
            {u"pay_template"_s, panel.payTemplate},
            {u"suma"_s, typedFigure(panel.suma, 2).toStorage(2)},
            {u"vat_value"_s, typedFigure(panel.vatValue, 2).toStorage(2)},
            {u"online"_s, panel.online ? 1 : 0}};
}

} // namespace orders
