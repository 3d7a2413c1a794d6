// The start-up window's source naming the main window directly.
#include "UnitEnter.h"
#include "core/shell/ui/UnitMain.h"
