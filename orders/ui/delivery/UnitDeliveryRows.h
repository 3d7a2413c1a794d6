#pragma once

// The row dialogs of a delivery variant: "Редактирование тарифа"
// (TFDeliveryMultiplex: a rate by total tax) and "Редактирование значений"
// (TFDeliveryCost: a fixed sum by order sum, in a currency). The window fills
// them before showing and reads them after OK (orders/delivery/DeliveryVariants.h).

#include "core/shopdb/OpenShop.h"
#include "orders/delivery/DeliveryVariants.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class TFDeliveryMultiplex : public QDialog
{
    Q_OBJECT
public:
    explicit TFDeliveryMultiplex(QWidget *parent = nullptr);

    // The tax shown with two decimals, the rate with four; read back in the
    // Russian form (a text that is no number is 0).
    void setRate(const orders::DeliveryRate &rate);
    orders::DeliveryRate rate() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *ETaxFrom = nullptr;
    QLineEdit *EMultiplex = nullptr;
};

class TFDeliveryCost : public QDialog
{
    Q_OBJECT
public:
    explicit TFDeliveryCost(QWidget *parent = nullptr);

    // The shop whose currencies the lookup offers.
    void setShop(const core::OpenShop &shop) { m_shop = shop; }
    // In and out: the currency put into the lookup when shown, and the
    // lookup's key when the dialog closes by either button (0 when the shop
    // has no currencies or none is chosen). Kept between uses.
    qint64 CostCurrId = 0;

    // Both amounts shown with two decimals.
    void setAmounts(core::Money sumFrom, core::Money cost);
    orders::DeliveryCost cost() const; // with CostCurrId

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::OpenShop m_shop;
    QLineEdit *ESumFrom = nullptr;
    QLineEdit *ECost = nullptr;
    QComboBox *CBCostCurrID = nullptr;
};
