/*
 * Sets up the delivery-option picker as a core::TreePickerDialog over the shop's `delivery` table,
 * passing only its object, tree and caption names and the list-window host; choosing is the base
 * dialog's.
 */
#include "orders/ui/editor/pickers/UnitSetDelivery.h"

using namespace Qt::StringLiterals;

namespace orders {

TFSetDelivery::TFSetDelivery(const core::ListWindowHost &host, QWidget *parent)
    : core::TreePickerDialog({.objectName = u"TFSetDelivery"_s,
                              .caption = u"Выбор варианта доставки"_s,
                              .heading = u"Варианты доставки"_s,
                              .treeName = u"TVDeliv"_s,
                              .table = u"delivery"_s,
                              .host = host},
                             parent)
{
}

} // namespace orders
