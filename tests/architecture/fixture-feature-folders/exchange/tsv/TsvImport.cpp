// A format using the shared library, a folder of its own target.
#include "exchange/common/TabText.h"
