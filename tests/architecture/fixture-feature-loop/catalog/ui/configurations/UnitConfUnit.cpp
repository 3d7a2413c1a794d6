// A configuration's unit choosing a characteristic.
#include "catalog/ui/characteristics/UnitInfoSelect.h"
