// The order file's panel and window: the tabs and grids, the lists and the
// details of the current order, layouts. The actions are in
// UnitArchiveOrdersActions.cpp, the storefront exchanges in
// UnitArchiveOrdersExchange.cpp.
#include "orders/ui/archive/UnitArchiveOrders.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/ui/archive/ArchiveColumns.h"
#include "orders/ui/archive/OrderPictures.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Column = core::db::GridColumn;
namespace archive = orders::archive;
namespace osync = orders::sync;

namespace {

const QString kCaption = u"Картотека заказов"_s;

QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QWidget *titled(QWidget *parent, const QString &title, QWidget *content, QWidget *side = nullptr)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(title, box);
    label->setStyleSheet(u"font-weight: bold"_s);
    row->addWidget(label, 1);
    if (side)
        row->addWidget(side);
    layout->addLayout(row);
    layout->addWidget(content, 1);
    return box;
}

// The orders' model: a status or payment picture cell is read out by a
// screen reader as the status's name, the text its tool tip shows.
class OrdersGridModel : public core::db::SqlGridModel
{
public:
    using SqlGridModel::SqlGridModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::AccessibleTextRole && index.isValid() &&
            columns().value(index.column()).kind == Column::Kind::Picture)
            return SqlGridModel::data(index, Qt::ToolTipRole);
        return SqlGridModel::data(index, role);
    }
};

} // namespace

ArchiveOrdersView::ArchiveOrdersView(QWidget *parent, const core::StorefrontServices &storefront)
    : QWidget(parent), m_storefront(storefront)
{
    setObjectName(u"ArchiveOrdersView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *heading = new QLabel(u"Управление заказами"_s, this);
    heading->setStyleSheet(u"font-weight: bold; font-size: 12pt"_s);
    layout->addWidget(heading);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"TBArchive"_s);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);
    buildActions();

    TCOrders = new QTabBar(this);
    TCOrders->setObjectName(u"TCOrders"_s);
    for (const QString &tab : {u"Оформленные заказы"_s, u"Заказы на отправку"_s, u"Предварительные заказы"_s,
                               u"Черновики заказов"_s})
        TCOrders->addTab(tab);
    TCOrders->setExpanding(false);
    layout->addWidget(TCOrders);
    buildGrids();
    layout->addWidget(m_vertical, 1);

    auto *footer = new core::channel::StorefrontFooter(m_storefront, {}, this);
    TBServer = footer->serverButton();
    PBLoad = footer->bar();
    BClose = footer->closeButton();
    layout->addWidget(footer);
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &ArchiveOrdersView::closeRequested);
    connect(TCOrders, &QTabBar::currentChanged, this, [this] { TCOrdersChange(); });
}

ArchiveOrdersView::~ArchiveOrdersView() = default;

