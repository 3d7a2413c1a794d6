// The order editor's work: loading a draft, the line and customer field
// actions, the fetch of field values, saving into a folder and closing.
#include "orders/ui/editor/UnitOrderEdit.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/EditableGrid.h"
#include "core/widgets/GridLayout.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/archive/OrderNotes.h"
#include "orders/arithmetic/TypedFigures.h"
#include "orders/editor/ClientFieldsExchange.h"
#include "orders/editor/DraftClientFields.h"
#include "orders/editor/DraftLines.h"
#include "orders/ui/customers/CustomerWindows.h"
#include "orders/ui/editor/lines/UnitOrderEditGoods.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Column = core::db::GridColumn;
namespace editor = orders::editor;

namespace {

// The basket grid's columns; the money titles name the base currency.
QList<Column> editorBasketColumns(const QString &currency)
{
    // With the currency "USD" a money title "Скидка" becomes "Скидка, USD"; an empty currency
    // leaves every title bare.
    const QString suffix = currency.isEmpty() ? QString() : u", "_s + currency;
    // Money columns share the width 112 and the Money kind; `sum` decides whether the footer shows
    // the column's total.
    auto money = [&suffix](const QString &field, const QString &title, bool sum) {
        return Column{.field = field, .title = title + suffix, .width = 112, .kind = Column::Kind::Money,
                      .footer = sum ? Column::Footer::Sum : Column::Footer::None};
    };
    // The code column's footer follows the current row's store_id, and the name column's footer
    // counts the rows.
    return {{.field = u"code"_s, .title = u"Артикул"_s, .width = 80, .fixed = true,
             .footer = Column::Footer::Current, .footerText = u"ID: ###"_s, .footerField = u"store_id"_s},
            {.field = u"name"_s, .title = u"Наименование"_s, .width = 230, .footer = Column::Footer::Count,
             .footerText = u"Всего товаров: ###"_s},
            {.field = u"param_name"_s, .title = u"Параметры"_s, .width = 100},
            {.field = u"status"_s, .title = u"Статус"_s, .width = 90, .kind = Column::Kind::Lookup,
             .lookup = {{0, u"На складе"_s}, {1, u"Отсутсвует"_s}, {2, u"Ожидается"_s}, {3, u"Под заказ"_s},
                        {10, u"Подарок"_s}}},
            money(u"price"_s, u"Цена|Базовая"_s, false),
            money(u"new_price"_s, u"Цена|Отпускная"_s, false),
            money(u"disc_suma"_s, u"Скидка"_s, false),
            {.field = u"how"_s, .title = u"Кол-во"_s, .width = 55, .footer = Column::Footer::Sum},
            {.field = u"meas"_s, .title = u"Ед.изм."_s, .width = 55},
            money(u"itogo"_s, u"Итого|Сумма"_s, true),
            money(u"itogo_disc"_s, u"Итого|Скидка"_s, true),
            {.field = u"part_proc"_s, .title = u"Партнерские расчеты|Процент"_s, .width = 75,
             .kind = Column::Kind::Money},
            money(u"part_value"_s, u"Партнерские расчеты|Сумма"_s, false),
            money(u"part_itogo"_s, u"Партнерские расчеты|Итого"_s, true)};
}

// Copies field by field; lineEditOfDraft below copies the other way, so a field added to either
// struct needs adding to both.
editor::DraftLine draftLineOfEdit(const orders::BasketLineEdit &e)
{
    return {.storeId = e.storeId, .code = e.code, .meas = e.meas, .name = e.name, .paramName = e.paramName,
            .paramPersonal = e.paramPersonal, .paramValueId = e.paramValueId, .modifyCode = e.modifyCode,
            .price = e.price, .newPrice = e.newPrice, .tax = e.tax, .insideDisc = e.insideDisc, .status = e.status,
            .how = e.how, .partProc = e.partProc, .partValue = e.partValue, .provPrice = e.provPrice,
            .providerId = e.providerId};
}

orders::BasketLineEdit lineEditOfDraft(const editor::DraftLine &l)
{
    orders::BasketLineEdit e;
    e.storeId = l.storeId;
    e.code = l.code;
    e.meas = l.meas;
    e.name = l.name;
    e.paramName = l.paramName;
    e.paramPersonal = l.paramPersonal;
    e.paramValueId = l.paramValueId;
    e.modifyCode = l.modifyCode;
    e.price = l.price;
    e.newPrice = l.newPrice;
    e.tax = l.tax;
    e.insideDisc = l.insideDisc;
    e.status = l.status;
    e.how = l.how;
    e.partProc = l.partProc;
    e.partValue = l.partValue;
    e.provPrice = l.provPrice;
    e.providerId = l.providerId;
    return e;
}

void setEditorText(QLineEdit *edit, const QString &text)
{
    // Writes only when the text differs, with the edit's signals blocked, so refreshing the
    // display fires no change handlers and leaves a field that did not change untouched, cursor
    // included.
    if (edit->text() != text) {
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
}

void setEditorMemo(QPlainTextEdit *memo, const QString &text)
{
    if (memo->toPlainText() != text) {
        const QSignalBlocker quiet(memo);
        memo->setPlainText(text);
    }
}

} // namespace

TFOrderEdit::~TFOrderEdit() = default;

// Does the same switch as opening a shop: the old shop's layout is saved first, then the new one
// is loaded only if the folder changed.
void TFOrderEdit::setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy)
{
    if (!m_layoutFolder.isEmpty() && m_layoutFolder != shop.folder)
        saveLayout();
    m_shop = shop;
    m_policy = std::move(policy);
    // The manager group is shown only when the policy has the manager block.
    GBManager->setVisible(m_policy.editorManagerBlock);
    auto *scroll = static_cast<QScrollArea *>(TSParams);
    const Qt::ScrollBarPolicy bars = m_policy.editorScrollBox ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    scroll->setHorizontalScrollBarPolicy(bars);
    scroll->setVerticalScrollBarPolicy(bars);
    if (m_layoutFolder != shop.folder) {
        // The new column set is put in place before the stored grid layout is applied, so the
        // saved widths land on the columns that now exist.
        QGoods->setColumns(editorBasketColumns(shop.baseCurrencyName));
        DBGoods->applyDeclaredColumns();
        m_layoutFolder = shop.folder;
        const core::WindowLayout layout(shop.folder, objectName());
        layout.loadGeometry(*this);
        layout.loadGrid(u"DBGoods"_s, *DBGoods);
        layout.loadSplitter(u"SplitterClient"_s, *m_splitter);
        // Client grid widths are stored per field under "DBClient.<field>"; a width read as zero
        // leaves the column's default.
        for (int column = 0; column < QClient->columnCount(); ++column) {
            if (const int width = layout.readWidth(u"DBClient."_s + QClient->columns()[column].field))
                DBClient->setColumnWidth(column, width);
        }
    }
}

