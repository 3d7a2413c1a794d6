#pragma once

// "Несовместимость способа оплаты с вариантами доставки"
// (TFPaymentDelivery): the whole delivery tree for one payment method, where
// the user marks variants as incompatible with it or compatible again
// (orders/payment/PaymentExclusions.h). Every change is stored at once.

#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace orders {

class TFPaymentDelivery : public QDialog
{
    Q_OBJECT
public:
    explicit TFPaymentDelivery(QWidget *parent = nullptr);

    // Runs the window modally over one payment method of the shop.
    void run(const core::OpenShop &shop, qint64 paymentId);

    // The node pictures: a folder, a compatible and an incompatible variant.
    enum Picture { Folder = 0, Compatible = 2, Incompatible = 3 };

public Q_SLOTS:
    void ADeliverySetExecute();
    void ADeliveryUnsetExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void mark(bool incompatible);
    void setPicture(QTreeWidgetItem *item, int picture) const;
    void updateButtons();

    core::OpenShop m_shop;
    qint64 m_paymentId = 0;
    QTreeWidget *TVDelivery = nullptr;
    QAction *ADeliverySet = nullptr;
    QAction *ADeliveryUnset = nullptr;
};

} // namespace orders
