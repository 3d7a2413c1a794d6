#pragma once

// The order file's grid panel: the four tabs ("Оформленные заказы" ...
// "Черновики заказов"), the orders of the tab shown (orders/archive/
// ArchiveLists.h), and the details of the current order (its goods, the
// customer's fields, the internal note and the customer's note). It lists and
// shows; the actions on the orders are ArchiveOrderActions', the exchanges
// with the storefront ArchiveOrderExchange's.

#include "orders/archive/ArchiveLists.h"
#include "orders/reports/OrderReports.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QPlainTextEdit;
class QSplitter;
class QTabBar;
class QToolButton;

namespace core {
class DataGrid;
class WindowLayout;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace orders {

struct ArchiveContext;

class ArchiveOrderGrid : public QWidget
{
    Q_OBJECT
public:
    ArchiveOrderGrid(const ArchiveContext &archive, QWidget *parent);

    // The grids' menus: the orders' (an empty entry a separator) and the goods'.
    void setMenus(const QList<QAction *> &ordersMenu, const QList<QAction *> &goodsMenu);

    // The money columns' titles name the base currency, the first time the
    // shop handle has a name (once per run).
    void nameCurrencyOnce(const QString &currencyName);
    // The money columns' titles become the plain title, ", " and the name (the
    // plain title alone while there is no name), again at every call; the
    // current order stays current, with its details.
    void captionMoneyColumns(const QString &currencyName);
    // The three lists emptied, holding no statement on the database.
    void closeLists();
    // The grids' and splitters' stored layout (the shop folder's "FormDesign.ini").
    void loadLayout(const core::WindowLayout &layout);
    void saveLayout() const;

    // The tab shown (archive::Tab). selectTab lists the tab, even the one
    // shown; showTab changes the tab as a click would (listed when it changes).
    int currentTab() const;
    void selectTab(int tab);
    void showTab(int tab);
    void TCOrdersChange();
    // The placed orders narrowed by the order search (see ArchiveOrdersView).
    void setPlacedFilter(archive::PlacedFilter filter);

    // The list read again, keeping its selection and current order.
    void AOrdersRefreshExecute();
    // The details read again for the current order.
    void loadDetails();
    // The details and the actions' states made to follow the current order again.
    void followCurrentOrder();

    bool isEmpty() const;
    qint64 currentOrderId() const; // 0: none
    // A column of the current order's row (null without one).
    QVariant currentValue(const QString &field) const;
    bool locateOrder(qint64 id); // made current, the input focus in the list
    void focusOrders();
    // The list of orders, for the keys an action bound from outside gives it
    // (Enter runs the service report).
    QWidget *ordersList() const;
    void selectFirstOrder();
    int selectedCount() const;
    QList<qint64> selectedOrders() const;
    // With no order selected, the current one is; false with an empty list.
    bool selectCurrentWhenNone();
    // The keys of every listed order, in the list's order.
    QList<qint64> listedOrders() const;
    // The tab, the statement as listed (filters and order applied) and the current order.
    reports::ReportSource reportSource() const;

    void editOrderColumns();
    void editGoodsColumns();
    // While an exchange runs, the tabs stay where they are.
    void setTabsEnabled(bool enabled);
    void setNoteEditable(bool editable);

signals:
    // After a change of tab (also the first listing when shown).
    void tabChanged(int tab);
    // The list or the current order changed: the actions' states follow.
    void listMoved();
    // "..." beside the internal note.
    void insideNoteClicked();
    // A double click on an order or on a line of its goods.
    void orderActivated();
    void goodsActivated();

private:
    void buildGrids();

    const ArchiveContext &m_archive;
    archive::PlacedFilter m_placedFilter;
    bool m_titlesDone = false;

    QTabBar *TCOrders = nullptr;
    core::DataGrid *DBOrders = nullptr;
    core::DataGrid *DBGoods = nullptr;
    core::DataGrid *DBClient = nullptr;
    core::db::SqlGridModel *QOrders = nullptr;
    core::db::SqlGridModel *QGoods = nullptr;
    core::db::SqlGridModel *QClient = nullptr;
    QPlainTextEdit *DBMInsideNote = nullptr;
    QPlainTextEdit *DBMNotice = nullptr;
    QToolButton *BInsideNoteSave = nullptr;
    QSplitter *m_vertical = nullptr;
    QSplitter *m_lower = nullptr;
};

} // namespace orders