void TFOrderEdit::saveLayout() const
{
    const core::WindowLayout layout(m_layoutFolder, objectName());
    layout.saveGeometry(*this);
    layout.saveGrid(u"DBGoods"_s, *DBGoods);
    layout.saveSplitter(u"SplitterClient"_s, *m_splitter);
    for (int column = 0; column < QClient->columnCount(); ++column)
        layout.writeWidth(u"DBClient."_s + QClient->columns()[column].field, DBClient->columnWidth(column));
}

void TFOrderEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_showing)
        return;
    m_showing = true;
    // A TargetFolder of 0 stands for "not saved" for the rest of this showing.
    TargetFolder = 0;
    PCOrder->setCurrentWidget(TSParams);
    // If loading throws, the guard shows the error, loaded is cleared, and the reject is queued
    // until the show event is over.
    if (!platform::guarded(this, [this] { AInitExecute(); }, title())) {
        m_loaded = false;
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    PCOrder->setCurrentWidget(TSClient);
    DBGoods->setFocus();
}

void TFOrderEdit::takeChannel()
{
    if (!m_storefront.isSet())
        return;
    // The order desk keeps its script and its channel as set at start-up.
    if (m_policy.editorResetsChannel)
        m_storefront.takeChannel(TBServer);
    else
        m_storefront.pointAt(TBServer);
}

