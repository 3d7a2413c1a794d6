/*
 * Edits the shop's payment methods as a tree over the `payment` table, with a panel of the current
 * node's fields. core::TreeValuesWindow drives the tree and calls back into this class. loadPanel
 * fills the panel from a row, panelValues turns the panel into the values to write, and
 * showItemParts hides the value fields when the node is not an item. Inside those fields, the
 * invoice part is hidden while the currency is marked informative, both on load and whenever the
 * box is toggled. The payment HTML template opens in the HTML editor only after a yes/no question.
 * The incompatible delivery options are edited in a dialog that is made on first use.
 */
#include "orders/ui/payment/UnitPayment.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "core/widgets/htmleditor/UnitEditor.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/payment/PaymentMethods.h"
#include "orders/ui/CheckoutPanels.h"
#include "orders/ui/payment/UnitPaymentDelivery.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

TFPayment::TFPayment(platform::KeptWindows &kept, const core::ListWindowHost &host,
                     const core::OpenShop &shop, QWidget *parent)
    : core::TreeValuesWindow({.window = u"TFPayment"_s,
                              .caption = u"Способы оплаты"_s,
                              .size = {900, 640},
                              .table = u"payment"_s,
                              .tables = {u"payment"_s},
                              .newNodeCaption = QString::fromUtf16(orders::kNewPaymentCaption),
                              .defaults = orders::newPaymentDefaults(),
                              .deleteQuestion = QString::fromUtf16(orders::kDeletePaymentQuestion),
                              .designNames = true,
                              .host = host},
                             shop, parent),
      m_kept(kept)
{
    action(TreeAction::Type)->setObjectName(u"ATypeSec"_s);
    // The panel of item fields takes the name "PValues" of the window's design.
    valuesArea()->setObjectName(u"PValuesArea"_s);
    // This runs in the body, after m_kept is set and the base window exists, because
    // addDescriptionMemo and makeHtmlButton use m_kept and the panel uses shop().
    buildPanel();
}

void TFPayment::showItemParts(bool isItem)
{
    PValues->setVisible(isItem);
}

void TFPayment::buildPanel()
{
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    MDescr = orders::addDescriptionMemo(m_kept, panel(), shop());
    MDescr->setMaximumHeight(90);

    // PValues holds every field after the description. showItemParts hides it as one block, and it
    // is added last with stretch 1 so that it takes the panel's spare height.
    PValues = new QWidget(panel());
    PValues->setObjectName(u"PValues"_s);
    auto *values = new QVBoxLayout(PValues);
    values->setContentsMargins(0, 0, 0, 0);
    auto *currency = new QFormLayout;
    currency->setRowWrapPolicy(QFormLayout::WrapAllRows);
    EMultiplex = orders::makeAmountEdit(PValues, u"EMultiplex"_s);
    ECurrName = new QLineEdit(PValues);
    ECurrName->setObjectName(u"ECurrName"_s);
    ECurrName->setMaxLength(20);
    ECurrName->setMaximumWidth(140);
    currency->addRow(u"Курс перевода (множитель суммы заказа)"_s, EMultiplex);
    currency->addRow(u"Сокращенное наименование валюты"_s, ECurrName);
    values->addLayout(currency);
    CBDivision = new QCheckBox(u"Не умножать, а делить на курс перевода"_s, PValues);
    CBDivision->setObjectName(u"CBDivision"_s);
    CBPrecision = new QCheckBox(u"Показывать стоимость с копейками"_s, PValues);
    CBPrecision->setObjectName(u"CBPrecision"_s);
    CBInfoType =
        new QCheckBox(u"Информативная валюта. Оплата в данной валюте приниматься не будет."_s, PValues);
    CBInfoType->setObjectName(u"CBInfoType"_s);
    values->addWidget(CBDivision);
    values->addWidget(CBPrecision);
    values->addWidget(CBInfoType);

    // PInvoice sits inside PValues, so it disappears with PValues for a non-item node. It is also
    // hidden on its own by showInvoicePanel when the currency is informative.
    PInvoice = new QWidget(PValues);
    PInvoice->setObjectName(u"PInvoice"_s);
    auto *invoice = new QVBoxLayout(PInvoice);
    invoice->setContentsMargins(0, 0, 0, 0);
    invoice->addWidget(new QLabel(u"HTML-код для совершения оплаты (вставлется в счет)"_s, PInvoice));
    MPayTemplate = new QPlainTextEdit(PInvoice);
    MPayTemplate->setObjectName(u"MPayTemplate"_s);
    // The payment code is the storefront's to run: the HTML editor may damage
    // it, so its button asks first.
    QToolButton *templateHtml = core::htmleditor::makeHtmlButton(m_kept, MPayTemplate, PInvoice, {});
    templateHtml->setObjectName(u"BPayTemplateHtml"_s);
    // Removes every connection from the button's click to the memo, so the HTML editor does not
    // open before the question below is answered.
    QObject::disconnect(templateHtml, &QToolButton::clicked, MPayTemplate, nullptr);
    connect(templateHtml, &QToolButton::clicked, this, [this] {
        if (!platform::Messages::askYesNo(this, QString::fromUtf16(orders::kPayTemplateHtmlQuestion)))
            return;
        // The edited text replaces the memo only when Edit returns true. The memo gets the focus
        // back either way.
        const core::htmleditor::HtmlEditSource source = catalog::htmlEditSource(m_kept, shop());
        QString text = MPayTemplate->toPlainText();
        if (core::TFEditor::Edit(m_kept, source.shop, source.pickGoods, text))
            MPayTemplate->setPlainText(text);
        MPayTemplate->setFocus();
    });
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(MPayTemplate, 1);
    templateRow->addWidget(templateHtml, 0, Qt::AlignTop);
    invoice->addLayout(templateRow, 1);
    auto *amounts = new QFormLayout;
    amounts->setRowWrapPolicy(QFormLayout::WrapAllRows);
    ESuma = orders::makeAmountEdit(PInvoice, u"ESuma"_s);
    LBaseCurr = new QLabel(PInvoice);
    LBaseCurr->setObjectName(u"LBaseCurr"_s);
    auto *sumaRow = new QHBoxLayout;
    sumaRow->addWidget(ESuma);
    sumaRow->addWidget(LBaseCurr);
    sumaRow->addStretch(1);
    EVatValue = orders::makeAmountEdit(PInvoice, u"EVatValue"_s);
    // This limit is set after makeAmountEdit, so it replaces any length limit that made the edit.
    EVatValue->setMaxLength(20);
    amounts->addRow(u"Дополнительно прибавляемая сумма к заказу (в этой валюте)"_s, sumaRow);
    amounts->addRow(u"Величина НДС при составлении счета, %"_s, EVatValue);
    invoice->addLayout(amounts);
    CBOnline = new QCheckBox(u"Разрешить оплату сразу после совершения заказа"_s, PInvoice);
    CBOnline->setObjectName(u"CBOnline"_s);
    invoice->addWidget(CBOnline);
    BPaymentDelivery = new QPushButton(u"Несовместимые варианты доставки"_s, PInvoice);
    BPaymentDelivery->setObjectName(u"BPaymentDelivery"_s);
    BPaymentDelivery->setAutoDefault(false);
    invoice->addWidget(BPaymentDelivery, 0, Qt::AlignLeft);
    values->addWidget(PInvoice, 1);
    layout->addWidget(PValues, 1);

    // For example, ticking "Информативная валюта" hides the invoice part at once, and unticking
    // shows it again.
    connect(CBInfoType, &QCheckBox::toggled, this, [this] { showInvoicePanel(); });
    connect(BPaymentDelivery, &QPushButton::clicked, this, &TFPayment::BPaymentDeliveryClick);
}

