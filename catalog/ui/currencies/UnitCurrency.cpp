/*
 * Lists the shop's currencies in an ordered list window and edits them one at a time in a small
 * dialog. TFCurrency builds its grid from currencyListSql, with RateModel formatting the rate
 * column. It adds a read-only note and two buttons whose actions come from openers set by the
 * caller. Adding and editing both reuse one TFCurrencyName: setFields fills it, runModal shows it
 * and fields() reads it back. The catalog functions then write the database, and the list is
 * reopened.
 */
#include "catalog/ui/currencies/UnitCurrency.h"

#include "core/widgets/DataGrid.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The columns are bound by field name to the list query: the name and the rate field `multiplex`.
QList<core::db::GridColumn> currencyColumns()
{
    core::db::GridColumn name;
    name.field = u"name"_s;
    name.title = u"Наименование"_s;
    name.width = 200;
    core::db::GridColumn rate;
    rate.field = u"multiplex"_s;
    rate.title = u"Курс"_s;
    rate.width = 120;
    rate.kind = core::db::GridColumn::Kind::Money; // right-aligned; RateModel shows four decimals
    return {name, rate};
}

// Shows the rate as "###,###,###,##0.0000" in the Russian form ("1 234,5678").
class RateModel : public core::db::SqlGridModel
{
public:
    // Only the display text of the multiplex column is replaced. Other roles and columns come from
    // the base model unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || columns().at(index.column()).field != u"multiplex"_s)
            return core::db::SqlGridModel::data(index, role);
        // The stored number is read rather than the base text, so the four-decimal form is built
        // here. A null rate shows as empty.
        const QVariant stored = value(index.row(), u"multiplex"_s);
        if (stored.isNull())
            return QString();
        // The four-decimal locale text is searched for its comma. A space is then put every three
        // digits to the left of the comma, stopping before a leading minus. For example,
        // "-1234,5678" has its comma at 5, so a space goes in at 2, giving "-1 234,5678".
        const QString text = core::Money::fromStorage(stored.toDouble(), 4).toLocaleText(4);
        const qsizetype comma = text.indexOf(u',');
        const qsizetype first = text.startsWith(u'-') ? 1 : 0;
        QString grouped = text;
        // Inserting from the right keeps the earlier positions valid. With no comma, indexOf gives
        // -1, the loop never runs and the text is shown as it is.
        for (qsizetype at = comma - 3; at > first; at -= 3)
            grouped.insert(at, u' ');
        return grouped;
    }
};

} // namespace

