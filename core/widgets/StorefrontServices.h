#pragma once

// The storefront services value lives beside the channel now
// (core/channel/ui/StorefrontServices.h); this header only forwards to it for
// the windows that still include it from here.
#include "core/channel/ui/StorefrontServices.h"
