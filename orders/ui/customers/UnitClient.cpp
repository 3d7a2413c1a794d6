/*
 * `TFClient` is a modal window over the locally stored customers: the upper grid lists them, and
 * the lower grid shows the extra fields of the current one. A search asks `TFClientSearch` for
 * criteria and sends a request through the storefront channel. It then reads the whole reply,
 * replaces the local customers and keeps the passwords that came with it in `m_passwords`, which
 * the grid model reads by reference. Bulk parameters and removal marks are written to the local
 * database. `AUpdateChanges` sends the records `changeRecords` gathers and confirms them once the
 * channel reports success. `m_listsOpen` and `m_busy` drive every enabling decision. `setShop`
 * must precede showing, and `done` saves the layout per shop folder.
 */
#include "orders/ui/customers/UnitClient.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"
#include "orders/customers/CustomerChanges.h"
#include "orders/customers/CustomerCriteria.h"
#include "orders/customers/CustomerExchange.h"
#include "orders/ui/customers/UnitClientParam.h"
#include "orders/ui/customers/UnitClientSearch.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {
using Column = core::db::GridColumn;
namespace customers = orders::customers;

namespace {

// This caption is both the window title and, through `title()`, the caption of every guarded error
// and message box.
const QString kClientCaption = u"Каталог покупателей"_s;

// The customer list, whose password column shows the mask for a customer
// whose password this run knows, and nothing otherwise.
class CustomerGridModel : public core::db::SqlGridModel
{
public:
    // The model keeps a reference to the window's `m_passwords`, so it sees each new set assigned
    // after a search without being told; it must not outlive that hash, which the destructor
    // ensures.
    CustomerGridModel(QObject *parent, const QHash<qint64, QString> &passwords)
        : SqlGridModel(parent), m_passwords(passwords)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display role of the `pass` column is replaced: a customer whose key is in the
        // hash shows the mask, and any other shows an empty cell. The real password never reaches
        // the grid; only `copyColumn` reads it.
        if (role == Qt::DisplayRole && index.isValid() && columns().value(index.column()).field == u"pass"_s)
            return m_passwords.contains(key(index.row())) ? TFClient::passwordMask() : QString();
        return SqlGridModel::data(index, role);
    }

private:
    const QHash<qint64, QString> &m_passwords;
};

// This is the declared column list; `setShop` rereads it to rebuild the currency-suffixed titles
// from the plain ones.
QList<Column> customerColumns()
{
    auto money = [](const QString &field, const QString &title, int width) {
        return Column{.field = field, .title = title, .width = width, .kind = Column::Kind::Money};
    };
    // The mark column comes first because `buildGrids` freezes exactly one column, which keeps it
    // visible while scrolling sideways.
    return {{.field = u"do_mark"_s, .title = u"*"_s, .width = 22, .fixed = true},
            {.field = u"id"_s, .title = u"ID"_s, .width = 50},
            {.field = u"login"_s, .title = u"Логин"_s, .width = 110},
            {.field = u"pass"_s, .title = u"Пароль"_s, .width = 80},
            {.field = u"email"_s, .title = u"E-mail"_s, .width = 150},
            money(u"proc"_s, u"Скидка|Процент"_s, 80),
            money(u"suma"_s, u"Скидка|Сумма"_s, 100),
            {.field = u"category_name"_s, .title = u"Категория скидки"_s, .width = 130},
            money(u"orders_suma"_s, u"Общая сумма заказов"_s, 190),
            {.field = u"rules_allow"_s,
             .title = u"Автоназначение скидок и их категорий"_s,
             .width = 260,
             .kind = Column::Kind::Lookup,
             .lookup = {{0, u"Запрещено"_s}, {1, u"Разрешено"_s}}},
            {.field = u"reg_date"_s,
             .title = u"Дата регистрации"_s,
             .width = 125,
             .kind = Column::Kind::DateTime},
            {.field = u"last_date"_s,
             .title = u"Дата последней покупки"_s,
             .width = 170,
             .kind = Column::Kind::DateTime}};
}

// The content gets stretch 1, so the grid takes all extra height and the bold label keeps its
// natural height above it.
QWidget *captioned(QWidget *parent, const QString &caption, QWidget *content)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(caption, box);
    label->setStyleSheet(u"font-weight: bold"_s);
    layout->addWidget(label);
    layout->addWidget(content, 1);
    return box;
}

} // namespace

