/*
 * Builds the editor page for the customer: the id and e-mail fields, an editable grid of the
 * draft's registration fields, a fetch of field values from the storefront, and the customer
 * catalogue. load sets the id without firing its signal, adds every client field to the draft, and
 * reads the rows back into the grid. clientIdChanged enables the e-mail field for a new customer
 * (id 0) and the fetch for an existing one. Values typed into the grid stay in the model as held
 * edits until the editor reads them through heldEdits or discards them with dropEdits;
 * reloadFields reads the rows from the database again.
 */
#include "orders/ui/editor/OrderCustomerPanel.h"

#include "core/channel/RequestChannel.h"
#include "core/widgets/EditableGrid.h"
#include "core/widgets/GridLayout.h"
#include "orders/arithmetic/TypedFigures.h"
#include "orders/editor/ClientFieldsExchange.h"
#include "orders/ui/customers/CustomerWindows.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

OrderCustomerPanel::OrderCustomerPanel(const OrderEditContext &order, QWidget *parent)
    : OrderEditPage(order, u"PClient"_s, parent)
{
    QGroupBox *client = makeFrame(u"Информация о покупателе"_s);
    auto *clientLayout = new QVBoxLayout(client);
    auto *ids = new QHBoxLayout;
    ids->addWidget(new QLabel(u"ID (0 - новый)"_s, client));
    EClientID = new QLineEdit(client);
    EClientID->setObjectName(u"EClientID"_s);
    // A maximum of 20 characters for the id.
    EClientID->setMaxLength(20);
    EClientID->setFixedWidth(90);
    ids->addWidget(EClientID);
    ids->addWidget(new QLabel(u"E-mail (для нового покупателя)"_s, client));
    EClientEmail = new QLineEdit(client);
    EClientEmail->setObjectName(u"EClientEmail"_s);
    EClientEmail->setMaxLength(75);
    ids->addWidget(EClientEmail, 1);
    AClienFieldLoad = new QAction(u"Загрузить значения полей с сервера"_s, this);
    AClienFieldLoad->setObjectName(u"AClienFieldLoad"_s);
    // The button mirrors the action: a click triggers it, and every change to the action's enabled
    // state is copied to the button.
    BClientFieldLoad = orderEditButton(client, u"BClientFieldLoad"_s, AClienFieldLoad->text());
    connect(BClientFieldLoad, &QPushButton::clicked, AClienFieldLoad, &QAction::trigger);
    connect(AClienFieldLoad, &QAction::changed, this,
            [this] { BClientFieldLoad->setEnabled(AClienFieldLoad->isEnabled()); });
    ids->addWidget(BClientFieldLoad);
    AClientCatalog = new QAction(u"Каталог покупателей"_s, this);
    AClientCatalog->setObjectName(u"AClientCatalog"_s);
    BClientCatalog = orderEditButton(client, u"BClientCatalog"_s, AClientCatalog->text());
    // The catalogue button has no link to the action's changed signal, so it stays enabled.
    connect(BClientCatalog, &QPushButton::clicked, AClientCatalog, &QAction::trigger);
    ids->addWidget(BClientCatalog);
    clientLayout->addLayout(ids);

    DBClient = new core::EditableGrid(client);
    DBClient->setObjectName(u"DBClient"_s);
    // Only the value column is editable. Each row's key is its field id, which heldEdits and the
    // preset lookup both use.
    QClient = new core::EditableRowsModel(DBClient);
    QClient->setColumns({{.field = u"tab_name"_s, .title = u"Регистрационное поле"_s, .width = 260},
                         {.field = u"value_text"_s, .title = u"Значение"_s, .width = 300, .editable = true}});
    DBClient->setRowsModel(QClient);
    clientLayout->addWidget(DBClient, 1);
    AClientFieldAddAll = new QAction(u"Добавить все поля"_s, this);
    AClientFieldAddAll->setObjectName(u"AClientFieldAddAll"_s);
    auto *clientMenu = new QMenu(DBClient);
    clientMenu->addAction(AClientFieldAddAll);
    DBClient->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBClient, &QWidget::customContextMenuRequested, this,
            [this, clientMenu](const QPoint &at) { clientMenu->popup(DBClient->viewport()->mapToGlobal(at)); });

    onAction(AClientFieldAddAll, [this] { AClientFieldAddAllExecute(); });
    onAction(AClienFieldLoad, [this] { AClienFieldLoadExecute(); });
    onAction(AClientCatalog, [this] { AClientCatalogExecute(); });
    // Any text change, typed or set, re-evaluates which of e-mail and fetch is enabled.
    connect(EClientID, &QLineEdit::textChanged, this, [this] { clientIdChanged(); });
}

void OrderCustomerPanel::load(const editor::DraftOrder &record)
{
    // The text is set only when it differs, and with signals blocked; clientIdChanged then runs
    // exactly once, explicitly, below.
    if (EClientID->text() != QString::number(record.clientId)) {
        const QSignalBlocker quiet(EClientID);
        EClientID->setText(QString::number(record.clientId));
    }
    EClientEmail->setText(record.clientEmail);
    // The customer of a placed order stays.
    EClientID->setEnabled(record.orderId == 0);
    // Called explicitly because the blocker suppressed the signal, or the text did not change.
    clientIdChanged();
    // Every client field is added to the draft before the reload, so the grid lists them all.
    editor::addAllClientFields(order().shop.database, order().draftId);
    reloadFields();
}

