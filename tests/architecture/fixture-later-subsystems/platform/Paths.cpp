// The platform reaching up into core: forbidden.
#include "core/base/ProgramIni.h"
#include "platform/Paths.h"
