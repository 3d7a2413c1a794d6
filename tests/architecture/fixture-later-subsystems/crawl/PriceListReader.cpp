// The price-list updater shares the exchange formats' library.
#include "exchange/common/TsvReader.h"