void TFOrderEdit::AInitExecute()
{
    m_loaded = false;
    takeChannel();
    loadOrder();
    m_loaded = true;
}

void TFOrderEdit::loadOrder()
{
    platform::BusyCursor busy;
    // An empty result becomes a Failure, which the guard in showEvent catches.
    const auto order = editor::readDraftOrder(m_shop.database, DraftOrderId);
    if (!order)
        throw platform::Failure(u"Заказ не найден среди черновиков."_s);
    m_orderId = order->orderId;
    m_clientId = order->clientId;
    m_convert = m_policy.editorConverts ? orders::readCurrencyConversion(m_shop.database)
                                        : orders::identityConversion();

    {
        // The manager list is cleared and refilled with its signals blocked, so the rebuild fires
        // no selection change.
        const QSignalBlocker quiet(DBManager);
        DBManager->clear();
        // Without the manager block (the order desk) there is no manager list
        // to offer, and the desk's tables hold none.
        if (m_policy.editorManagerBlock) {
            for (const editor::OrderManager &manager : editor::orderManagers(m_shop.database))
                DBManager->addItem(manager.name, manager.id);
            // findData returns -1 when the stored manager is not in the list, which leaves no item
            // chosen; editedOrder then saves manager 0.
            DBManager->setCurrentIndex(DBManager->findData(order->managerId));
        }
    }
    ECode->setText(order->code);
    DTDate->setDate(order->dateTime.date());
    DTTime->setTime(order->dateTime.time());
    for (QAbstractButton *b : RGStatus->buttons())
        b->setChecked(RGStatus->id(b) == order->status);
    // getPayment is stored counting from 1 and the button ids count from 0, so getPayment 2 checks
    // the button with id 1; editedOrder adds the 1 back.
    for (QAbstractButton *b : RGGetPayment->buttons())
        b->setChecked(RGGetPayment->id(b) == order->getPayment - 1);
    // setEditorText blocks signals, so the dependent controls are updated by the explicit
    // clientIdChanged() call below.
    setEditorText(EClientID, QString::number(order->clientId));
    EClientEmail->setText(order->clientEmail);
    MNotice->setPlainText(order->notice);
    MInsideNote->setPlainText(order->insideNote);
    MSendNote->setPlainText(order->sendNote);
    CBSendEmail->setChecked(order->sendEmail);
    GBSendNote->setVisible(order->sendEmail);
    CBErrorIgnore->setChecked(order->errorIgnore);
    // The client id can be typed only while the order's orderId is 0.
    EClientID->setEnabled(m_orderId == 0);
    clientIdChanged();

    // The stored figures, the amount to pay kept and the rate derived from it,
    // then the basket worked out again.
    m_figures.open(m_shop.database, DraftOrderId, m_convert);
    showFigures();

    QGoods->setQuery(m_shop.database, orders::archive::goodsListSql(orders::archive::DraftTab), {DraftOrderId},
                     u"id"_s);
    // No line is given, so the first row becomes current when the basket has any.
    reloadBasket(0, false);
    editor::addAllClientFields(m_shop.database, DraftOrderId);
    reloadClientFields();
}

// `typedInto` is the field the user is typing in, and it is skipped: typing in EDelivCost
// refreshes every other figure but leaves that text exactly as typed.
void TFOrderEdit::showFigures(const QObject *typedInto)
{
    const orders::OrderFigureTexts t = m_figures.texts();
    const QList<std::pair<QLineEdit *, QString>> fields{
        {EItogoSum, t.itogoSum},       {ECondCost, t.condCost},       {EDelivCost, t.delivCost},
        {EDiscSum, t.discSum},         {ETotalSum, t.totalSum},       {EPaymentMult, t.paymentMult},
        {EPaymentCost, t.paymentCost}, {EPaymentCurr, t.paymentCurr}, {EPaymentCostInfo, t.paymentCostInfo},
        {ETotalProfit, t.totalProfit}, {EPartnerSum, t.partnerSum},   {EPartnerID, t.partnerId},
        {EPaymentName, t.paymentName}};
    for (const auto &[edit, text] : fields) {
        if (edit != typedInto)
            setEditorText(edit, text);
    }
    setEditorMemo(MCondName, t.condName);
    setEditorMemo(MDelivName, t.delivName);
    setEditorMemo(MCondCode, m_figures.serviceIds().join(u'\n'));
    QPalette palette = ETotalProfit->palette();
    // Profit turns red when it is zero or below; otherwise it takes the dialog's own text colour.
    palette.setColor(QPalette::Text, m_figures.profitNotAboveZero() ? QColor(Qt::red) : this->palette().color(QPalette::Text));
    ETotalProfit->setPalette(palette);
}

