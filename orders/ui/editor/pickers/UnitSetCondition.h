#pragma once

// "Выбор дополнительных услуг": the order editor's picker of an additional
// service from the `condition` tree (core::TreePickerDialog): choose() gives
// the chosen item, 0 for a folder or none, which the caller ignores.

#include "core/widgets/TreePickerDialog.h"

namespace orders {

class TFSetCondition : public core::TreePickerDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the picker (its maker's).
    explicit TFSetCondition(const core::ListWindowHost &host, QWidget *parent = nullptr);
};

} // namespace orders
