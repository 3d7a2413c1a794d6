/*
 * TFCondition edits the `condition` tree through the shared tree-and-values window, adding a
 * description memo and a group of four cost terms: an amount with its currency, a percentage and
 * two multipliers. The constructor configures the base window and then builds the panel. Each
 * non-spontaneous show refills the currency lookup before the base window shows, so the first node
 * it loads can find its currency. `loadPanel` copies one row into the editors. `panelValues`
 * gathers the editors into an `orders::ConditionPanel` and hands it to `conditionPanelValues`.
 * `showItemParts` hides the cost group for nodes that are not items.
 */
#include "orders/ui/conditions/UnitCondition.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "orders/conditions/Conditions.h"
#include "orders/ui/CheckoutPanels.h"
#include "platform/ui/Guarded.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

TFCondition::TFCondition(platform::KeptWindows &kept, const core::ListWindowHost &host,
                         const core::OpenShop &shop, QWidget *parent)
    : core::TreeValuesWindow({.window = u"TFCondition"_s,
                              .caption = u"Дополнительные услуги"_s,
                              .size = {820, 520},
                              .table = u"condition"_s,
                              .tables = {u"condition"_s},
                              .newNodeCaption = QString::fromUtf16(orders::kNewConditionCaption),
                              .deleteQuestion = QString::fromUtf16(orders::kDeleteConditionQuestion),
                              .designNames = true,
                              .host = host},
                             shop, parent)
{
    action(TreeAction::Type)->setObjectName(u"ATypeSec"_s);
    // The panel of item fields takes the name "PValues" of the window's design.
    valuesArea()->setObjectName(u"PValuesArea"_s);
    // `buildPanel` uses `panel()` and `shop()` from the base window, so it can only run once the
    // base constructor has finished.
    buildPanel(kept);
}

void TFCondition::showItemParts(bool isItem)
{
    // `PValues` is set in `buildPanel` before this can be called; only the cost group is hidden,
    // and the description memo stays visible for every node.
    PValues->setVisible(isItem);
}

void TFCondition::buildPanel(platform::KeptWindows &kept)
{
    // This relies on the base window giving `panel()` a `QVBoxLayout`; the cost group is appended
    // below the description memo.
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    MDescr = orders::addDescriptionMemo(kept, panel(), shop(), 1);

    auto *terms = new QGroupBox(u"Слагаемые стоимости услуги"_s, panel());
    terms->setObjectName(u"PValues"_s);
    PValues = terms;
    auto *form = new QFormLayout(terms);
    // `WrapAllRows` puts each label above its field, which leaves room for the long captions of
    // the two multiplier rows.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    ESuma = orders::makeAmountEdit(terms, u"ESuma"_s);
    CBSumaCurrID = new QComboBox(terms);
    CBSumaCurrID->setObjectName(u"CBSumaCurrID"_s);
    // This keeps the currency combo wide enough for eight characters, even while it is still empty
    // before the first show.
    CBSumaCurrID->setMinimumContentsLength(8);
    // The amount and its currency share one form row; the stretch keeps both at their natural
    // width on the left.
    auto *sumaRow = new QHBoxLayout;
    sumaRow->addWidget(ESuma);
    sumaRow->addWidget(CBSumaCurrID);
    sumaRow->addStretch(1);
    EProc = orders::makeAmountEdit(terms, u"EProc"_s);
    EMultiplexHow = orders::makeAmountEdit(terms, u"EMultiplexHow"_s);
    EMultiplexHowTax = orders::makeAmountEdit(terms, u"EMultiplexHowTax"_s);
    form->addRow(u"Сумма"_s, sumaRow);
    form->addRow(u"Процент от заказа"_s, EProc);
    form->addRow(u"Количество товаров заказа, умноженное на сумму"_s, EMultiplexHow);
    form->addRow(u"Суммарная такса заказа, умноженная на сумму"_s, EMultiplexHowTax);
    layout->addWidget(terms);
}

void TFCondition::showEvent(QShowEvent *event)
{
    // The currencies come first, so the node shown at opening finds its own.
    if (!event->spontaneous())
        platform::guarded(this, [this] {
            // The lookup is rebuilt from the database on every non-spontaneous show, so currencies
            // added since the last opening are offered.
            orders::fillCurrencyLookup(CBSumaCurrID, orders::currencyChoices(shop().database));
        });
    core::TreeValuesWindow::showEvent(event);
}

void TFCondition::loadPanel(qint64 id, bool)
{
    // Only the columns named by `conditionPanelColumns` are read; each of the four amounts is
    // formatted by `amountText` with the precision 2 passed here.
    const QVariantMap row = table().readFields(id, orders::conditionPanelColumns());
    MDescr->setPlainText(row.value(u"descr"_s).toString());
    ESuma->setText(orders::amountText(row.value(u"suma"_s), 2));
    // The key can only match an entry if `showEvent` has already filled the lookup.
    orders::setCurrencyLookupKey(CBSumaCurrID, row.value(u"suma_curr_id"_s).toLongLong());
    EProc->setText(orders::amountText(row.value(u"proc"_s), 2));
    EMultiplexHow->setText(orders::amountText(row.value(u"multiplex_how"_s), 2));
    EMultiplexHowTax->setText(orders::amountText(row.value(u"multiplex_how_tax"_s), 2));
}

QVariantMap TFCondition::panelValues()
{
    orders::ConditionPanel panel{
        MDescr->toPlainText(), ESuma->text(),         orders::currencyLookupKey(CBSumaCurrID),
        EProc->text(),         EMultiplexHow->text(), EMultiplexHowTax->text()};
    // The second argument tells `conditionPanelValues` whether the currency combo has any entries
    // at all, so a key read from an empty combo can be treated differently.
    return orders::conditionPanelValues(panel, CBSumaCurrID->count() > 0);
}

} // namespace orders