TFClient::TFClient(QWidget *parent, const core::ListWindowHost &host,
                   const core::StorefrontServices &storefront)
    : QDialog(parent), m_storefront(storefront)
{
    setObjectName(u"TFClient"_s);
    setWindowTitle(kClientCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"TBClient"_s);
    m_toolBar->setIconSize(QSize(16, 16));
    layout->addWidget(m_toolBar);
    // The actions must exist before the grids, because `buildGrids` looks them up by name in
    // `m_actions` for the key routing and the context menu.
    buildActions();
    buildGrids();
    layout->addWidget(m_splitter, 1);

    auto *footer = new core::channel::StorefrontFooter(m_storefront, {.plainClose = true}, this);
    TBServer = footer->serverButton();
    PBLoad = footer->bar();
    BClose = footer->closeButton();
    layout->addWidget(footer);
    // Closing goes through `reject` and therefore the `done` override, so the busy check and the
    // layout saving apply to it too.
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);

    auto *status = new QStatusBar(this);
    status->setObjectName(u"StatusBar"_s);
    status->setSizeGripEnabled(false);
    StatusPanel = new QLabel(status);
    StatusPanel->setObjectName(u"StatusPanel"_s);
    status->addWidget(StatusPanel, 1);
    layout->addWidget(status);

    new core::TagConvention(this, {u"client"_s, u"client_field_value"_s}, host);
    // Wide enough at the first opening for the whole tool bar: its last action
    // (removing customers) must not hide behind the overflow arrow.
    const QMargins margins = layout->contentsMargins();
    // Example: a tool bar hint of 1100 plus margins of 4 and 4 gives a width of 1108, while any
    // hint below 992 still gives 1000.
    resize(std::max(1000, m_toolBar->sizeHint().width() + margins.left() + margins.right()), 640);
    // This runs last because it needs `BClose` from the footer and the customer model from
    // `buildGrids`.
    refreshEnabling();
}

TFClient::~TFClient()
{
    // The grid's model reads the passwords, a member that goes before the
    // widgets do: the grid goes first.
    delete DBClient;
}

// The mask is static so the grid model can use it without a window instance.
QString TFClient::passwordMask()
{
    return u"********"_s;
}

QString TFClient::title() const
{
    return kClientCaption;
}

