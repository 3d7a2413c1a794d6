// The same through a relative path.
#include "../../catalog/ui/CatalogWindows.h"
