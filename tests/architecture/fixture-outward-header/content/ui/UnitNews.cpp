// Another subsystem opens the catalogue's windows through its outward header.
#include "catalog/ui/CatalogWindows.h"
