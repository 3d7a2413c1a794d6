/*
 * Builds small widgets for the checkout rules' panels: a currency combo box keyed by currency id,
 * a right-aligned amount edit, and a description memo with an HTML button. Each currency id is
 * stored as its item's data, so fillCurrencyLookup must run before setCurrencyLookupKey can find
 * an id, and currencyLookupKey reads that data back.
 */
#include "orders/ui/CheckoutPanels.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/htmleditor/HtmlButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace orders {

void fillCurrencyLookup(QComboBox *box, const QList<CurrencyChoice> &currencies)
{
    // The blocker keeps clear() and the index reset from emitting change signals, so listeners see
    // no passing choice while the list is refilled.
    const QSignalBlocker block(box);
    box->clear();
    for (const CurrencyChoice &currency : currencies)
        box->addItem(currency.name, currency.id);
    // Index -1 leaves nothing chosen, which currencyLookupKey reports as 0.
    box->setCurrentIndex(-1);
}

qint64 currencyLookupKey(const QComboBox *box)
{
    // With no item chosen the key is 0; otherwise it is the id that fillCurrencyLookup stored as
    // the item's data.
    return box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
}

void setCurrencyLookupKey(QComboBox *box, qint64 id)
{
    // findData returns -1 for an id the list lacks, so an unknown id and 0 both clear the choice.
    box->setCurrentIndex(id > 0 ? box->findData(id) : -1);
}

QLineEdit *makeAmountEdit(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(140);
    return edit;
}

QPlainTextEdit *addDescriptionMemo(platform::KeptWindows &kept, QWidget *panel, const core::OpenShop &shop,
                                   int stretch)
{
    // The panel must already carry a QVBoxLayout, since static_cast does not verify the type.
    auto *layout = static_cast<QVBoxLayout *>(panel->layout());
    layout->addWidget(new QLabel(QStringLiteral("Краткое описание"), panel));
    auto *memo = new QPlainTextEdit(panel);
    memo->setObjectName(QStringLiteral("MDescr"));
    auto *row = new QHBoxLayout;
    row->addWidget(memo, 1);
    // The lambda captures kept and shop by reference, so both must outlive the button that calls
    // it.
    row->addWidget(core::htmleditor::makeHtmlButton(
                       kept, memo, panel, [&kept, &shop] { return catalog::htmlEditSource(kept, shop); }),
                   0, Qt::AlignTop);
    layout->addLayout(row, stretch);
    return memo;
}

} // namespace orders
