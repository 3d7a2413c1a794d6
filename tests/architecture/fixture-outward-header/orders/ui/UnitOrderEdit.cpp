// A bare name beside the outward header is that header.
#include "OrdersWindows.h"
