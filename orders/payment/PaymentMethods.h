#pragma once

// The payment methods (`payment`): a tree of folders and methods, each method
// saying in which currency and at which rate the customer pays, the extra sum,
// the VAT of the invoice and the HTML code that takes the payment. What the
// payment window adds to the shared tree editor.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orders {

inline constexpr char16_t kNewPaymentCaption[] = u"Новый раздел ";
inline constexpr char16_t kDeletePaymentQuestion[] = u"Удалить раздел?";
// Asked before the payment code goes into the HTML editor, which may rewrite it.
inline constexpr char16_t kPayTemplateHtmlQuestion[] =
    u"Внимание! Редактирование кода по приему электронных валют в HTML-редакторе строго не рекомендуется, "
    u"потому как он может быть поврежден! Выполнить редатирование?";

// A new row, folder or method: rate 1 and the amount shown with kopecks.
QVariantMap newPaymentDefaults();
QStringList paymentPanelColumns();

// The panel as the user left it.
struct PaymentPanel
{
    QString descr;
    QString currName;
    QString multiplex;
    bool division = false;
    bool withKopecks = true;
    bool infoType = false;
    QString payTemplate;
    QString suma;
    QString vatValue;
    bool online = false;
};

// The values written back (amounts read as typed, typedFigure): the rate at four decimals, the extra sum and
// the VAT at two (a text that is no number stores 0); `curr_prec` 2 with
// kopecks, 0 without; the currency's short name cut to its 20 characters.
QVariantMap paymentPanelValues(const PaymentPanel &panel);

} // namespace orders
