// Into the loop, but nothing of it leads back here.
#include "catalog/ui/goods/UnitGoods.h"