void TFClient::buildActions()
{
    QStyle *look = style();
    // Every action is registered in `m_actions` under its object name, and all later lookups rely
    // on these exact names. The handler checks `isEnabled` again before running, so the rules of
    // `refreshEnabling` hold on every trigger path. The work runs under `platform::guarded`, which
    // `AClientSearchExecute` relies on when it rethrows.
    auto make = [&](const QString &name, const QString &caption, QStyle::StandardPixmap picture,
                    std::function<void()> work) {
        auto *action = new QAction(look->standardIcon(picture), caption, this);
        action->setObjectName(name);
        m_actions.insert(name, action);
        connect(action, &QAction::triggered, this, [this, action, work] {
            if (action->isEnabled())
                platform::guarded(this, work, title());
        });
        return action;
    };
    make(u"AClientSearch"_s, u"Запрос покупателей"_s, QStyle::SP_BrowserReload,
         [this] { AClientSearchExecute(); });
    make(u"AUpdateChanges"_s, u"Обновить параметры покупателей"_s, QStyle::SP_ArrowUp,
         [this] { AUpdateChangesExecute(); });
    make(u"AClientParamSet"_s, u"Установка параметров для выбранных покупателей"_s,
         QStyle::SP_FileDialogDetailedView, [this] { AClientParamSetExecute(); });
    make(u"ARemoveClients"_s, u"Удалить выбранных покупателей"_s, QStyle::SP_TrashIcon,
         [this] { ARemoveClientsExecute(); });
    make(u"ACopyId"_s, u"Копировать ID"_s, QStyle::SP_FileIcon, [this] { copyColumn(u"id"_s); });
    make(u"ACopyLogin"_s, u"Копировать логин"_s, QStyle::SP_FileIcon, [this] { copyColumn(u"login"_s); });
    make(u"ACopyPass"_s, u"Копировать пароль"_s, QStyle::SP_FileIcon, [this] { copyColumn(u"pass"_s); });
    make(u"ACopyEmail"_s, u"Копировать E-mail"_s, QStyle::SP_FileIcon, [this] { copyColumn(u"email"_s); });
    make(u"ASendMail"_s, u"Отправить письмо"_s, QStyle::SP_DialogOkButton, [this] { sendMail(); });
    make(u"AFormDesign"_s, u"Видимость столбцов"_s, QStyle::SP_FileDialogListView,
         [this] { DBClient->editColumns(); });

    // Only these four actions go on the tool bar; the copy actions, mail and column visibility are
    // reached through the context menu.
    m_toolBar->addAction(m_actions.value(u"AClientSearch"_s));
    m_toolBar->addAction(m_actions.value(u"AUpdateChanges"_s));
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_actions.value(u"AClientParamSet"_s));
    m_toolBar->addAction(m_actions.value(u"ARemoveClients"_s));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TFClient::buildGrids()
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(u"SplitterClient"_s);
    // The model is parented to the grid and the grid to the splitter, so deleting `DBClient` in
    // the destructor also deletes the model.
    DBClient = new core::DataGrid(m_splitter);
    DBClient->setObjectName(u"DBClient"_s);
    QClient = new CustomerGridModel(DBClient, m_passwords);
    QClient->setColumns(customerColumns());
    DBClient->setGridModel(QClient);
    DBClient->setFrozenColumns(1);
    m_splitter->addWidget(captioned(m_splitter, u"Найденные покупатели по запросу"_s, DBClient));

    DBClientField = new core::DataGrid(m_splitter);
    DBClientField->setObjectName(u"DBClientField"_s);
    QClientField = new core::db::SqlGridModel(DBClientField);
    QClientField->setColumns({{.field = u"name"_s, .title = u"Параметр"_s, .width = 200},
                              {.field = u"value_text"_s, .title = u"Значение"_s, .width = 400}});
    // Rows whose `isfolder` is 1 are drawn bold; every other row, including those where the value
    // is missing, is drawn normally.
    QClientField->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        core::db::CellStyle style;
        style.bold = model.value(row, u"isfolder"_s).toInt() == 1;
        return style;
    });
    DBClientField->setGridModel(QClientField);
    DBClientField->setSingleChoice();
    DBClientField->setFitToWidth(true);
    m_splitter->addWidget(captioned(m_splitter, u"Дополнительная информация"_s, DBClientField));
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);

    // Moving the current customer requeries the field grid for the new key and re-evaluates which
    // actions are enabled.
    connect(DBClient, &core::DataGrid::currentRowChanged, this, [this] {
        loadFields();
        refreshEnabling();
    });
    // Enter and a double click set parameters, Delete removes.
    core::routeGridKeys(DBClient, this, nullptr, m_actions.value(u"ARemoveClients"_s), nullptr, nullptr,
                        m_actions.value(u"AClientParamSet"_s));
    connect(DBClient, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { showCell(DBClient, index); });
    connect(DBClientField, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { showCell(DBClientField, index); });

    auto *menu = new QMenu(DBClient);
    menu->setObjectName(u"PMClient"_s);
    // An empty name in this list stands for a separator.
    for (const QString &name :
         {u"ACopyId"_s, u"ACopyLogin"_s, u"ACopyPass"_s, u"ACopyEmail"_s, u"ASendMail"_s, QString(),
          u"AClientParamSet"_s, u"ARemoveClients"_s, QString(), u"AFormDesign"_s}) {
        if (name.isEmpty())
            menu->addSeparator();
        else
            menu->addAction(m_actions.value(name));
    }
    DBClient->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBClient, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(DBClient->viewport()->mapToGlobal(at)); });
}

