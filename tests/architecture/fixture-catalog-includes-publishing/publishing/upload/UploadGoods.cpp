// The upload reading the catalogue's logic: what the layout forbids.
#include "catalog/goods/GoodsQuery.h"
#include "core/shopdb/ShopTables.h"
