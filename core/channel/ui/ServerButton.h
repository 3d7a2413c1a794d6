#pragma once

// The "Работа с сервером" button of the windows that talk to the storefront:
// its picture shows whether a request is under way (the request log sets it
// while it is the channel's status button), a click shows or hides the
// request log, and its drop-down is the main window's server menu.

#include <QString>

class QMenu;
class QToolButton;
class QWidget;
class TFLogView;

namespace core::channel {

QToolButton *makeServerButton(QWidget *parent, TFLogView *log, QMenu *serverMenu);

// Runs item `index` of the server menu (0 the request log, 1 the connection
// parameters); without a menu, item 0 toggles the log itself.
void runServerMenuItem(TFLogView *log, QMenu *serverMenu, int index);

} // namespace core::channel
