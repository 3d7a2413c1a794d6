// Reviews open an order through the order desk's services header, but read
// the catalogue's goods query directly: the second is forbidden.
#include "catalog/goods/GoodsQuery.h"
#include "orders/ui/OrdersWindows.h"