void TFPayment::showInvoicePanel()
{
    PInvoice->setVisible(!CBInfoType->isChecked());
}

void TFPayment::showEvent(QShowEvent *event)
{
    // The base currency name is refreshed on each show the program makes, so a name changed since
    // the last show appears beside ESuma.
    if (!event->spontaneous())
        LBaseCurr->setText(shop().baseCurrencyName);
    core::TreeValuesWindow::showEvent(event);
}

// Reads only the columns in paymentPanelColumns. The rate is shown with 4 decimals, and the sum
// and VAT with 2. The kopecks box is ticked only for curr_prec 2: a curr_prec of 0 or 1 leaves it
// clear.
void TFPayment::loadPanel(qint64 id, bool)
{
    const QVariantMap row = table().readFields(id, orders::paymentPanelColumns());
    MDescr->setPlainText(row.value(u"descr"_s).toString());
    EMultiplex->setText(orders::amountText(row.value(u"multiplex"_s), 4));
    ECurrName->setText(row.value(u"curr_name"_s).toString());
    CBDivision->setChecked(row.value(u"division"_s).toBool());
    CBPrecision->setChecked(row.value(u"curr_prec"_s).toInt() == 2);
    CBInfoType->setChecked(row.value(u"info_type"_s).toBool());
    MPayTemplate->setPlainText(row.value(u"pay_template"_s).toString());
    ESuma->setText(orders::amountText(row.value(u"suma"_s), 2));
    EVatValue->setText(orders::amountText(row.value(u"vat_value"_s), 2));
    CBOnline->setChecked(row.value(u"online"_s).toBool());
    // This is called explicitly because setChecked emits no toggled signal when the box's state
    // does not change. Without it, the invoice part could keep the previous node's visibility.
    showInvoicePanel();
}

QVariantMap TFPayment::panelValues()
{
    // The amounts go in as typed text. orders::paymentPanelValues makes the column values from the
    // whole panel.
    orders::PaymentPanel panel;
    panel.descr = MDescr->toPlainText();
    panel.currName = ECurrName->text();
    panel.multiplex = EMultiplex->text();
    panel.division = CBDivision->isChecked();
    panel.withKopecks = CBPrecision->isChecked();
    panel.infoType = CBInfoType->isChecked();
    panel.payTemplate = MPayTemplate->toPlainText();
    panel.suma = ESuma->text();
    panel.vatValue = EVatValue->text();
    panel.online = CBOnline->isChecked();
    return orders::paymentPanelValues(panel);
}

void TFPayment::BPaymentDeliveryClick()
{
    // The dialog is made once as a child of this window and then reused. Each run gets the shop
    // and the current node's id, so it follows the selection in the tree.
    if (!m_exclusions)
        m_exclusions = new TFPaymentDelivery(this);
    m_exclusions->run(shop(), currentId());
}

} // namespace orders