TFCurrencyName::TFCurrencyName(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFCurrencyName"_s);
    setWindowTitle(u"Редактирование валюты"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    EName = new QLineEdit(this);
    EName->setObjectName(u"EName"_s);
    // Name and rate are both cut at 20 characters as typed.
    EName->setMaxLength(20);
    EMultiplex = new QLineEdit(this);
    EMultiplex->setObjectName(u"EMultiplex"_s);
    EMultiplex->setMaxLength(20);
    CBDivision = new QCheckBox(u"Не умножать, а делить на курс"_s, this);
    CBDivision->setObjectName(u"CBDivision"_s);
    form->addRow(u"Наименование валюты (краткое)"_s, EName);
    form->addRow(u"Курс (множитель)"_s, EMultiplex);
    form->addRow(QString(), CBDivision);
    skeleton.body()->addLayout(form);
    BOk = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

catalog::CurrencyFields TFCurrencyName::fields() const
{
    // The rate text is parsed by currencyRateOf, and setFields writes it back with
    // toLocaleText(4), so an unchanged rate reads back in the same form.
    return {EName->text(), catalog::currencyRateOf(EMultiplex->text()), CBDivision->isChecked()};
}

void TFCurrencyName::setFields(const catalog::CurrencyFields &fields)
{
    EName->setText(fields.name);
    EMultiplex->setText(fields.multiplex.toLocaleText(4));
    CBDivision->setChecked(fields.division);
}

void TFCurrencyName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show by the program moves focus to the name, not a restore by the window system.
    if (!event->spontaneous())
        EName->setFocus();
}

TFCurrency::TFCurrency(const core::ListWindowHost &host, QWidget *parent)
    : core::OrderedListWindow(
          {.window = u"TFCurrency"_s,
           .caption = u"Валюты используемые для задания цен"_s,
           .label = u"Управление валютами"_s,
           .tables = {u"currency"_s},
           .orderedTable = u"currency"_s,
           .listSql = catalog::currencyListSql(),
           .gridName = u"DBCurrency"_s,
           .columns = currencyColumns(),
           .actionCaptions = {u"Добавить валюту"_s, u"Редактировать валюту"_s, u"Удалить валюту"_s},
           .iconSize = {},
           .model = new RateModel,
           .host = host},
          parent)
{
    resize(580, 580);
    auto *note = new QGroupBox(u"Памятка"_s, this);
    auto *noteBox = new QVBoxLayout(note);
    MNote = new QPlainTextEdit(catalog::currencyNote(), note);
    MNote->setObjectName(u"MNote"_s);
    MNote->setReadOnly(true);
    MNote->setFixedHeight(190);
    noteBox->addWidget(MNote);
    body()->addWidget(note);
    BOptions = new QPushButton(u"Общие настройки"_s, this);
    BOptions->setObjectName(u"BOptions"_s);
    BOptions->setAutoDefault(false);
    BPayment = new QPushButton(u"Способы оплаты"_s, this);
    BPayment->setObjectName(u"BPayment"_s);
    BPayment->setAutoDefault(false);
    // Payments stay off until setPaymentMethodsOpener gives a callable.
    BPayment->setEnabled(false);
    // Positions 0 and 1 put the two buttons before whatever the base window already placed in the
    // row.
    buttonRow()->insertWidget(0, BOptions);
    buttonRow()->insertWidget(1, BPayment);
    // Each button checks its opener at click time, so an opener set after construction works and
    // an unset one does nothing.
    connect(BOptions, &QPushButton::clicked, this, [this] {
        if (m_openOptions)
            m_openOptions();
    });
    connect(BPayment, &QPushButton::clicked, this, [this] {
        if (m_openPayments)
            m_openPayments(this);
    });
    // One edit dialog serves every add and edit in this window, and its fields are set before each
    // use.
    CurrencyName = new TFCurrencyName(this);
}

void TFCurrency::setPaymentMethodsOpener(core::PaymentMethodsOpener open)
{
    m_openPayments = std::move(open);
    // An empty function switches the button off again.
    BPayment->setEnabled(bool(m_openPayments));
}

void TFCurrency::addRow()
{
    // Empty fields, so nothing from the last edit carries into a new currency.
    CurrencyName->setFields({});
    if (platform::Messages::runModal(CurrencyName) != QDialog::Accepted)
        return;
    // The list is reopened whatever guarded returns.
    platform::guarded(this, [&] { catalog::addCurrency(shop().database, CurrencyName->fields()); });
    reopen(0, true);
}

void TFCurrency::editRow(qint64 id)
{
    std::optional<catalog::CurrencyFields> fields;
    // A read error, or no row for the id, stops here before the dialog opens.
    if (!platform::guarded(this, [&] { fields = catalog::readCurrency(shop().database, id); }) || !fields)
        return;
    CurrencyName->setFields(*fields);
    if (platform::Messages::runModal(CurrencyName) != QDialog::Accepted)
        return;
    platform::guarded(this, [&] { catalog::writeCurrency(shop().database, id, CurrencyName->fields()); });
    reopen(id);
}

void TFCurrency::deleteRows()
{
    // The question comes before the selection is read. With nothing selected, a Yes deletes
    // nothing but still reopens the list.
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные валюты?"_s, windowTitle()))
        return;
    const QList<qint64> ids = grid()->selectedKeys();
    if (!ids.isEmpty())
        platform::guarded(this, [&] { catalog::deleteCurrencies(shop().database, ids); });
    reopen();
}

} // namespace catalog
