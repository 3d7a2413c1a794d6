#pragma once

// "Выбор способа оплаты": the order editor's picker of a payment method from
// the `payment` tree (core::TreePickerDialog): choose() gives the chosen
// item, 0 for a folder or none, which the caller ignores.

#include "core/widgets/TreePickerDialog.h"

namespace orders {

class TFSetPayment : public core::TreePickerDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the picker (its maker's).
    explicit TFSetPayment(const core::ListWindowHost &host, QWidget *parent = nullptr);
};

} // namespace orders
