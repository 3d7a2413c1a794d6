#include "core/shopdb/UnitDMMain.h"