bool TFOrderEdit::eventFilter(QObject *watched, QEvent *event)
{
    // While the payment cost has focus the rate follows the typed amount; once focus leaves, the
    // amount follows the rate again. The event still goes on to the base filter.
    if (watched == EPaymentCost) {
        if (event->type() == QEvent::FocusIn)
            m_figures.setPaymentFollows(orders::PaymentFollows::RateFollowsAmount);
        else if (event->type() == QEvent::FocusOut)
            m_figures.setPaymentFollows(orders::PaymentFollows::AmountFollowsRate);
    }
    return QDialog::eventFilter(watched, event);
}

void TFOrderEdit::reloadBasket(qint64 currentLine, bool lastLine)
{
    QGoods->reload();
    // A new line selects the last row. Otherwise the given line is kept; when that key is 0 or no
    // longer present, the first row is chosen, as after a delete.
    if (lastLine && QGoods->rowCount() > 0)
        DBGoods->setCurrentKey(QGoods->key(QGoods->rowCount() - 1));
    else if (!(currentLine > 0 && DBGoods->setCurrentKey(currentLine)) && QGoods->rowCount() > 0)
        DBGoods->selection()->setCurrentRow(0);
    DBGoods->refreshFooters();
    refreshLineActions();
}

void TFOrderEdit::refreshLineActions()
{
    // Editing and deleting are offered only while the basket has rows.
    const bool any = QGoods->rowCount() > 0;
    AGoodsEdit->setEnabled(any);
    AGoodsDel->setEnabled(any);
}

void TFOrderEdit::reloadClientFields()
{
    QList<core::EditableRowsModel::Row> rows;
    for (const editor::ClientFieldRow &field : editor::shownClientFields(m_shop.database, DraftOrderId))
        rows.append({.key = field.fieldId, .values = {field.tabName, field.valueText}, .bold = field.isfolder});
    QClient->setRows(rows);
    // Preset values are fetched per row only when the grid asks for the choices; on failure the
    // guard shows the error and the list comes back empty.
    DBClient->setChoicesSource([this](int row) {
        QStringList values;
        platform::guarded(this, [&] { values = editor::fieldPresetValues(m_shop.database, QClient->key(row)); },
                          title());
        return values;
    });
    if (!rows.isEmpty())
        DBClient->setCurrentRow(0);
}

void TFOrderEdit::clientIdChanged()
{
    // A client id of 0 allows typing an email; any other id enables loading the client's fields
    // instead.
    const qint64 id = orders::typedInteger(EClientID->text());
    EClientEmail->setEnabled(id == 0);
    AClienFieldLoad->setEnabled(id != 0);
}

void TFOrderEdit::BNowClick()
{
    const QDateTime now = QDateTime::currentDateTime();
    DTDate->setDate(now.date());
    DTTime->setTime(now.time());
}

