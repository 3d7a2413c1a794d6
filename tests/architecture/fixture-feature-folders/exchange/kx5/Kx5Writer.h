// One format reaching into the other.
#include "exchange/CatalogueWriter.h"
#include "exchange/kx6/Kx6Model.h"
