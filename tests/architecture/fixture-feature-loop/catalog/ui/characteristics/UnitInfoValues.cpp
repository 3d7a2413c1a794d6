// A characteristic's values reaching back into the goods folder: the third
// step closes the loop, though no two of the folders include each other.
#include "catalog/ui/goods/UnitGoodsSelect.h"