void TFOrderEdit::AGoodsAddExecute()
{
    qint64 goodsId = 0;
    // The policy's own goods picker is used when it is set, otherwise the catalogue's; in both
    // cases a goods id of 0 means nothing was chosen.
    if (m_policy.editorGoodsPicker) {
        goodsId = m_policy.editorGoodsPicker(this, m_shop);
    } else {
        const catalog::GoodsPick pick = catalog::selectGoods(this, m_shop, {.showQuantity = false});
        goodsId = pick.accepted ? pick.focusedGoodsId : 0;
    }
    if (goodsId == 0)
        return;
    // The line editor is created on first use with this dialog as its parent, then reused by every
    // later add and edit.
    if (!m_lineEditor)
        m_lineEditor = new TFOrderEditGoods(this);
    m_lineEditor->setShop(m_shop, m_convert);
    m_lineEditor->fillNewLine(goodsId);
    if (platform::Messages::runModal(m_lineEditor) != QDialog::Accepted)
        return;
    editor::DraftLine line = draftLineOfEdit(m_lineEditor->editedLine());
    // The new line's storeId is set to the goods that was picked, whatever the line editor
    // returned.
    line.storeId = goodsId;
    editor::insertDraftLine(m_shop.database, DraftOrderId, line);
    // The basket reloads with the new last line current, then the figures are worked out again
    // from the basket and shown.
    reloadBasket(0, true);
    m_figures.ARecalcBasket();
    showFigures();
}

void TFOrderEdit::AGoodsEditExecute()
{
    const qint64 lineId = DBGoods->currentKey();
    if (lineId == 0)
        return;
    const auto line = editor::readDraftLine(m_shop.database, lineId);
    if (!line)
        return;
    if (!m_lineEditor)
        m_lineEditor = new TFOrderEditGoods(this);
    m_lineEditor->setShop(m_shop, m_convert);
    m_lineEditor->fillStoredLine(lineEditOfDraft(*line));
    if (platform::Messages::runModal(m_lineEditor) != QDialog::Accepted)
        return;
    // The current line stays selected after the update, because its key is passed to reloadBasket.
    editor::updateDraftLine(m_shop.database, lineId, draftLineOfEdit(m_lineEditor->editedLine()));
    reloadBasket(lineId, false);
    m_figures.ARecalcBasket();
    showFigures();
}

void TFOrderEdit::AGoodsDelExecute()
{
    // With no line selected the current one is meant, as in every list.
    const QList<qint64> lines = DBGoods->selectedOrCurrentKeys();
    if (lines.isEmpty())
        return;
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные товары?"_s, title()))
        return;
    platform::BusyCursor busy;
    // Lines are deleted under the draft's id, then the first row becomes current and the figures
    // follow.
    editor::deleteDraftLines(m_shop.database, DraftOrderId, lines);
    reloadBasket(0, false);
    m_figures.ARecalcBasket();
    showFigures();
}

void TFOrderEdit::AClientFieldAddAllExecute()
{
    // Edits typed so far stay: they are written first, as a save would.
    DBClient->commitOpenEdit();
    QList<editor::ClientFieldEdit> edits;
    for (const auto &edit : QClient->heldEdits())
        edits.append({edit.key, edit.value.toString()});
    editor::addAllClientFields(m_shop.database, DraftOrderId);
    reloadClientFields();
    // Held edits are put back by field key after the reload; an edit whose field is no longer
    // listed is dropped.
    for (const editor::ClientFieldEdit &edit : std::as_const(edits)) {
        const int row = QClient->rowOfKey(edit.fieldId);
        if (row >= 0)
            QClient->setData(QClient->index(row, 1), edit.valueText, Qt::EditRole);
    }
}

void TFOrderEdit::AClienFieldLoadExecute()
{
    if (!m_storefront.isSet())
        return;
    // The user is asked only when there are current values to lose.
    if (QClient->rowCount() > 0 &&
        !platform::Messages::askYesNo(this, u"Внимание! Текущие значения полей будут утеряны, продолжить?"_s,
                                      title()))
        return;
    const qint64 clientId = orders::typedInteger(EClientID->text());
    // The action stays disabled while the request runs and is enabled again on every way out.
    AClienFieldLoad->setEnabled(false);
    QList<editor::ClientFieldRow> rows;
    try {
        const core::channel::Reply reply =
            m_storefront.channel().send(editor::clientFieldsRequest(m_policy, DraftOrderId, clientId));
        if (!reply.ok()) {
            AClienFieldLoad->setEnabled(true);
            return;
        }
        // Read whole before anything local changes.
        rows = editor::readClientFieldsReply(reply.answerBytes);
        // The progress bar shows storage progress without taking user input; on any exception it
        // is hidden again before the error goes on to the guard.
        platform::LongJob job({.bar = PBLoad, .userInput = false});
        PBLoad->show();
        editor::storeClientFields(m_shop.database, DraftOrderId, clientId, rows,
                                  [&job](int done, int total) { job.progress(done, total); });
    } catch (...) {
        PBLoad->hide();
        AClienFieldLoad->setEnabled(true);
        throw; // shown by the action's guard
    }
    PBLoad->hide();
    // The client id is kept only after its fields were stored.
    m_clientId = clientId;
    reloadClientFields();
    AClienFieldLoad->setEnabled(true);
    DBClient->setFocus();
}

