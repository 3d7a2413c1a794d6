// Another window of the frame may include the main window's header.
#include "core/shell/ui/UnitMain.h"
