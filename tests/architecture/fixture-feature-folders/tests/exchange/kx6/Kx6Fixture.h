#include "tests/exchange/kx5/Kx5Fixture.h"
