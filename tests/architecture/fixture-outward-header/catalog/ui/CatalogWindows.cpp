// The outward header's own source includes it.
#include "catalog/ui/CatalogWindows.h"