void ArchiveOrdersView::buildGrids()
{
    m_vertical = new QSplitter(Qt::Vertical, this);
    m_vertical->setObjectName(u"SplitterOrders"_s);
    DBOrders = new core::DataGrid(m_vertical);
    DBOrders->setObjectName(u"DBOrders"_s);
    QOrders = new OrdersGridModel(DBOrders);
    QOrders->setColumns(orders::archiveOrderColumns());
    DBOrders->setGridModel(QOrders);
    DBOrders->setColumnPictures(u"status"_s, orders::orderStatusPictures());
    DBOrders->setColumnPictures(u"get_payment"_s, orders::orderPaymentPictures());
    DBOrders->setFrozenColumns(2);
    DBOrders->setFilterRow(true);
    DBOrders->setTitleSort(true);
    m_vertical->addWidget(DBOrders);

    m_lower = new QSplitter(Qt::Horizontal, m_vertical);
    m_lower->setObjectName(u"SplitterDetails"_s);
    auto *left = new QSplitter(Qt::Vertical, m_lower);
    left->setObjectName(u"SplitterGoods"_s);
    DBGoods = new core::DataGrid(left);
    DBGoods->setObjectName(u"DBGoods"_s);
    QGoods = new core::db::SqlGridModel(DBGoods);
    QGoods->setColumns(orders::archiveGoodsColumns());
    QGoods->setCellStyler(orders::basketLineStyle);
    DBGoods->setGridModel(QGoods);
    DBGoods->setFrozenColumns(1);
    DBGoods->setTitleSort(true);
    left->addWidget(titled(left, u"Список товаров"_s, DBGoods));
    DBMInsideNote = memo(left, u"DBMInsideNote"_s);
    BInsideNoteSave = new QToolButton(this);
    BInsideNoteSave->setObjectName(u"BInsideNoteSave"_s);
    BInsideNoteSave->setText(u"..."_s);
    BInsideNoteSave->setToolTip(u"Редактировать примечание"_s);
    connect(BInsideNoteSave, &QToolButton::clicked, this,
            [this] { platform::guarded(this, [this] { BInsideNoteSaveClick(); }, title()); });
    left->addWidget(titled(left, u"Внутреннее примечание к заказу"_s, DBMInsideNote, BInsideNoteSave));
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);
    m_lower->addWidget(left);

    auto *right = new QSplitter(Qt::Vertical, m_lower);
    right->setObjectName(u"SplitterClient"_s);
    DBClient = new core::DataGrid(right);
    DBClient->setObjectName(u"DBClient"_s);
    QClient = new core::db::SqlGridModel(DBClient);
    QClient->setColumns({{.field = u"tab_name"_s, .title = u"Рег. поле"_s, .width = 110},
                         {.field = u"value_text"_s, .title = u"Значение"_s, .width = 150}});
    QClient->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        core::db::CellStyle style;
        style.bold = model.value(row, u"isfolder"_s).toInt() != 0;
        return style;
    });
    DBClient->setGridModel(QClient);
    DBClient->setFitToWidth(true);
    // A heading among the customer's fields (a folder such as "Контактные
    // данные") reads across the whole grid instead of being cut at the
    // narrow field column.
    const auto spanHeadings = [this] {
        DBClient->clearSpans();
        for (int row = 0; row < QClient->rowCount(); ++row) {
            if (QClient->value(row, u"isfolder"_s).toInt() != 0)
                DBClient->setSpan(row, 0, 1, QClient->columnCount());
        }
    };
    connect(QClient, &QAbstractItemModel::modelReset, DBClient, spanHeadings);
    connect(QClient, &QAbstractItemModel::rowsInserted, DBClient, spanHeadings);
    right->addWidget(titled(right, u"Информация о покупателе"_s, DBClient));
    DBMNotice = memo(right, u"DBMNotice"_s);
    right->addWidget(titled(right, u"Примечание покупателя к заказу"_s, DBMNotice));
    m_lower->addWidget(right);
    m_lower->setStretchFactor(0, 3);
    m_lower->setStretchFactor(1, 1);
    m_vertical->addWidget(m_lower);
    m_vertical->setStretchFactor(0, 3);
    m_vertical->setStretchFactor(1, 2);

    // The details follow the current order; the grid reports a Shift or mouse
    // selection once, when it ends, so they are read once per selection.
    connect(DBOrders, &core::DataGrid::currentRowChanged, this, [this] {
        loadDetails();
        ARefreshButtonExecute();
    });
    DBOrders->installEventFilter(this);
    auto *ordersMenu = new QMenu(DBOrders);
    for (const QString &name :
         {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"ASetStatusDel"_s, QString(), u"ASetStatusAccept"_s,
          u"ASetStatusDelivery"_s, u"ASetStatusExecuted"_s, u"ASetStatusNil"_s, QString(), u"ASetPaymentAccept"_s,
          u"ASetPaymentNil"_s, QString(), u"AResetStatus"_s, u"AResetStatusAll"_s, QString(), u"AReportOrderSys"_s,
          u"AOrderDublicate"_s, u"AInvoiceOrder"_s, QString(), u"AFormDesignOrder"_s}) {
        if (name.isEmpty())
            ordersMenu->addSeparator();
        else
            ordersMenu->addAction(m_actions.value(name));
    }
    DBOrders->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBOrders, &QWidget::customContextMenuRequested, this,
            [this, ordersMenu](const QPoint &at) { ordersMenu->popup(DBOrders->viewport()->mapToGlobal(at)); });
    auto *goodsMenu = new QMenu(DBGoods);
    goodsMenu->addAction(m_actions.value(u"AFormDesignGoods"_s));
    DBGoods->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGoods, &QWidget::customContextMenuRequested, this,
            [this, goodsMenu](const QPoint &at) { goodsMenu->popup(DBGoods->viewport()->mapToGlobal(at)); });
    connect(DBOrders, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_actions.value(u"AReportOrderSys"_s)->isEnabled())
            m_actions.value(u"AReportOrderSys"_s)->trigger();
    });
    connect(DBGoods, &QAbstractItemView::doubleClicked, this, [this] {
        if (QGoods->rowCount() > 0 && m_actions.value(u"ACopyOrder"_s)->isEnabled())
            m_actions.value(u"ACopyOrder"_s)->trigger();
    });
}