// This is called before every run. The password hash is dropped only when the shop folder changes,
// so passwords learnt for a shop survive reopening the kept window for that same shop.
void TFClient::setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy)
{
    m_shop = shop;
    m_policy = std::move(policy);
    if (m_passwordsShop != shop.folder) {
        // Another shop's customers: this run knows none of their passwords.
        m_passwords.clear();
        m_passwordsShop = shop.folder;
    }
    if (m_titledCurrency != shop.baseCurrencyName) {
        // The sums name the base currency; the order desk's catalogue may
        // bring a new one while the window is kept.
        m_titledCurrency = shop.baseCurrencyName;
        // Titles are rebuilt from the declared ones rather than the current ones, so suffixes
        // never pile up. Example: "Скидка|Сумма" becomes "Скидка|Сумма, USD", and a later switch
        // to "EUR" gives "Скидка|Сумма, EUR", not both.
        QList<Column> columns = QClient->columns();
        const QList<Column> plain = customerColumns();
        for (Column &column : columns) {
            if (column.field != u"suma"_s && column.field != u"orders_suma"_s)
                continue;
            for (const Column &declared : plain) {
                if (declared.field == column.field)
                    column.title = m_titledCurrency.isEmpty() ? declared.title
                                                              : declared.title + u", "_s + m_titledCurrency;
            }
        }
        QClient->setColumns(columns);
    }
    // The search dialog is created lazily; once it exists, it has to follow the new database.
    if (m_search)
        m_search->setDatabase(shop.database);
    // The saved layout is loaded only when the folder changes, so reopening for the same shop
    // keeps the geometry the user left.
    if (m_layoutFolder != shop.folder) {
        m_layoutFolder = shop.folder;
        core::WindowLayout layout(shop.folder, u"TFClient"_s);
        layout.loadGeometry(*this);
        layout.loadGrid(u"DBClient"_s, *DBClient);
        layout.loadGrid(u"DBClientField"_s, *DBClientField);
        layout.loadSplitter(u"SplitterClient"_s, *m_splitter);
    }
}

void TFClient::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, skip the reload so the lists and the
    // status stay as they were.
    if (event->spontaneous())
        return;
    platform::guarded(
        this,
        [this] {
            if (m_storefront.isSet()) {
                // The policy's `customersResetChannel` chooses between `takeChannel` and `pointAt`
                // for the server button.
                if (m_policy.customersResetChannel)
                    m_storefront.takeChannel(TBServer);
                else
                    m_storefront.pointAt(TBServer);
            }
            PBLoad->hide();
            StatusPanel->clear();
            // The lists reopen from the local database, so the window shows the customers stored
            // by the last search.
            openLists();
        },
        title());
    // This runs outside the guard, so the actions are re-evaluated even when opening the lists
    // failed.
    refreshEnabling();
    DBClient->setFocus();
}

void TFClient::openLists()
{
    // The current key is taken before the requery. If that customer is still listed, it stays
    // current; otherwise row 0 becomes current; an empty list leaves no current row.
    const qint64 current = DBClient->currentKey();
    {
        platform::BusyCursor busy;
        core::DataGrid::HoldCurrent hold(DBClient);
        QClient->setQuery(m_shop.database, customers::customerListSql(), {}, u"id"_s);
        m_listsOpen = true;
        if (!(current > 0 && DBClient->setCurrentKey(current)) && QClient->rowCount() > 0)
            DBClient->selection()->setCurrentRow(0);
    }
    loadFields();
    refreshEnabling();
}

// The search closes the lists before sending, so a failed request leaves them closed and their
// actions disabled.
void TFClient::closeLists()
{
    m_listsOpen = false;
    QClient->clear();
    QClientField->clear();
    refreshEnabling();
}

void TFClient::loadFields()
{
    // With the lists closed or no current row, the field grid is emptied instead of queried.
    if (!m_listsOpen || DBClient->currentRow() < 0) {
        QClientField->clear();
        return;
    }
    platform::guarded(
        this,
        [this] {
            QClientField->setQuery(m_shop.database, customers::customerFieldsSql(), {DBClient->currentKey()},
                                   u"id"_s);
        },
        title());
}

