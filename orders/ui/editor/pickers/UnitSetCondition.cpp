/*
 * Sets up the additional-services picker as a core::TreePickerDialog over the shop's `condition`
 * table, passing only its object, tree and caption names and the list-window host; choosing is the
 * base dialog's.
 */
#include "orders/ui/editor/pickers/UnitSetCondition.h"

using namespace Qt::StringLiterals;

namespace orders {

TFSetCondition::TFSetCondition(const core::ListWindowHost &host, QWidget *parent)
    : core::TreePickerDialog({.objectName = u"TFSetCondition"_s,
                              .caption = u"Выбор дополнительных услуг"_s,
                              .heading = u"Дополнительные услуги"_s,
                              .treeName = u"TVCond"_s,
                              .table = u"condition"_s,
                              .host = host},
                             parent)
{
}

} // namespace orders
