#pragma once

// How the affiliate programme's window plugs into the main window: made on
// first use and kept in the program's kept windows, shown modally, with the program's storefront services.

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

// "Партнерская программа".
void runPartner(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                const core::StorefrontServices &storefront);

// Binds AParnter (F11).
void bindPartnerWindows(core::MainWindowBinder &binder);

} // namespace content
