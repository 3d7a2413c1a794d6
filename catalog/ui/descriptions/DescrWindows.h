#pragma once

// The description windows: the editor and the page preview of one goods,
// kept in the program's kept windows the caller hands in, and the main
// window's "ADescrMaker", which opens
// the batch description maker (made on first use and kept).

#include "core/shopdb/OpenShop.h"

class QWidget;

namespace platform {
class KeptWindows;
}

namespace core {
class MainWindowBinder;
}

namespace catalog {

// The extended description of one goods: the editor (true when it was saved)
// and the preview of its page.
bool editGoodsDescription(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 goodsId);
void viewGoodsDescription(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 goodsId);

void bindDescriptions(core::MainWindowBinder &binder);

} // namespace catalog
