#pragma once

// How the review moderation window plugs into the main window: made on first
// use and kept, shown modally, with the program's request log.

#include "core/shopdb/OpenShop.h"

class QMenu;
class QWidget;
class TFLogView;

namespace core {
class MainWindowBinder;
}

namespace content {

// "Отзывы и голосования по товарам".
void runGoodsVoice(QWidget *owner, const core::OpenShop &shop, TFLogView *log, QMenu *serverMenu);

// Binds AGoodsVoice (Ctrl+F11).
void bindReviewWindows(core::MainWindowBinder &binder);

} // namespace content
