/*
 * Sets up the payment-method picker as a core::TreePickerDialog over the shop's `payment` table,
 * passing only its object, tree and caption names and the list-window host.
 */
#include "orders/ui/editor/pickers/UnitSetPayment.h"

using namespace Qt::StringLiterals;

namespace orders {

TFSetPayment::TFSetPayment(const core::ListWindowHost &host, QWidget *parent)
    : core::TreePickerDialog({.objectName = u"TFSetPayment"_s,
                              .caption = u"Выбор способа оплаты"_s,
                              .heading = u"Варианты оплаты"_s,
                              .treeName = u"TVPayment"_s,
                              .table = u"payment"_s,
                              .host = host},
                             parent)
{
}

} // namespace orders