void OrderCustomerPanel::save(editor::DraftOrder &record) const
{
    // typedInteger turns the typed text into the id.
    record.clientId = typedInteger(EClientID->text());
    record.clientEmail = EClientEmail->text();
}

QList<editor::ClientFieldEdit> OrderCustomerPanel::heldEdits() const
{
    // A value still open in a cell editor is committed first, so it is counted among the held
    // edits.
    DBClient->commitOpenEdit();
    QList<editor::ClientFieldEdit> edits;
    // Each held edit becomes a field id paired with its value as text.
    for (const auto &edit : QClient->heldEdits())
        edits.append({edit.key, edit.value.toString()});
    return edits;
}

void OrderCustomerPanel::reloadFields()
{
    QList<core::EditableRowsModel::Row> rows;
    // Folder rows are shown in bold.
    for (const editor::ClientFieldRow &field : editor::shownClientFields(order().shop.database, order().draftId))
        rows.append({.key = field.fieldId, .values = {field.tabName, field.valueText}, .bold = field.isfolder});
    QClient->setRows(rows);
    // The choices source is set again on each reload. For the row's field id it reads the preset
    // values under guarded, so a failure shows a message and the list stays empty.
    DBClient->setChoicesSource([this](int row) {
        QStringList values;
        platform::guarded(
            this, [&] { values = editor::fieldPresetValues(order().shop.database, QClient->key(row)); }, title());
        return values;
    });
    // The first row becomes current only when there are rows.
    if (!rows.isEmpty())
        DBClient->setCurrentRow(0);
}

void OrderCustomerPanel::dropEdits()
{
    QClient->dropEdits();
}

void OrderCustomerPanel::clear()
{
    QClient->clear();
}

void OrderCustomerPanel::loadLayout(const core::WindowLayout &layout)
{
    // Widths are stored per field as "DBClient.<field>". A read width of zero leaves that column
    // as it is.
    for (int column = 0; column < QClient->columnCount(); ++column) {
        if (const int width = layout.readWidth(u"DBClient."_s + QClient->columns()[column].field))
            DBClient->setColumnWidth(column, width);
    }
}

void OrderCustomerPanel::saveLayout(const core::WindowLayout &layout) const
{
    for (int column = 0; column < QClient->columnCount(); ++column)
        layout.writeWidth(u"DBClient."_s + QClient->columns()[column].field, DBClient->columnWidth(column));
}

void OrderCustomerPanel::clientIdChanged()
{
    // Id 0 marks a new customer: only then may the e-mail be typed, and only for a non-zero id can
    // fields be fetched from the server.
    const qint64 id = typedInteger(EClientID->text());
    EClientEmail->setEnabled(id == 0);
    AClienFieldLoad->setEnabled(id != 0);
}

void OrderCustomerPanel::AClientFieldAddAllExecute()
{
    // Edits typed so far stay: they are written first, as a save would.
    const QList<editor::ClientFieldEdit> edits = heldEdits();
    // Adding all fields and reloading replaces the model's rows, which drops its held edits, so
    // the edits are read beforehand.
    editor::addAllClientFields(order().shop.database, order().draftId);
    reloadFields();
    // Each saved edit is put back by field id and held again; an edit whose field has no row is
    // skipped.
    for (const editor::ClientFieldEdit &edit : edits) {
        const int row = QClient->rowOfKey(edit.fieldId);
        if (row >= 0)
            QClient->setData(QClient->index(row, 1), edit.valueText, Qt::EditRole);
    }
}

void OrderCustomerPanel::AClienFieldLoadExecute()
{
    const core::StorefrontServices &storefront = order().storefront;
    // Without storefront services the action does nothing.
    if (!storefront.isSet())
        return;
    // Confirmation is asked only when there are rows whose values could be lost.
    if (QClient->rowCount() > 0 &&
        !platform::Messages::askYesNo(this, u"Внимание! Текущие значения полей будут утеряны, продолжить?"_s,
                                      title()))
        return;
    const qint64 clientId = typedInteger(EClientID->text());
    QProgressBar *bar = order().progress;
    // The action stays disabled while the request runs. It is re-enabled on every exit: a failed
    // reply, an exception, or completion.
    AClienFieldLoad->setEnabled(false);
    try {
        const core::channel::Reply reply =
            storefront.channel().send(editor::clientFieldsRequest(order().policy, order().draftId, clientId));
        // A reply that is not ok returns before anything local is touched.
        if (!reply.ok()) {
            AClienFieldLoad->setEnabled(true);
            return;
        }
        // Read whole before anything local changes.
        const QList<editor::ClientFieldRow> rows = editor::readClientFieldsReply(reply.answerBytes);
        // The job drives the editor's progress bar and takes no user input while the fields are
        // stored.
        platform::LongJob job({.bar = bar, .userInput = false});
        bar->show();
        editor::storeClientFields(order().shop.database, order().draftId, clientId, rows, job.reporter());
    } catch (...) {
        bar->hide();
        AClienFieldLoad->setEnabled(true);
        throw; // shown by the action's guard
    }
    bar->hide();
    // The grid is reloaded only after the store has finished, so it shows the fetched values.
    reloadFields();
    AClienFieldLoad->setEnabled(true);
    DBClient->setFocus();
}

void OrderCustomerPanel::AClientCatalogExecute()
{
    // The catalogue runs with the context's windows, host, shop, storefront and policy;
    // channelLent is emitted once it returns.
    runCustomerCatalogue(order().kept, order().host, order().shop, order().storefront, order().policy);
    emit channelLent();
}

} // namespace orders
