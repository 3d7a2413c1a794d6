/*
 * Builds the archive panel's order view: a tab bar choosing the list, the orders grid, and under
 * it the current order's goods, internal note, customer fields and buyer note. TCOrdersChange
 * loads the list for the current tab. loadDetails refills the lower part from the current order
 * and is followed by listMoved on every reload, tab change or move. Reloads keep the current key
 * and selection where those rows still exist, and otherwise fall back to the first row. The other
 * parts of the panel reach the grids only through these methods and the signals for activation,
 * tab change and note clicks.
 */
#include "orders/ui/archive/ArchiveOrderGrid.h"

#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "orders/ui/archive/ArchiveColumns.h"
#include "orders/ui/archive/ArchiveContext.h"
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
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Column = core::db::GridColumn;

namespace orders {
namespace {

// Money columns whose titles get the currency name appended by nameCurrencyOnce and
// captionMoneyColumns.
const QStringList kOrderMoneyFields{u"itogo_sum"_s, u"disc_sum"_s,  u"deliv_cost"_s,
                                    u"cond_cost"_s, u"total_sum"_s, u"partner_sum"_s};
const QStringList kGoodsMoneyFields{u"price"_s,      u"disc_suma"_s,  u"new_price"_s, u"itogo"_s,
                                    u"itogo_disc"_s, u"part_value"_s, u"part_itogo"_s};

// Read-only: the internal note changes only through the note dialog reached by BInsideNoteSave.
QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// A bold caption row with an optional widget at its right, above content that takes the remaining
// height.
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

    // A picture column's accessible text is its tool-tip text, so a status cell is read as its
    // name; every other role and column passes through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::AccessibleTextRole && index.isValid() &&
            columns().value(index.column()).kind == Column::Kind::Picture)
            return SqlGridModel::data(index, Qt::ToolTipRole);
        return SqlGridModel::data(index, role);
    }
};

} // namespace

ArchiveOrderGrid::ArchiveOrderGrid(const ArchiveContext &archive, QWidget *parent)
    : QWidget(parent), m_archive(archive)
{
    setObjectName(u"ArchiveOrderGrid"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TCOrders = new QTabBar(this);
    TCOrders->setObjectName(u"TCOrders"_s);
    // The tab index is what orderListSql, goodsListSql, clientListSql and the archive tab
    // constants take, so this order fixes which index names which list.
    for (const QString &tab : {u"Оформленные заказы"_s, u"Заказы на отправку"_s, u"Предварительные заказы"_s,
                               u"Черновики заказов"_s})
        TCOrders->addTab(tab);
    TCOrders->setExpanding(false);
    layout->addWidget(TCOrders);
    // Must run before m_vertical is added to the layout, since it creates the splitter.
    buildGrids();
    layout->addWidget(m_vertical, 1);
    // Connected after the tabs were added, so adding them loads nothing; the first list is loaded
    // by selectTab or a later tab change.
    connect(TCOrders, &QTabBar::currentChanged, this, [this] { TCOrdersChange(); });
}

void ArchiveOrderGrid::buildGrids()
{
    m_vertical = new QSplitter(Qt::Vertical, this);
    m_vertical->setObjectName(u"SplitterOrders"_s);
    DBOrders = new core::DataGrid(m_vertical);
    DBOrders->setObjectName(u"DBOrders"_s);
    QOrders = new OrdersGridModel(DBOrders);
    QOrders->setColumns(archiveOrderColumns());
    DBOrders->setGridModel(QOrders);
    DBOrders->setColumnPictures(u"status"_s, orderStatusPictures());
    DBOrders->setColumnPictures(u"get_payment"_s, orderPaymentPictures());
    // The first two columns stay in view when the grid scrolls sideways.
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
    QGoods->setColumns(archiveGoodsColumns());
    QGoods->setCellStyler(basketLineStyle);
    DBGoods->setGridModel(QGoods);
    DBGoods->setFrozenColumns(1);
    DBGoods->setTitleSort(true);
    left->addWidget(titled(left, u"Список товаров"_s, DBGoods));
    DBMInsideNote = memo(left, u"DBMInsideNote"_s);
    BInsideNoteSave = new QToolButton(this);
    BInsideNoteSave->setObjectName(u"BInsideNoteSave"_s);
    BInsideNoteSave->setText(u"..."_s);
    BInsideNoteSave->setToolTip(u"Редактировать примечание"_s);
    connect(BInsideNoteSave, &QToolButton::clicked, this, &ArchiveOrderGrid::insideNoteClicked);
    left->addWidget(titled(left, u"Внутреннее примечание к заказу"_s, DBMInsideNote, BInsideNoteSave));
    // The goods take three parts of the left column's height for each one of the note.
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
    // Rows flagged isfolder are headings and are drawn bold.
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
    // Spans belong to the view, not the model, so they are set again each time the rows are
    // replaced or added.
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
        emit listMoved();
    });
    connect(DBOrders, &QAbstractItemView::doubleClicked, this, &ArchiveOrderGrid::orderActivated);
    // A double click on an empty goods list emits nothing.
    connect(DBGoods, &QAbstractItemView::doubleClicked, this, [this] {
        if (QGoods->rowCount() > 0)
            emit goodsActivated();
    });
}

