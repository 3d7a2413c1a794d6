// And the other reaching back, by a path beside it.
#include "../kx5/Kx5Model.h"
