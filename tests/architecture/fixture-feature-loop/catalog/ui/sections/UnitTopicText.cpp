// A chain that leads into the loop through another folder.
#include "catalog/ui/descriptions/UnitDescr.h"
