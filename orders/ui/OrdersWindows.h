#pragma once

// How the orders subsystem's windows plug into Vendbase's main window, and the
// orders file as another program's main panel (the order desk). Other
// subsystems reach its windows only through this header.

#include "core/channel/ui/StorefrontServices.h"
#include "core/widgets/MainServices.h"
#include "orders/sync/OrdersRequests.h"

#include <QString>

#include <memory>

class QAction;
class QWidget;

namespace platform {
class KeptWindows;
}

namespace core {
class MainWindowBinder;
struct OpenShop;
} // namespace core

namespace orders {

// Binds every window of the subsystem into the main window.
void bindMainWindow(core::MainWindowBinder &binder);

// The orders file ("Картотека заказов") as the main panel of a program of its
// own: the archive panel with the draft, report and search actions attached,
// what the program's policy switches (orders/sync/OrdersRequests.h), and what
// the hosting main window needs of it. The panel is made once and lives as
// long as its parent.
class OrdersPanel
{
public:
    virtual ~OrdersPanel() = default;

    virtual QWidget *widget() const = 0;
    // The program's database and policy; again before each start.
    virtual void setShop(const core::OpenShop &shop, sync::OrdersPolicy policy) = 0;
    // The stored layout of the panel's grids and splitters (the shop folder's
    // "FormDesign.ini"), read once and written on saveLayout().
    virtual void loadLayout() = 0;
    virtual void saveLayout() const = 0;
    // The start-up pass: date window read, tab 0 listed, button state set.
    virtual void start() = 0;
    // The lists let go of the database (before it is closed or rebuilt);
    // start() lists them again.
    virtual void closeLists() = 0;
    // False keeps the program running (a request under way, unsent statuses
    // the user chose not to leave). During an order refresh the refresh is
    // stopped instead, and the panel's window closed again once it has.
    virtual bool closeQuery() = 0;
    virtual QAction *action(const QString &name) const = 0;
    virtual int currentTab() const = 0;
    // The input focus in the list of orders (the program's start, as the
    // order file's own showing does).
    virtual void focusOrders() = 0;
    // Around the host's own exchanges.
    virtual void disableActions() = 0;
    virtual void enableActions() = 0;
    // The base currency's new name: taken into the panel's shop handle (the
    // one the windows it opens read) and into its money columns' titles.
    virtual void captionMoneyColumns(const QString &currencyName) = 0;
    // The panel's server button becomes the channel's busy indicator again.
    virtual void restoreServerButton() = 0;
    // The customer catalogue, modal over the panel, with the panel's shop and policy.
    virtual void runCustomerCatalogue() = 0;
    // The host's own actions on the panel's tool bar, right after the named
    // panel action's button, and in the refresh button's drop-down, before
    // the named item.
    virtual void insertToolAction(QAction *action, const QString &after) = 0;
    virtual void insertRefreshMenuAction(QAction *action, const QString &before) = 0;
};

// `kept`: the program's kept windows, which the panel and the windows it
// opens keep theirs in (the customer catalogue, the catalogue's pickers).
// `goodsPicker`: the program's own picker for the order editor's "Добавить
// товар" (the goods under its cursor when the user took one, else 0); unset,
// the catalogue's picker with its quantity panel hidden.
std::unique_ptr<OrdersPanel> makeOrdersPanel(platform::KeptWindows &kept, QWidget *parent,
                                             const core::StorefrontServices &storefront,
                                             core::GoodsPicker goodsPicker = {});

} // namespace orders
