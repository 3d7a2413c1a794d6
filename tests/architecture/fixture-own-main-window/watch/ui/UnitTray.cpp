#include "watch/ui/UnitMain.h"
