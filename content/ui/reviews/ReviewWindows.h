#pragma once

// How the review moderation window plugs into the main window: made on first
// use and kept, shown modally, with the program's storefront services.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/StorefrontServices.h"

class QWidget;

namespace core {
class MainWindowBinder;
}

namespace content {

// "Отзывы и голосования по товарам".
void runGoodsVoice(QWidget *owner, const core::OpenShop &shop, const core::StorefrontServices &storefront);

// Binds AGoodsVoice (Ctrl+F11).
void bindReviewWindows(core::MainWindowBinder &binder);

} // namespace content
