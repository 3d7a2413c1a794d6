/*
 * Builds the two row dialogs of a delivery variant, each a form of amount edits over a common
 * OK/Cancel pair, and converts between their texts and the DeliveryRate and DeliveryCost rows. The
 * rate dialog is filled by setRate and read back by rate. The cost dialog runs itself through
 * edit, which fills the amounts, runs modally and returns the typed row. Its currency key lives in
 * m_costCurrId: showEvent loads the shop's currencies and selects that key, and done reads the
 * lookup back into it, so setShop must come before the dialog is shown.
 */
#include "orders/ui/delivery/UnitDeliveryRows.h"

#include "orders/arithmetic/TypedFigures.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/ui/CheckoutPanels.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

QPushButton *addOkCancel(QDialog *dialog, platform::DialogSkeleton &skeleton)
{
    // Only OK is connected here, to accept; both dialogs share this same pair.
    QPushButton *ok = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"О&тмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return ok;
}

} // namespace

TFDeliveryMultiplex::TFDeliveryMultiplex(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFDeliveryMultiplex"_s);
    setWindowTitle(u"Редактирование тарифа"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    ETaxFrom = orders::makeAmountEdit(this, u"ETaxFrom"_s);
    EMultiplex = orders::makeAmountEdit(this, u"EMultiplex"_s);
    form->addRow(u"Суммарная такса заказа от"_s, ETaxFrom);
    form->addRow(u"Тариф"_s, EMultiplex);
    skeleton.body()->addLayout(form);
    addOkCancel(this, skeleton);
}

void TFDeliveryMultiplex::setRate(const orders::DeliveryRate &rate)
{
    ETaxFrom->setText(rate.taxFrom.toLocaleText(2));
    EMultiplex->setText(rate.multiplex.toLocaleText(4));
}

orders::DeliveryRate TFDeliveryMultiplex::rate() const
{
    // Each field is read back with the precision it was shown with: two decimals for the tax, four
    // for the rate.
    return {orders::typedFigure(ETaxFrom->text(), 2), orders::typedFigure(EMultiplex->text(), 4)};
}

void TFDeliveryMultiplex::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show sent by the window system, such as a restore from minimised, leaves focus where it
    // was. Only a show asked for by the program focuses the tax and selects its text, so typing
    // replaces it.
    if (!event->spontaneous()) {
        ETaxFrom->setFocus();
        ETaxFrom->selectAll();
    }
}

TFDeliveryCost::TFDeliveryCost(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFDeliveryCost"_s);
    setWindowTitle(u"Редактирование значений"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    ESumFrom = orders::makeAmountEdit(this, u"ESumFrom"_s);
    ECost = orders::makeAmountEdit(this, u"ECost"_s);
    CBCostCurrID = new QComboBox(this);
    CBCostCurrID->setObjectName(u"CBCostCurrID"_s);
    CBCostCurrID->setMinimumContentsLength(8);
    form->addRow(u"Сумма заказа от"_s, ESumFrom);
    form->addRow(u"Сумма"_s, ECost);
    form->addRow(u"Валюта"_s, CBCostCurrID);
    skeleton.body()->addLayout(form);
    addOkCancel(this, skeleton);
}

std::optional<orders::DeliveryCost> TFDeliveryCost::edit(const std::optional<orders::DeliveryCost> &stored)
{
    // Example: a stored row with currency 3 sets m_costCurrId to 3, showEvent then selects 3, and
    // done writes back whatever key the lookup holds at closing.
    const orders::DeliveryCost shown = stored.value_or(orders::DeliveryCost{});
    if (stored)
        m_costCurrId = stored->costCurrId;
    ESumFrom->setText(shown.sumFrom.toLocaleText(2));
    ECost->setText(shown.cost.toLocaleText(2));
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    // cost() reads m_costCurrId, which done refreshed from the lookup when the dialog closed.
    return cost();
}

orders::DeliveryCost TFDeliveryCost::cost() const
{
    return {orders::typedFigure(ESumFrom->text(), 2), orders::typedFigure(ECost->text(), 2), m_costCurrId};
}

void TFDeliveryCost::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The list is refilled on every program-requested show, so currencies changed since the last
    // run appear; the key is set afterwards whether or not the fill succeeded.
    platform::guarded(
        this, [this] { orders::fillCurrencyLookup(CBCostCurrID, orders::currencyChoices(m_shop.database)); });
    orders::setCurrencyLookupKey(CBCostCurrID, m_costCurrId);
    ESumFrom->setFocus();
    ESumFrom->selectAll();
}

void TFDeliveryCost::done(int result)
{
    // Runs for OK and Cancel alike, so even a cancelled dialog remembers its currency for the next
    // new row.
    m_costCurrId = orders::currencyLookupKey(CBCostCurrID);
    QDialog::done(result);
}

} // namespace orders
