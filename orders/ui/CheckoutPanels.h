#pragma once

// Small pieces the checkout rules' windows build their panels from: a
// currency lookup filled from the shop, an amount edit, and the tree editor's
// actions renamed after the window's own design.

#include "orders/conditions/CheckoutAmounts.h"

#include <QString>

class QComboBox;
class QPlainTextEdit;
class QLineEdit;
class QWidget;

namespace core {
struct OpenShop;
}

namespace platform {
class KeptWindows;
}

namespace orders {

// Fills the lookup with the currencies (nothing chosen); keeps what it held on a failure.
void fillCurrencyLookup(QComboBox *box, const QList<CurrencyChoice> &currencies);
// The chosen currency's id, 0 when none is chosen.
qint64 currencyLookupKey(const QComboBox *box);
// Chooses the currency `id` (none when the list has no such currency).
void setCurrencyLookupKey(QComboBox *box, qint64 id);

QLineEdit *makeAmountEdit(QWidget *parent, const QString &objectName);

// Adds the "Краткое описание" label and memo ("MDescr") with its HTML button
// to the panel's vertical layout, the row taking `stretch`; the button edits
// in the shop the reference names when it is clicked, in the program's kept
// HTML editor.
QPlainTextEdit *addDescriptionMemo(platform::KeptWindows &kept, QWidget *panel, const core::OpenShop &shop,
                                   int stretch = 0);

} // namespace orders
