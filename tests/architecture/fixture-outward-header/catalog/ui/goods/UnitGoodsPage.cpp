// A catalogue window reaching up to its subsystem's outward header.
#include "catalog/ui/CatalogWindows.h"
