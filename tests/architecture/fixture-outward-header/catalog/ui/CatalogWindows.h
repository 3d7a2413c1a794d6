#pragma once
// The catalogue's outward header: it gathers the windows others open.
#include "catalog/ui/goods/GoodsWindows.h"
