#pragma once

// The discount windows other windows open: the discount manager and the
// buyer categories.
//
// Each function takes the program's kept windows (platform/ui/KeptWindow.h),
// handed to the caller by whoever made it: the window is kept there, as a
// child of the program's main window, with the program's list-window host
// (core/widgets/ListWindow.h) the caller hands on.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <optional>

class QWidget;

namespace platform {
class KeptWindows;
}

namespace catalog {

// The discount manager "Менеджер скидок". discountId: the discount to select
// (the goods card passes its own; without it the manager opens on the one
// selected when it last closed). Returns the discount selected at closing.
qint64 runDiscountManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                          const core::OpenShop &shop, std::optional<qint64> discountId = {});
// The discount the manager showed when it last closed; 0 before its first use
// (the goods card selects it when it fills its discount tree).
qint64 lastDiscountManagerId(const platform::KeptWindows &kept);
// The buyer categories "Категории скидок для покупателей".
void runCategoryManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                        const core::OpenShop &shop);

} // namespace catalog
