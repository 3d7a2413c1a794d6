#pragma once

// The row dialogs of a delivery variant: "Редактирование тарифа"
// (TFDeliveryMultiplex: a rate by total tax) and "Редактирование значений"
// (TFDeliveryCost: a fixed sum by order sum, in a currency), over the rows of
// orders/delivery/DeliveryVariants.h.

#include "core/shopdb/OpenShop.h"
#include "orders/delivery/DeliveryVariants.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;

namespace orders {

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
    // Runs the dialog modally over a stored row, or a new one when none is
    // given: both amounts shown with two decimals, the currency the stored
    // row's, for a new row the one chosen at the dialog's previous closing. The
    // row as typed, nothing when cancelled.
    std::optional<orders::DeliveryCost> edit(const std::optional<orders::DeliveryCost> &stored);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    orders::DeliveryCost cost() const;

    core::OpenShop m_shop;
    // The currency put into the lookup when shown, and the lookup's key when
    // the dialog closes by either button (0 when the shop has no currencies or
    // none is chosen).
    qint64 m_costCurrId = 0;
    QLineEdit *ESumFrom = nullptr;
    QLineEdit *ECost = nullptr;
    QComboBox *CBCostCurrID = nullptr;
};

} // namespace orders
