#pragma once

// The main window's "Автовычисления" action: the bulk goods modification over
// the goods page's selection.

#include "catalog/goods/GoodsGroup.h"
#include "core/shopdb/OpenShop.h"

namespace core {
class MainWindowBinder;
}

namespace platform {
class KeptWindows;
}

namespace catalog {

class SectionArea;

// Runs "Автовычисления" modally over the group, the dialog kept in `kept`
// (over its main window); true when it ran (closed with "&Выполнить").
bool runAutoCalc(platform::KeptWindows &kept, const core::OpenShop &shop, const GoodsGroup &group);

// "Автовычисления" runs on the section area's goods selection.
void bindAutoCalc(core::MainWindowBinder &binder, SectionArea &area);

} // namespace catalog