void TFOrderEdit::AClientCatalogExecute()
{
    // The catalogue used the channel with its own button and script, so the editor takes the
    // channel back afterwards.
    orders::runCustomerCatalogue(this, m_shop, m_storefront, m_policy);
    // The catalogue used the channel with its own button and script.
    takeChannel();
}

editor::DraftOrder TFOrderEdit::editedOrder() const
{
    editor::DraftOrder order;
    order.id = DraftOrderId;
    order.dateTime = QDateTime(DTDate->date(), DTTime->time());
    // checkedId is -1 when no button is checked, which stores status 0 and getPayment 1.
    order.status = RGStatus->checkedId() >= 0 ? RGStatus->checkedId() : 0;
    order.getPayment = RGGetPayment->checkedId() >= 0 ? RGGetPayment->checkedId() + 1 : 1;
    order.managerId = DBManager->currentIndex() >= 0 ? DBManager->currentData().toLongLong() : 0;
    order.clientId = orders::typedInteger(EClientID->text());
    order.clientEmail = EClientEmail->text();
    // Each note goes through orderNoteText before it is stored.
    order.notice = orders::orderNoteText(MNotice->toPlainText());
    order.insideNote = orders::orderNoteText(MInsideNote->toPlainText());
    order.sendNote = orders::orderNoteText(MSendNote->toPlainText());
    order.sendEmail = CBSendEmail->isChecked();
    order.errorIgnore = CBErrorIgnore->isChecked();
    order.figures = m_figures.stored();
    return order;
}

void TFOrderEdit::saveInto(int folder)
{
    platform::guarded(
        this,
        [&] {
            // The open cell is committed first, so a value still being typed is saved too.
            DBClient->commitOpenEdit();
            QList<editor::ClientFieldEdit> edits;
            for (const auto &edit : QClient->heldEdits())
                edits.append({edit.key, edit.value.toString()});
            const editor::SaveOutcome outcome = editor::saveEditedDraft(m_shop.database, editedOrder(), edits,
                                                                        folder, m_policy.editorManagerBlock);
            // The edits are written by now, whatever the outcome.
            reloadClientFields();
            switch (outcome) {
            case editor::SaveOutcome::NoGoods:
                platform::Messages::error(this, u"Заказ не может быть сохранен, в нем нет ни одного товара!"_s,
                                          title());
                return;
            case editor::SaveOutcome::NoCustomer:
                platform::Messages::warning(
                    this, u"Заказ не может быть сохранен, нет какой-либо информации о покупателе!"_s, title());
                return;
            case editor::SaveOutcome::Saved:
                break;
            }
            // A save that succeeded records its folder; the early returns above leave it at 0.
            TargetFolder = folder;
            accept();
        },
        title());
}

void TFOrderEdit::done(int result)
{
    if (result != QDialog::Accepted) {
        // Closed without saving: the grid's edits go, the empty fields too.
        TargetFolder = 0;
        QClient->dropEdits();
        // Empty client fields are removed only if the draft finished loading.
        if (m_loaded)
            platform::guarded(this, [this] { editor::removeEmptyClientFields(m_shop.database, DraftOrderId); },
                              title());
    }
    m_storefront.hideLog();
    if (!m_layoutFolder.isEmpty())
        saveLayout();
    m_showing = false;
    m_loaded = false;
    // Both grids are emptied, so the next showing starts from a fresh load.
    QGoods->clear();
    QClient->clear();
    QDialog::done(result);
}
