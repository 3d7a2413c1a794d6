// Tests are no part of the tree's layers.
#include "tests/exchange/kx6/Kx6Fixture.h"