void ArchiveOrdersView::setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy)
{
    m_shop = shop;
    m_policy = std::move(policy);
    BClose->setVisible(m_policy.archiveCloseButton);
    if (!m_policy.aggregateReportCaption.isEmpty())
        m_actions.value(u"AReportSelectOrders"_s)->setText(m_policy.aggregateReportCaption);
    if (!m_titlesDone && !shop.baseCurrencyName.isEmpty()) {
        // The money titles name the base currency, once per run.
        m_titlesDone = true;
        auto addCurrency = [&](core::db::SqlGridModel *model, const QStringList &fields) {
            QList<Column> columns = model->columns();
            for (Column &column : columns) {
                if (fields.contains(column.field))
                    column.title += u", "_s + shop.baseCurrencyName;
            }
            model->setColumns(columns);
        };
        addCurrency(QOrders, {u"itogo_sum"_s, u"disc_sum"_s, u"deliv_cost"_s, u"cond_cost"_s, u"total_sum"_s,
                              u"partner_sum"_s});
        addCurrency(QGoods, {u"price"_s, u"disc_suma"_s, u"new_price"_s, u"itogo"_s, u"itogo_disc"_s,
                             u"part_value"_s, u"part_itogo"_s});
    }
}

void ArchiveOrdersView::captionMoneyColumns(const QString &currencyName)
{
    m_titlesDone = true;
    // The panel's shop handle is what its reports, editor, customer catalogue
    // and checkout windows read the currency from: it follows the catalogue.
    m_shop.baseCurrencyName = currencyName;
    auto caption = [](core::db::SqlGridModel *model, const QList<Column> &plain, const QStringList &fields,
                      const QString &currency) {
        QList<Column> columns = model->columns();
        for (Column &column : columns) {
            if (!fields.contains(column.field))
                continue;
            for (const Column &declared : plain) {
                if (declared.field == column.field)
                    column.title = currency.isEmpty() ? declared.title : declared.title + u", "_s + currency;
            }
        }
        model->setColumns(columns);
    };
    const qint64 current = DBOrders->currentKey();
    caption(QOrders, orders::archiveOrderColumns(),
            {u"itogo_sum"_s, u"disc_sum"_s, u"deliv_cost"_s, u"cond_cost"_s, u"total_sum"_s, u"partner_sum"_s},
            currencyName);
    caption(QGoods, orders::archiveGoodsColumns(),
            {u"price"_s, u"disc_suma"_s, u"new_price"_s, u"itogo"_s, u"itogo_disc"_s, u"part_value"_s,
             u"part_itogo"_s},
            currencyName);
    // New titles make the grids anew: the same order stays current, with its details.
    if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
        DBOrders->selection()->setCurrentRow(0);
    loadDetails();
    ARefreshButtonExecute();
}

void ArchiveOrdersView::closeLists()
{
    QOrders->clear();
    QGoods->clear();
    QClient->clear();
}

