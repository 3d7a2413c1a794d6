// The target's root gathers its features' windows.
#include "catalog/ui/configurations/UnitConf.h"
#include "catalog/ui/goods/UnitGoods.h"
