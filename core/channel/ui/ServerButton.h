#pragma once

// The "Работа с сервером" button of the windows that talk to the storefront:
// its picture shows whether a request is under way (the request log sets it
// while it is the channel's status button), a click runs the server menu's
// first item (the request log; without a menu the log is shown or hidden),
// and its drop-down is the program's server menu.

#include <QString>

class QToolButton;
class QWidget;

namespace core {
class StorefrontServices;
}

namespace core::channel {

QToolButton *makeServerButton(QWidget *parent, const StorefrontServices &storefront);

// Runs item `index` of the server menu (0 the request log, 1 the connection
// parameters); without a menu, item 0 toggles the log itself.
void runServerMenuItem(const StorefrontServices &storefront, int index);

} // namespace core::channel
