// The tray agent reading Vendbase's main window: what the layout forbids.
#include "core/shell/ui/UnitMain.h"
