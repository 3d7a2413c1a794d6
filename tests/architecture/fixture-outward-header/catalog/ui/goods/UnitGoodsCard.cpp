// A catalogue window including the header of the window it opens.
#include "catalog/ui/goods/GoodsWindows.h"