void TFClient::refreshEnabling()
{
    // Search and column visibility need only an idle window; update, parameters and removal need
    // at least one row; copying and mail need a current row. Close is disabled while busy,
    // matching the check in `done`.
    const bool rows = m_listsOpen && QClient->rowCount() > 0;
    const bool current = rows && DBClient->currentRow() >= 0;
    m_actions.value(u"AClientSearch"_s)->setEnabled(!m_busy);
    for (const QString &name : {u"AUpdateChanges"_s, u"AClientParamSet"_s, u"ARemoveClients"_s})
        m_actions.value(name)->setEnabled(rows && !m_busy);
    for (const QString &name :
         {u"ACopyId"_s, u"ACopyLogin"_s, u"ACopyPass"_s, u"ACopyEmail"_s, u"ASendMail"_s})
        m_actions.value(name)->setEnabled(current && !m_busy);
    m_actions.value(u"AFormDesign"_s)->setEnabled(!m_busy);
    BClose->setEnabled(!m_busy);
}

void TFClient::setBusy(bool busy)
{
    m_busy = busy;
    refreshEnabling();
}

// After a bulk change, the given customer becomes current and the only selected row; if it is
// gone, the selection stays empty.
void TFClient::reopenAt(qint64 key)
{
    openLists();
    DBClient->selection()->clearSelection();
    if (key > 0 && DBClient->setCurrentKey(key))
        DBClient->selectKeys({key});
    loadFields();
    refreshEnabling();
}

void TFClient::AClientSearchExecute()
{
    if (!m_storefront.isSet())
        return;
    if (!m_search) {
        m_search = new TFClientSearch(this);
        m_search->setDatabase(m_shop.database);
    }
    // An empty result means the dialog was cancelled and nothing changes. A query without criteria
    // asks for all customers.
    const std::optional<TFClientSearch::Query> query = m_search->ask();
    if (!query)
        return;
    closeLists();
    const core::channel::Request request =
        query->criteria
            ? customers::searchCustomersRequest(m_policy, customers::criteriaString(*query->criteria))
            : customers::allCustomersRequest(m_policy);
    setBusy(true);
    core::channel::Reply reply = m_storefront.channel().send(request);
    if (!reply.ok()) {
        // The lists stay closed; the tables keep the previous query's rows.
        setBusy(false);
        return;
    }
    customers::CustomerReply read;
    try {
        // Read whole before the tables change: a broken reply leaves them as they were.
        read = customers::readCustomerReply(reply.answerBytes);
        // The reply is released once it is parsed, so its bytes are not held during the long load
        // into the database.
        reply = {};
        platform::LongJob job({.bar = PBLoad, .userInput = false});
        customers::replaceCustomers(m_shop.database, read, job.reporter());
    } catch (...) {
        setBusy(false);
        throw; // the action's guard shows it
    }
    // Passwords are replaced only after the customers were stored; a failed read or load keeps the
    // earlier ones.
    m_passwords = std::move(read.passwords);
    const qint64 total = read.total;
    const qint64 transfer = read.transfer;
    const bool incomplete = read.incomplete();
    read = {}; // the document goes as soon as it is loaded
    setBusy(false);
    openLists();
    // Example: with 5000 customers found and 1000 transferred, the warning names both numbers.
    if (incomplete) {
        platform::Messages::warning(this,
                                    u"Найдено покупателей по вашему запросу: %1. Удалось загрузить: %2. "
                                    "Рекомендуем уточнить поисковый запрос."_s.arg(total)
                                        .arg(transfer),
                                    title());
    }
}

void TFClient::AUpdateChangesExecute()
{
    if (!m_listsOpen || QClient->rowCount() == 0 || !m_storefront.isSet())
        return;
    DBClient->selection()->clearSelection();
    const QString records = customers::changeRecords(m_shop.database);
    // An empty record set means nothing local has changed, so nothing is sent.
    if (records.isEmpty()) {
        platform::Messages::information(this, u"Нет данных для обновления!"_s, title());
        return;
    }
    setBusy(true);
    const core::channel::Reply reply =
        m_storefront.channel().send(customers::saveCustomersRequest(m_policy, records));
    setBusy(false);
    if (!reply.ok())
        return; // every mark stays for the next try
    // The current key is taken after the send; only a successful reply confirms the changes and
    // reopens the lists at that customer.
    const qint64 current = DBClient->currentKey();
    customers::confirmSavedChanges(m_shop.database);
    openLists();
    DBClient->selection()->clearSelection();
    if (current > 0)
        DBClient->setCurrentKey(current);
    platform::Messages::information(this, u"Сохранение параметров покупателей выполнено"_s, title());
}