void ArchiveOrdersView::bindAction(const QString &name, std::function<void()> handler)
{
    m_bound.insert(name, std::move(handler));
}

orders::reports::ReportSource ArchiveOrdersView::reportSource() const
{
    return {.tab = TCOrders->currentIndex(),
            .listedSql = QOrders->listedSql(),
            .listedValues = QOrders->listedValues(),
            .currentOrder = DBOrders->currentRow() >= 0 ? DBOrders->currentKey() : 0};
}

QString ArchiveOrdersView::title() const
{
    // Messages take the caption of the window the panel lives in: the order
    // file's own, or the order desk's main window.
    const QString hostCaption = window() ? window()->windowTitle() : QString();
    return hostCaption.isEmpty() ? kCaption : hostCaption;
}

void ArchiveOrdersView::AInitExecute()
{
    m_window = osync::readDateWindow(m_policy.settingsFile, QDate::currentDate());
    if (m_storefront.isSet()) {
        if (m_policy.archiveResetsChannel)
            m_storefront.takeChannel(TBServer);
        else
            m_storefront.pointAt(TBServer);
    }
    PBLoad->hide();
    const QSignalBlocker quiet(TCOrders);
    TCOrders->setCurrentIndex(archive::PlacedTab);
    TCOrdersChange();
    DBOrders->setFocus();
}

int ArchiveOrdersView::currentTab() const
{
    return TCOrders->currentIndex();
}

void ArchiveOrdersView::selectTab(int tab)
{
    {
        const QSignalBlocker quiet(TCOrders);
        TCOrders->setCurrentIndex(tab);
    }
    TCOrdersChange();
}

qint64 ArchiveOrdersView::currentOrderId() const
{
    return DBOrders->currentRow() >= 0 ? DBOrders->currentKey() : 0;
}

bool ArchiveOrdersView::locateOrder(qint64 id)
{
    const bool found = DBOrders->setCurrentKey(id);
    DBOrders->setFocus();
    return found;
}

void ArchiveOrdersView::followCurrentOrder()
{
    loadDetails();
    ARefreshButtonExecute();
}

void ArchiveOrdersView::takeChannelBack()
{
    if (!m_storefront.isSet())
        return;
    m_storefront.takeChannel(TBServer);
}

void ArchiveOrdersView::TCOrdersChange()
{
    const int tab = TCOrders->currentIndex();
    m_placedFilter = {};
    const archive::OrderListSql list = archive::orderListSql(tab);
    platform::guarded(
        this,
        [&] {
            platform::BusyCursor busy;
            QOrders->clearFilters();
            for (QLineEdit *edit : DBOrders->findChildren<QLineEdit *>())
                edit->clear();
            QOrders->setQuery(m_shop.database, list.sql, list.values, list.key);
            if (QOrders->rowCount() > 0)
                DBOrders->selection()->setCurrentRow(0);
        },
        title());
    loadDetails();
    ARefreshButtonExecute();
    emit tabChanged(tab);
}

void ArchiveOrdersView::setPlacedFilter(orders::archive::PlacedFilter filter)
{
    m_placedFilter = std::move(filter);
    if (TCOrders->currentIndex() != archive::PlacedTab)
        return;
    const archive::OrderListSql list = archive::orderListSql(archive::PlacedTab, m_placedFilter);
    const qint64 current = DBOrders->currentKey();
    const QList<qint64> selected = DBOrders->selectedKeys();
    {
        platform::BusyCursor busy;
        core::DataGrid::Freeze freeze(DBOrders);
        core::DataGrid::HoldCurrent hold(DBOrders);
        QOrders->setQuery(m_shop.database, list.sql, list.values, list.key);
        DBOrders->selectKeys(selected);
        if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
            DBOrders->selection()->setCurrentRow(0);
    }
    DBOrders->refreshFooters();
    loadDetails();
    ARefreshButtonExecute();
}

