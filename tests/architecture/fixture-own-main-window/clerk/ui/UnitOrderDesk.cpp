// Beside the order desk's main window, a bare name is the desk's own header.
#include "UnitMain.h"
