// A shared piece reaching into the catalogue: what the layout forbids.
#include "catalog/goods/GoodsQuery.h"
#include "core/sql/SqlGridModel.h"
