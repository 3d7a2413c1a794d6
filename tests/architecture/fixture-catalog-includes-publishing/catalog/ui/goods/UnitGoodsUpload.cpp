// The catalogue starting an upload itself: what the layout forbids.
#include "catalog/goods/GoodsRecord.h"
#include "publishing/ui/PublishingWindows.h"
