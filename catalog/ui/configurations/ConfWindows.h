#pragma once

// The configuration windows other windows open: the configurator and the
// configuration picker.
//
// Each function takes the program's kept windows (platform/ui/KeptWindow.h),
// handed to the caller by whoever made it: the window is kept there, as a
// child of the program's main window. The configurator also takes the
// program's list-window host (core/widgets/ListWindow.h) the caller hands on.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

class QWidget;

namespace platform {
class KeptWindows;
}

namespace catalog {

// The goods configurator "Конфигуратор товаров".
void runConfigurator(platform::KeptWindows &kept, const core::ListWindowHost &host,
                     const core::OpenShop &shop);
// The configuration picker "Выбор конфигурации": a configuration's id, 0
// when cancelled or none.
qint64 selectConfiguration(platform::KeptWindows &kept, const core::OpenShop &shop);

} // namespace catalog
