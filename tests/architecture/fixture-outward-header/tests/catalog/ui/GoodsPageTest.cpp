// A test may include the outward header of the windows it drives.
#include "catalog/ui/CatalogWindows.h"
