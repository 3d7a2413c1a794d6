// The order editor picks goods through the catalogue's services header.
#include "catalog/ui/CatalogWindows.h"
#include "orders/arithmetic/OrderSums.h"
