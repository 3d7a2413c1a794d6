#pragma once

// The payment methods "Способы оплаты" (TFPayment): the shared tree-list
// editor over `payment` with a method's currency, rate and invoice settings
// (orders/payment/PaymentMethods.h), and the way to the delivery variants it
// excludes (TFPaymentDelivery).

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeListEditor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFPaymentDelivery;

class TFPayment : public core::TreeListEditor
{
    Q_OBJECT
public:
    explicit TFPayment(const core::OpenShop &shop, QWidget *parent = nullptr);

public Q_SLOTS:
    // "Несовместимые варианты доставки": the exclusions of the method shown.
    void BPaymentDeliveryClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildPanel();
    void loadPanel(qint64 id);
    QVariantMap panelValues() const;
    void showInvoicePanel();

    core::OpenShop m_shop;
    TFPaymentDelivery *m_exclusions = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QWidget *PValues = nullptr;
    QLineEdit *EMultiplex = nullptr;
    QLineEdit *ECurrName = nullptr;
    QCheckBox *CBDivision = nullptr;
    QCheckBox *CBPrecision = nullptr;
    QCheckBox *CBInfoType = nullptr;
    QWidget *PInvoice = nullptr;
    QPlainTextEdit *MPayTemplate = nullptr;
    QLineEdit *ESuma = nullptr;
    QLabel *LBaseCurr = nullptr;
    QLineEdit *EVatValue = nullptr;
    QCheckBox *CBOnline = nullptr;
    QPushButton *BPaymentDelivery = nullptr;
};
