// The goods window: its own folder, the target's root and a description's window.
#include "catalog/ui/goods/UnitGoods.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/descriptions/DescrWindows.h"