void ArchiveOrderGrid::setMenus(const QList<QAction *> &ordersMenu, const QList<QAction *> &goodsMenu)
{
    // A null entry becomes a separator; each grid gets its own menu, parented to the grid, popped
    // up at the click point mapped from the viewport.
    const auto attach = [this](core::DataGrid *grid, const QList<QAction *> &items) {
        auto *menu = new QMenu(grid);
        for (QAction *item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    };
    attach(DBOrders, ordersMenu);
    attach(DBGoods, goodsMenu);
}

void ArchiveOrderGrid::nameCurrencyOnce(const QString &currencyName)
{
    // Applies once; an empty name leaves m_titlesDone false, so a later non-empty name is still
    // applied. A title T with currency C becomes "T, C".
    if (m_titlesDone || currencyName.isEmpty())
        return;
    m_titlesDone = true;
    auto addCurrency = [&](core::db::SqlGridModel *model, const QStringList &fields) {
        QList<Column> columns = model->columns();
        for (Column &column : columns) {
            if (fields.contains(column.field))
                column.title += u", "_s + currencyName;
        }
        model->setColumns(columns);
    };
    addCurrency(QOrders, kOrderMoneyFields);
    addCurrency(QGoods, kGoodsMoneyFields);
}

void ArchiveOrderGrid::captionMoneyColumns(const QString &currencyName)
{
    // Titles are rebuilt from the declared columns, so calling again replaces the suffix instead
    // of adding a second one, and an empty currency restores the plain titles. Setting
    // m_titlesDone keeps nameCurrencyOnce from adding a suffix after this.
    m_titlesDone = true;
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
    caption(QOrders, archiveOrderColumns(), kOrderMoneyFields, currencyName);
    caption(QGoods, archiveGoodsColumns(), kGoodsMoneyFields, currencyName);
    // New titles make the grids anew: the same order stays current, with its details.
    if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
        DBOrders->selection()->setCurrentRow(0);
    loadDetails();
    emit listMoved();
}

void ArchiveOrderGrid::closeLists()
{
    QOrders->clear();
    QGoods->clear();
    QClient->clear();
}

// Loads from a layout it is given, while saveLayout makes its own from the shop folder; names
// other than the two grids and two splitters are not read.
void ArchiveOrderGrid::loadLayout(const core::WindowLayout &layout)
{
    layout.loadGrid(u"DBOrders"_s, *DBOrders);
    layout.loadGrid(u"DBGoods"_s, *DBGoods);
    layout.loadSplitter(u"SplitterOrders"_s, *m_vertical);
    layout.loadSplitter(u"SplitterDetails"_s, *m_lower);
}

void ArchiveOrderGrid::saveLayout() const
{
    core::WindowLayout layout(m_archive.shop.folder, u"TFArchiveOrders"_s);
    layout.saveGrid(u"DBOrders"_s, *DBOrders);
    layout.saveGrid(u"DBGoods"_s, *DBGoods);
    layout.saveSplitter(u"SplitterOrders"_s, *m_vertical);
    layout.saveSplitter(u"SplitterDetails"_s, *m_lower);
}

int ArchiveOrderGrid::currentTab() const
{
    return TCOrders->currentIndex();
}

void ArchiveOrderGrid::selectTab(int tab)
{
    {
        // Signals are blocked so TCOrdersChange runs exactly once, including when the tab was
        // already current and no signal would have come.
        const QSignalBlocker quiet(TCOrders);
        TCOrders->setCurrentIndex(tab);
    }
    TCOrdersChange();
}

void ArchiveOrderGrid::showTab(int tab)
{
    // The reload comes only through the currentChanged signal, so asking for the tab already shown
    // reloads nothing.
    if (TCOrders->currentIndex() != tab)
        TCOrders->setCurrentIndex(tab);
}

void ArchiveOrderGrid::TCOrdersChange()
{
    const int tab = TCOrders->currentIndex();
    // Any tab change drops the placed filter, including one set while another tab was shown.
    m_placedFilter = {};
    const archive::OrderListSql list = archive::orderListSql(tab);
    platform::guarded(
        this,
        [&] {
            platform::BusyCursor busy;
            QOrders->clearFilters();
            // Clears the text of every line edit inside the grid, which clears the filter row's
            // visible text along with the model's filters.
            for (QLineEdit *edit : DBOrders->findChildren<QLineEdit *>())
                edit->clear();
            // Placed orders come from placedGridList with its own ordering; the other tabs use
            // orderListSql's query and key.
            if (tab == archive::PlacedTab) {
                archive::PlacedGridList placed = archive::placedGridList();
                QOrders->setQuery(m_archive.shop.database, placed.list.sql, placed.list.values,
                                  placed.list.key, std::move(placed.order));
            } else {
                QOrders->setQuery(m_archive.shop.database, list.sql, list.values, list.key);
            }
            if (QOrders->rowCount() > 0)
                DBOrders->selection()->setCurrentRow(0);
        },
        archiveTitle(*this));
    loadDetails();
    emit listMoved();
    emit tabChanged(tab);
}

void ArchiveOrderGrid::setPlacedFilter(archive::PlacedFilter filter)
{
    m_placedFilter = std::move(filter);
    if (TCOrders->currentIndex() != archive::PlacedTab)
        return;
    // The filter is always kept, but the query changes only while the placed tab is shown.
    archive::PlacedGridList placed = archive::placedGridList(m_placedFilter);
    const qint64 current = DBOrders->currentKey();
    const QList<qint64> selected = DBOrders->selectedKeys();
    {
        platform::BusyCursor busy;
        // Freeze and HoldCurrent cover only the reload and reselection and end before the footers
        // and details are refreshed.
        core::DataGrid::Freeze freeze(DBOrders);
        core::DataGrid::HoldCurrent hold(DBOrders);
        QOrders->setQuery(m_archive.shop.database, placed.list.sql, placed.list.values, placed.list.key,
                          std::move(placed.order));
        DBOrders->selectKeys(selected);
        if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
            DBOrders->selection()->setCurrentRow(0);
    }
    DBOrders->refreshFooters();
    loadDetails();
    emit listMoved();
}

void ArchiveOrderGrid::AOrdersRefreshExecute()
{
    const qint64 current = DBOrders->currentKey();
    const QList<qint64> selected = DBOrders->selectedKeys();
    {
        core::DataGrid::Freeze freeze(DBOrders);
        core::DataGrid::HoldCurrent hold(DBOrders);
        // Reruns the same query, so tab and filter stay as they were.
        QOrders->reload();
        DBOrders->selectKeys(selected);
        if (!(current > 0 && DBOrders->setCurrentKey(current)) && QOrders->rowCount() > 0)
            DBOrders->selection()->setCurrentRow(0);
    }
    DBOrders->refreshFooters();
    loadDetails();
    emit listMoved();
}

void ArchiveOrderGrid::loadDetails()
{
    const int tab = TCOrders->currentIndex();
    const qint64 id = DBOrders->currentKey();
    platform::guarded(
        this,
        [&] {
            // Details are cleared only when there is neither a key nor a current row; otherwise
            // the goods and client queries run with the current key.
            if (id == 0 && DBOrders->currentRow() < 0) {
                QGoods->clear();
                QClient->clear();
            } else {
                QGoods->setQuery(m_archive.shop.database, archive::goodsListSql(tab), {id}, u"id"_s);
                // The first goods line becomes current after each load.
                if (QGoods->rowCount() > 0)
                    DBGoods->setCurrentKey(QGoods->key(0));
                QClient->setQuery(m_archive.shop.database, archive::clientListSql(tab), {id}, u"field_id"_s);
            }
        },
        archiveTitle(*this));
    const int row = DBOrders->currentRow();
    // Both notes are read from the orders row itself, not from the detail queries; with no current
    // row they are emptied.
    DBMInsideNote->setPlainText(row >= 0 ? QOrders->value(row, u"inside_note"_s).toString() : QString());
    DBMNotice->setPlainText(row >= 0 ? QOrders->value(row, u"notice"_s).toString() : QString());
}

void ArchiveOrderGrid::followCurrentOrder()
{
    loadDetails();
    emit listMoved();
}

bool ArchiveOrderGrid::isEmpty() const
{
    return QOrders->rowCount() == 0;
}

qint64 ArchiveOrderGrid::currentOrderId() const
{
    // 0 when there is no current row, whatever key the grid still holds.
    return DBOrders->currentRow() >= 0 ? DBOrders->currentKey() : 0;
}

QVariant ArchiveOrderGrid::currentValue(const QString &field) const
{
    const int row = DBOrders->currentRow();
    return row >= 0 ? QOrders->value(row, field) : QVariant();
}

bool ArchiveOrderGrid::locateOrder(qint64 id)
{
    // The grid takes the focus whether or not the order was found.
    const bool found = DBOrders->setCurrentKey(id);
    DBOrders->setFocus();
    return found;
}

void ArchiveOrderGrid::focusOrders()
{
    DBOrders->setFocus();
}

QWidget *ArchiveOrderGrid::ordersList() const
{
    return DBOrders;
}

void ArchiveOrderGrid::selectFirstOrder()
{
    if (QOrders->rowCount() > 0)
        DBOrders->selection()->setCurrentRow(0);
}

int ArchiveOrderGrid::selectedCount() const
{
    return DBOrders->selectedCount();
}

QList<qint64> ArchiveOrderGrid::selectedOrders() const
{
    return DBOrders->selectedKeys();
}

// An action on the selection then has at least the current row; false tells the caller the list is
// empty.
bool ArchiveOrderGrid::selectCurrentWhenNone()
{
    if (QOrders->rowCount() == 0)
        return false;
    if (DBOrders->selectedCount() == 0 && DBOrders->currentRow() >= 0)
        DBOrders->selection()->selectRow(DBOrders->currentRow());
    return true;
}

QList<qint64> ArchiveOrderGrid::listedOrders() const
{
    return QOrders->keys();
}

reports::ReportSource ArchiveOrderGrid::reportSource() const
{
    // The report gets the same query and values that produced the listed rows, so it follows the
    // tab and filters as shown.
    return {.tab = TCOrders->currentIndex(),
            .listedSql = QOrders->listedSql(),
            .listedValues = QOrders->listedValues(),
            .currentOrder = DBOrders->currentRow() >= 0 ? DBOrders->currentKey() : 0};
}

void ArchiveOrderGrid::editOrderColumns()
{
    DBOrders->editColumns();
}

void ArchiveOrderGrid::editGoodsColumns()
{
    DBGoods->editColumns();
}

void ArchiveOrderGrid::setTabsEnabled(bool enabled)
{
    TCOrders->setEnabled(enabled);
}

void ArchiveOrderGrid::setNoteEditable(bool editable)
{
    BInsideNoteSave->setEnabled(editable);
}

} // namespace orders
