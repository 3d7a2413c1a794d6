#pragma once

// The order editor's page "Параметры заказа": the draft's code, date,
// statuses, manager and notes, and every money figure of the order (services,
// delivery, payment, discount, totals, partner) as a view over the figures
// model (orders/arithmetic/OrderFigures.h), with the checkout pickers. The
// page owns the figures: a typed figure goes to the model and every other
// field shows what follows from it.

#include "orders/arithmetic/OrderFigures.h"
#include "orders/ui/editor/OrderEditPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QVBoxLayout;

namespace orders {

class TFSetCondition;
class TFSetDelivery;
class TFSetPayment;

class OrderParamsPage : public OrderEditPage
{
    Q_OBJECT
public:
    OrderParamsPage(const OrderEditContext &order, QWidget *parent);

    // Opens the draft's figures too (they are worked out again from its lines).
    void load(const editor::DraftOrder &record) override;
    void save(editor::DraftOrder &record) const override;

    // The program's switches of the next run (the manager block).
    void applyPolicy();
    // The basket's lines changed: the figures follow.
    void basketChanged();

public Q_SLOTS:
    void BNowClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildOrderColumn(QVBoxLayout *left);
    void buildCheckout(QVBoxLayout *left, QVBoxLayout *right);
    void buildNotes(QVBoxLayout *right);
    void wireFigures();
    void showFigures(const QObject *typedInto = nullptr);

    OrderFigures m_figures;

    QLineEdit *ECode = nullptr;
    QDateEdit *DTDate = nullptr;
    QTimeEdit *DTTime = nullptr;
    QButtonGroup *RGStatus = nullptr;
    QButtonGroup *RGGetPayment = nullptr;
    QGroupBox *GBManager = nullptr;
    QComboBox *DBManager = nullptr;
    QLineEdit *EPartnerID = nullptr;
    QLineEdit *EPartnerSum = nullptr;
    QPlainTextEdit *MCondName = nullptr;
    QPlainTextEdit *MCondCode = nullptr;
    QLineEdit *ECondCost = nullptr;
    QPlainTextEdit *MDelivName = nullptr;
    QLineEdit *EDelivCost = nullptr;
    QLineEdit *EPaymentName = nullptr;
    QLineEdit *EPaymentCurr = nullptr;
    QLineEdit *EPaymentMult = nullptr;
    QLineEdit *EPaymentCost = nullptr;
    QLineEdit *EPaymentCostInfo = nullptr;
    QLineEdit *EItogoSum = nullptr;
    QLineEdit *EDiscSum = nullptr;
    QLineEdit *ETotalSum = nullptr;
    QLineEdit *ETotalProfit = nullptr;
    QPlainTextEdit *MNotice = nullptr;
    QPlainTextEdit *MInsideNote = nullptr;
    QCheckBox *CBSendEmail = nullptr;
    QGroupBox *GBSendNote = nullptr;
    QPlainTextEdit *MSendNote = nullptr;

    TFSetCondition *m_conditionPicker = nullptr;
    TFSetDelivery *m_deliveryPicker = nullptr;
    TFSetPayment *m_paymentPicker = nullptr;
};

} // namespace orders
