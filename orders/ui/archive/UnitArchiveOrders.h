#pragma once

// "Картотека заказов": the order file (TFArchiveOrders, hosting the panel
// ArchiveOrdersView). The panel is a frame over three parts: the grid panel
// (ArchiveOrderGrid: tabs, lists, details), the actions over orders/archive
// (ArchiveOrderActions: tool bar, enabling rules, local actions) and the
// exchanges that give orders/sync their hooks (ArchiveOrderExchange: refresh,
// sending, the internal note). The panel takes the shop, the request log and
// the server menu as values, so Vendbase's window and the order desk's main
// window host the same panel.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "orders/sync/OrdersRequests.h"
#include "orders/ui/archive/ArchiveContext.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;

namespace orders {
class ArchiveOrderActions;
class ArchiveOrderExchange;
class ArchiveOrderGrid;

class ArchiveOrdersView : public QWidget
{
    Q_OBJECT
public:
    ArchiveOrdersView(QWidget *parent, platform::KeptWindows &kept, const core::ListWindowHost &host,
                      const core::StorefrontServices &storefront);
    ~ArchiveOrdersView() override;

    // Before each showing: the shop and what the program sends with.
    void setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy);
    // The program's own goods picker for the order editor's "Добавить товар";
    // unset, the catalogue's. goodsPicker() is the one the editor is given.
    void setGoodsPicker(core::GoodsPicker picker);
    core::GoodsPicker goodsPicker() const;
    // On show: the date window read, the channel taken, tab 0 listed.
    void AInitExecute();
    // On close: false keeps the window open (see ArchiveOrderExchange).
    bool FormCloseQuery();
    void saveLayout() const;
    // The shop's base currency changed (the order desk's catalogue brought a
    // new one): the panel's shop handle takes the name over, so every window
    // the panel opens from now on reads it, and the money columns' titles
    // become the plain title, ", " and the name (the plain title alone while
    // there is no name); again at every call.
    void captionMoneyColumns(const QString &currencyName);

    // The parts, for the actions bound from outside (drafts, reports, search)
    // and the program hosting the panel.
    orders::ArchiveOrderGrid &grid() const { return *m_grid; }
    orders::ArchiveOrderActions &actions() const { return *m_actions; }
    orders::ArchiveOrderExchange &exchange() const { return *m_exchange; }
    QAction *action(const QString &name) const;
    // An action this panel leaves to others (new order, edit, reports,
    // search): bound, the enabling rules give it its state; unbound, it stays off.
    void bindAction(const QString &name, std::function<void()> handler);

    // What the actions bound from outside work with.
    const core::OpenShop &shop() const { return m_archive.shop; }
    const orders::sync::OrdersPolicy &policy() const { return m_archive.policy; }
    const core::StorefrontServices &storefront() const { return m_archive.storefront; }
    platform::KeptWindows &keptWindows() const { return m_archive.kept; }
    const core::ListWindowHost &listWindowHost() const { return m_archive.host; }
    QToolButton *serverButton() const { return m_serverButton; }
    // The footer's progress bar, for the long jobs of the actions bound from
    // outside (the aggregate report).
    QProgressBar *progressBar() const { return m_progressBar; }
    // The tool bar, where a program hosting the panel adds buttons of its own,
    // and the drop-down of its button that runs the action `actionName`
    // ("ARefreshData"); null for a button without one.
    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *toolDropDown(const QString &actionName) const;

signals:
    void closeRequested();

private:
    orders::ArchiveContext m_archive;
    orders::ArchiveOrderGrid *m_grid = nullptr;
    orders::ArchiveOrderActions *m_actions = nullptr;
    orders::ArchiveOrderExchange *m_exchange = nullptr;
    QToolButton *m_serverButton = nullptr;
    QToolBar *m_toolBar = nullptr;
    QProgressBar *m_progressBar = nullptr;
};

class TFArchiveOrders : public QDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    TFArchiveOrders(QWidget *parent, platform::KeptWindows &kept, const core::ListWindowHost &host,
                    const core::StorefrontServices &storefront);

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

} // namespace orders
