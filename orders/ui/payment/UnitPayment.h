#pragma once

// The payment methods "Способы оплаты" (TFPayment): the shared
// tree-and-values frame over `payment` with a method's currency, rate and
// invoice settings (orders/payment/PaymentMethods.h), and the way to the
// delivery variants it excludes (TFPaymentDelivery).

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeValuesWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class KeptWindows;
}

namespace orders {

class TFPaymentDelivery;

class TFPayment : public core::TreeValuesWindow
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the HTML editor of the description);
    // `host`: the list-window host of the program that makes the window.
    TFPayment(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
              QWidget *parent = nullptr);

public Q_SLOTS:
    // "Несовместимые варианты доставки": the exclusions of the method shown.
    void BPaymentDeliveryClick();

protected:
    void showEvent(QShowEvent *event) override;
    void loadPanel(qint64 id, bool isItem) override;
    QVariantMap panelValues() override;
    // The item's fields show for an item only.
    void showItemParts(bool isItem) override;

private:
    void buildPanel();
    void showInvoicePanel();

    platform::KeptWindows &m_kept;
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

} // namespace orders
