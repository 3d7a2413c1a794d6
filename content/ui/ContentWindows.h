#pragma once

// How the site's own content's windows plug into Vendbase's main window. Other subsystems
// reach its windows only through this header.
//
// Each window is made on first use and kept in the program's kept windows
// (`kept`), over the program's list-window host (`host`), and shown modally. Its
// "code=caption" lists are read afresh at every opening; a list that cannot be
// read is reported and the window does not open.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

namespace platform {
class KeptWindows;
}

namespace core {
class MainWindowBinder;
}

namespace content {

// "Текстовые блоки", "Фильтры товаров на основе характеристик", "Новостные
// блоки и рассылка", "Опросы и голосования" and "Диспетчер обратной связи".
// False when the window did not open (a list file could not be read).
bool runTextBlocks(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop);
bool runFilters(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop);
bool runNews(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop);
bool runVoting(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop);
bool runMessenger(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop);

// Binds every window of the subsystem into the main window: ATextBlock,
// AFilters, ANews, AVoting, AMessenger, AParnter and AGoodsVoice.
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace content
