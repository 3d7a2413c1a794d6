#pragma once

// How the affiliate programme's window plugs into the main window: made on
// first use and kept, shown modally, with the program's request log.

#include "core/shopdb/OpenShop.h"

class QMenu;
class QWidget;
class TFLogView;

namespace core {
class MainWindowBinder;
}

namespace content {

// "Партнерская программа".
void runPartner(QWidget *owner, const core::OpenShop &shop, TFLogView *log, QMenu *serverMenu);

// Binds AParnter (F11).
void bindPartnerWindows(core::MainWindowBinder &binder);

} // namespace content