void TFClient::AClientParamSetExecute()
{
    if (!m_listsOpen || QClient->rowCount() == 0 || DBClient->currentRow() < 0)
        return;
    if (!m_param)
        m_param = new TFClientParam(this);
    // The current row's values are the dialog's starting point, even when several customers are
    // selected.
    const QList<customers::Choice> categories = customers::discountCategories(m_shop.database);
    const int row = DBClient->currentRow();
    QVariantMap current;
    for (const QString &field : {u"category_id"_s, u"proc"_s, u"suma"_s, u"orders_suma"_s, u"rules_allow"_s,
                                 u"last_date"_s, u"reg_date"_s})
        current.insert(field, QClient->value(row, field));
    // The selected customers, or the focused one alone when none is selected.
    const QList<qint64> ids = DBClient->selectedOrCurrentKeys();
    const qint64 key = DBClient->currentKey();
    // The ids were taken before this, so selecting the focused row only shows the user which
    // customer the parameters will change.
    if (DBClient->selectedCount() == 0)
        DBClient->selection()->selectRow(row);
    const std::optional<customers::BulkParameters> parameters = m_param->ask(categories, current);
    if (!parameters)
        return;
    customers::applyBulkParameters(m_shop.database, ids, *parameters);
    reopenAt(key);
}

void TFClient::ARemoveClientsExecute()
{
    if (!m_listsOpen || QClient->rowCount() == 0 || DBClient->currentRow() < 0)
        return;
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранных покупателей?"_s, title()))
        return;
    // The selected customers, or the focused one alone when none is selected.
    const QList<qint64> ids = DBClient->selectedOrCurrentKeys();
    const qint64 key = DBClient->currentKey();
    // Customers are only marked in the local database; the lists reopen at the customer that was
    // current before.
    customers::markForRemoval(m_shop.database, ids);
    reopenAt(key);
}

void TFClient::copyColumn(const QString &field)
{
    const int row = DBClient->currentRow();
    if (!m_listsOpen || row < 0)
        return;
    QString text;
    // The grid shows only the mask, so the real password comes from `m_passwords`; an unknown one
    // is reported instead of copied.
    if (field == u"pass"_s) {
        const auto known = m_passwords.constFind(QClient->key(row));
        if (known == m_passwords.constEnd()) {
            platform::Messages::information(
                this, u"Пароль покупателя станет известен после следующего запроса покупателей."_s, title());
            return;
        }
        text = *known;
    } else {
        text = QClient->value(row, field).toString();
    }
    QApplication::clipboard()->setText(text);
}

void TFClient::sendMail()
{
    const int row = DBClient->currentRow();
    if (!m_listsOpen || row < 0)
        return;
    const QString address = QClient->value(row, u"email"_s).toString().trimmed();
    // A `false` result from `openMailTo` means no mail could be opened for this address, and the
    // user is shown the address.
    if (!platform::openMailTo(address)) {
        platform::Messages::error(
            this, u"Не удалось открыть письмо по адресу \"%1\": адрес не подходит для письма."_s.arg(address),
            title());
    }
}

void TFClient::showCell(const core::DataGrid *grid, const QModelIndex &index)
{
    // Only a click in the focused grid copies the full cell text to the status panel.
    if (!grid->hasFocus() || !index.isValid())
        return;
    StatusPanel->setText(index.data(Qt::DisplayRole).toString());
}

void TFClient::done(int result)
{
    // A reply on its way must find the window it belongs to.
    if (m_busy)
        return;
    m_storefront.hideLog();
    closeLists();
    // A maximised window is first restored and given the screen's available geometry, so that is
    // the size saved.
    if (isMaximized()) {
        // The stored size is then the screen's work area.
        showNormal();
        if (QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
    }
    // The layout is saved only when `setShop` has set a folder.
    if (!m_layoutFolder.isEmpty()) {
        core::WindowLayout layout(m_layoutFolder, u"TFClient"_s);
        layout.saveGeometry(*this);
        layout.saveGrid(u"DBClient"_s, *DBClient);
        layout.saveGrid(u"DBClientField"_s, *DBClientField);
        layout.saveSplitter(u"SplitterClient"_s, *m_splitter);
    }
    QDialog::done(result);
}

} // namespace orders
