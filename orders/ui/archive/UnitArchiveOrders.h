#pragma once

// "Картотека заказов": the order file (TFArchiveOrders, hosting the panel
// ArchiveOrdersView), over orders/archive (lists, rules, local actions,
// export) and orders/sync (the storefront exchange: the order refresh and the
// drafts' send are runs there, the panel gives them its hooks). Its code by
// role: UnitArchiveOrders.cpp (grids, lists, window),
// UnitArchiveOrdersActions.cpp (tool bar, local actions),
// UnitArchiveOrdersExchange.cpp (storefront exchanges). The panel takes the shop,
// the request log and the server menu as values, so Vendbase's window and
// the order desk's main window host the same panel.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/StorefrontServices.h"
#include "orders/archive/ArchiveActions.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/reports/OrderReports.h"
#include "orders/sync/DateWindow.h"
#include "orders/sync/OrdersRequests.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;
class TFOrderSendNote;
class TFOrdersGetParam;
class TFOrderNote;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class ArchiveOrdersView : public QWidget
{
    Q_OBJECT
public:
    ArchiveOrdersView(QWidget *parent, const core::StorefrontServices &storefront);
    ~ArchiveOrdersView() override;

    // Before each showing: the shop and what the program sends with.
    void setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy);
    // An action this panel leaves to others (new order, edit, reports,
    // search): bound, the enabling rules give it its state; unbound, it stays off.
    void bindAction(const QString &name, std::function<void()> handler);

    // On show: the date window read, the channel taken, tab 0 listed.
    void AInitExecute();
    // On close: false keeps the window open (a request under way, or the
    // user chose not to leave unsent changes). During an order refresh the
    // refresh is stopped instead, and the panel's window closed once it has.
    bool FormCloseQuery();
    void saveLayout() const;

    void ARefreshDataExecute();
    void AReGetOrdersExecute();
    void AOrderGetParamExecute();
    void AArchiveUpdateExecute();
    bool AUpdateStatusExecute();
    void ASendOrdersExecute();
    bool AStatusTestExecute(); // false: the caller stops
    void ASetStatusExecute(int status);
    void ASetPaymentExecute(int payment);
    void ASetStatusDelExecute();
    void AResetStatusExecute();
    void AResetStatusAllExecute();
    void AInvoiceOrderExecute();
    void AOrderDublicateExecute();
    void AExportXMLExecute();
    void BInsideNoteSaveClick();
    void AOrdersRefreshExecute();
    void ARefreshButtonExecute();
    void TCOrdersChange();
    // Around an exchange run by the program hosting the panel (the order
    // desk's catalogue mirror): the order and server actions off, then back
    // in their state.
    void AButtonDisableExecute();
    void AButtonEnabelExecute();
    // The shop's base currency changed (the order desk's catalogue brought a
    // new one): the panel's shop handle takes the name over, so every window
    // the panel opens from now on reads it, and the money columns' titles
    // become the plain title, ", " and the name (the plain title alone while
    // there is no name); again at every call.
    void captionMoneyColumns(const QString &currencyName);
    // The three lists emptied, holding no statement on the database.
    void closeLists();

    // The order search narrows the list of placed orders (tab 0) by a
    // condition; the list keeps its sort and its current order when that is
    // still listed. A change of tab lists every order of the tab again.
    void setPlacedFilter(orders::archive::PlacedFilter filter);
    void clearPlacedFilter() { setPlacedFilter({}); }

    QAction *action(const QString &name) const { return m_actions.value(name); }
    // What the actions bound from outside work with.
    const core::OpenShop &shop() const { return m_shop; }
    const orders::sync::OrdersPolicy &policy() const { return m_policy; }
    const core::StorefrontServices &storefront() const { return m_storefront; }
    QToolButton *serverButton() const { return TBServer; }
    bool isBusy() const { return m_busy; }
    // For the draft actions: the tab shown (archive::Tab), a tab selected and
    // listed, the current order (0: none), an order made current with the
    // input focus in the list, the details made to follow the list again,
    // and the channel taken back after a window that used it.
    int currentTab() const;
    void selectTab(int tab);
    qint64 currentOrderId() const;
    bool locateOrder(qint64 id);
    void followCurrentOrder();
    void takeChannelBack();
    // The program's ownership rule on the orders an action would change: false
    // (after the refusal was shown) stops the action.
    bool ordersMayChange(const QList<qint64> &ids);
    // The order list as it stands, for the reports: the tab, the statement as
    // listed (filters and order applied) and the current order.
    orders::reports::ReportSource reportSource() const;

signals:
    void closeRequested();
    // After a change of tab (also the first listing when shown).
    void tabChanged(int tab);

private:
    void buildActions();
    void buildGrids();
    void loadDetails();
    bool prepareSelection(); // false with an empty list
    // The placed orders a status or payment change applies to, once the program
    // allows the change and the user confirms the note sent to the buyers (kept
    // in SendNoteText/SendNoteEmail); empty when nothing is to change.
    QList<qint64> confirmedNoteChange();
    void openLink(bool invoice);
    bool requestOk(const QString &errorCode);
    QString title() const;

    core::StorefrontServices m_storefront;
    core::OpenShop m_shop;
    orders::sync::OrdersPolicy m_policy;
    orders::sync::DateWindowSettings m_window;
    orders::archive::PlacedFilter m_placedFilter;
    // The text and flag of the last notification dialog.
    QString SendNoteText;
    bool SendNoteEmail = true;
    bool m_busy = false;
    bool m_refreshing = false;
    bool m_closeAsked = false; // while refreshing: stop, then close
    bool m_titlesDone = false;
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_bound;

    QToolBar *m_toolBar = nullptr;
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
    QToolButton *TBServer = nullptr;
    QProgressBar *PBLoad = nullptr;
    QPushButton *BClose = nullptr;
    QSplitter *m_vertical = nullptr;
    QSplitter *m_lower = nullptr;
    TFOrderSendNote *m_sendNote = nullptr;
    TFOrdersGetParam *m_getParam = nullptr;
    TFOrderNote *m_noteDialog = nullptr;
};

class TFArchiveOrders : public QDialog
{
    Q_OBJECT
public:
    TFArchiveOrders(QWidget *parent, const core::StorefrontServices &storefront);

    void setShop(const core::OpenShop &shop);
    ArchiveOrdersView *view() const { return m_view; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ArchiveOrdersView *m_view;
    QString m_layoutFolder; // the shop whose layout the window shows
};
