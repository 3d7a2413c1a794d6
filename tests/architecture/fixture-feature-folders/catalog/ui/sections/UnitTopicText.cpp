// A section's text window reaching back into the goods folder.
#include "catalog/ui/goods/UnitGoodsSelect.h"
