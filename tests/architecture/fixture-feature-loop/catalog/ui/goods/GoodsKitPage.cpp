// A goods card's kit page opening the configurator.
#include "catalog/ui/configurations/UnitConf.h"
