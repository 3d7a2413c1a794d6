#include "core/base/Money.h"
