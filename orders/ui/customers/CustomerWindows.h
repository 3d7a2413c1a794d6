#pragma once

// The customer catalogue's windows.

#include "core/widgets/StorefrontServices.h"

#include <QString>

class QWidget;

namespace core {
class MainWindowBinder;
struct OpenShop;
} // namespace core

namespace orders {
namespace sync {
struct OrdersPolicy;
}

// Binds the customer catalogue into Vendbase's main window.
void bindCustomerWindows(core::MainWindowBinder &binder);

// Runs the customer catalogue modally over parent (the order editor's
// "Каталог покупателей"), for the shop and the program's policy given.
void runCustomerCatalogue(QWidget *parent, const core::OpenShop &shop, const core::StorefrontServices &storefront,
                          const sync::OrdersPolicy &policy);

} // namespace orders
