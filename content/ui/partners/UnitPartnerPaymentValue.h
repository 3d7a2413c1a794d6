#pragma once

// The payment method dialog (TFPartnerPaymentValue): name, rate, the
// division flag and the HTML description, over content/partners/PartnerSettings.h.

#include "content/partners/PartnerSettings.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace platform {
class KeptWindows;
}

namespace content {

class TFPartnerPaymentValue : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the HTML editor).
    TFPartnerPaymentValue(QWidget *parent, platform::KeptWindows &kept);

    void setShop(const core::OpenShop &shop) { m_shop = shop; }
    // Rate shown with four decimals.
    void setMethod(const content::partners::PaymentMethod &method);
    // The rate as typed read as money (0 when not a number).
    content::partners::PaymentMethod method() const;

private:
    platform::KeptWindows &m_kept;
    core::OpenShop m_shop;
    QLineEdit *EName;
    QLineEdit *ERate;
    QCheckBox *CBDivision;
    QPlainTextEdit *MDescr;
};

} // namespace content
