#pragma once

// How the review moderation window plugs into the main window: made on first
// use and kept in the program's kept windows, shown modally, with the program's storefront services.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

namespace platform {
class KeptWindows;
}

namespace core {
class MainWindowBinder;
}

namespace content {

// "Отзывы и голосования по товарам".
void runGoodsVoice(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                   const core::StorefrontServices &storefront);

// Binds AGoodsVoice (Ctrl+F11).
void bindReviewWindows(core::MainWindowBinder &binder);

} // namespace content
