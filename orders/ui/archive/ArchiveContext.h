#pragma once

// What the parts of the order file (its grid panel, its actions, its
// exchanges with the storefront) read about the program and the shop they
// serve. The panel that composes them (ArchiveOrdersView) owns it and fills it
// before each showing; the parts only read it.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "orders/sync/OrdersRequests.h"

#include <QString>

class QWidget;

namespace platform {
class KeptWindows;
}

namespace orders {

struct ArchiveContext
{
    // The program's kept windows (the customer catalogue, the catalogue's
    // pickers the editor opens), handed in by whoever made the panel.
    platform::KeptWindows &kept;
    // The list-window host of the program that made the panel, for the
    // windows it opens (none for a program without one).
    core::ListWindowHost host;
    core::OpenShop shop;
    sync::OrdersPolicy policy;
    core::StorefrontServices storefront; // the program's channel and log; may be unset
    // The program's own goods picker for the order editor's "Добавить товар"
    // (the order desk's); unset: the catalogue's.
    core::GoodsPicker goodsPicker;
};

// The caption of the order file's messages: that of the window the panel
// lives in (the order file's own, or the order desk's main window), else
// "Картотека заказов".
QString archiveTitle(const QWidget &panel);

} // namespace orders