void ArchiveOrdersView::loadDetails()
{
    const int tab = TCOrders->currentIndex();
    const qint64 id = DBOrders->currentKey();
    platform::guarded(
        this,
        [&] {
            if (id == 0 && DBOrders->currentRow() < 0) {
                QGoods->clear();
                QClient->clear();
            } else {
                QGoods->setQuery(m_shop.database, archive::goodsListSql(tab), {id}, u"id"_s);
                if (QGoods->rowCount() > 0)
                    DBGoods->setCurrentKey(QGoods->key(0));
                QClient->setQuery(m_shop.database, archive::clientListSql(tab), {id}, u"field_id"_s);
            }
        },
        title());
    const int row = DBOrders->currentRow();
    DBMInsideNote->setPlainText(row >= 0 ? QOrders->value(row, u"inside_note"_s).toString() : QString());
    DBMNotice->setPlainText(row >= 0 ? QOrders->value(row, u"notice"_s).toString() : QString());
}

void ArchiveOrdersView::AOrdersRefreshExecute()
{
    const qint64 current = DBOrders->currentKey();
    const QList<qint64> selected = DBOrders->selectedKeys();
    {
        core::DataGrid::Freeze freeze(DBOrders);
        core::DataGrid::HoldCurrent hold(DBOrders);
        QOrders->reload();
        DBOrders->selectKeys(selected);
        if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
            DBOrders->selection()->setCurrentRow(0);
    }
    DBOrders->refreshFooters();
    loadDetails();
    ARefreshButtonExecute();
}

void ArchiveOrdersView::saveLayout() const
{
    core::WindowLayout layout(m_shop.folder, u"TFArchiveOrders"_s);
    layout.saveGrid(u"DBOrders"_s, *DBOrders);
    layout.saveGrid(u"DBGoods"_s, *DBGoods);
    layout.saveSplitter(u"SplitterOrders"_s, *m_vertical);
    layout.saveSplitter(u"SplitterDetails"_s, *m_lower);
}

TFArchiveOrders::TFArchiveOrders(QWidget *parent, const core::StorefrontServices &storefront) : QDialog(parent)
{
    setObjectName(u"TFArchiveOrders"_s);
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ArchiveOrdersView(this, storefront);
    layout->addWidget(m_view);
    connect(m_view, &ArchiveOrdersView::closeRequested, this, &QDialog::reject);
    new core::TagConvention(this, {u"archive_order"_s, u"archive_basket"_s, u"archive_client_field"_s,
                                   u"store_add"_s, u"draft_basket"_s, u"draft_order"_s, u"draft_client_field"_s});
    resize(1100, 720);
}

void TFArchiveOrders::setShop(const core::OpenShop &shop)
{
    m_view->setShop(shop, orders::sync::OrdersPolicy::vendbase(shop.folder));
    if (m_layoutFolder != shop.folder) {
        m_layoutFolder = shop.folder;
        core::WindowLayout layout(shop.folder, u"TFArchiveOrders"_s);
        layout.loadGeometry(*this);
        layout.loadGrid(u"DBOrders"_s, *m_view->findChild<core::DataGrid *>(u"DBOrders"_s));
        layout.loadGrid(u"DBGoods"_s, *m_view->findChild<core::DataGrid *>(u"DBGoods"_s));
        if (auto *splitter = m_view->findChild<QSplitter *>(u"SplitterOrders"_s))
            layout.loadSplitter(u"SplitterOrders"_s, *splitter);
        if (auto *splitter = m_view->findChild<QSplitter *>(u"SplitterDetails"_s))
            layout.loadSplitter(u"SplitterDetails"_s, *splitter);
    }
}

void TFArchiveOrders::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::guarded(this, [this] { m_view->AInitExecute(); }, windowTitle());
}

void TFArchiveOrders::done(int result)
{
    // Esc and the close box go the same way as "Закрыть".
    if (!m_view->FormCloseQuery())
        return;
    if (isMaximized()) {
        // The stored size is then the screen's work area.
        showNormal();
        if (QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
    }
    core::WindowLayout(m_layoutFolder, u"TFArchiveOrders"_s).saveGeometry(*this);
    m_view->saveLayout();
    QDialog::done(result);
}
