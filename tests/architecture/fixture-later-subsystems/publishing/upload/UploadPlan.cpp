// The upload reading the managers' passwords from the orders subsystem, which
// comes after it: forbidden.
#include "orders/managers/ManagerPasswords.h"
