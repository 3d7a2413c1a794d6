#pragma once

// The currencies window "Валюты используемые для задания цен" (TFCurrency)
// and its dialog "Редактирование валюты" (TFCurrencyName), over
// catalog/currencies/Currencies.h.

#include "catalog/currencies/Currencies.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/OrderedListWindow.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace catalog {

class TFCurrencyName : public QDialog
{
    Q_OBJECT
public:
    explicit TFCurrencyName(QWidget *parent = nullptr);

    // The rate text read at four decimals ("abc" is 0).
    catalog::CurrencyFields fields() const;
    void setFields(const catalog::CurrencyFields &fields);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *EName = nullptr;
    QLineEdit *EMultiplex = nullptr;
    QCheckBox *CBDivision = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
};

class TFCurrency : public core::OrderedListWindow
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    explicit TFCurrency(const core::ListWindowHost &host, QWidget *parent = nullptr);

    // What "Общие настройки" does: opens the shop options on their first page.
    void setOptionsOpener(std::function<void()> open) { m_openOptions = std::move(open); }
    // What "Способы оплаты" does: the payment methods, which the orders
    // subsystem lends through the binder. Without it the button stays off.
    void setPaymentMethodsOpener(core::PaymentMethodsOpener open);

protected:
    void addRow() override;
    void editRow(qint64 id) override;
    void deleteRows() override;

private:
    TFCurrencyName *CurrencyName = nullptr;
    QPlainTextEdit *MNote = nullptr;
    QPushButton *BOptions = nullptr;
    QPushButton *BPayment = nullptr;

    std::function<void()> m_openOptions;
    core::PaymentMethodsOpener m_openPayments;
};

} // namespace catalog
