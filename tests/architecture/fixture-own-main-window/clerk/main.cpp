#include "clerk/ui/UnitMain.h"
