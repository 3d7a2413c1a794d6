// The descriptions' windows open the goods picker through the target's root.
#include "catalog/ui/GoodsWindows.h"
