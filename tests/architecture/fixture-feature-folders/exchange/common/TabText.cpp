// The shared library is a target of its own, not a feature folder of exchange.
#include "exchange/tsv/TsvColumns.h"
