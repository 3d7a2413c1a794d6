#pragma once
// A picture window reaching up to the pictures' outward header.
#include "core/pictures/ui/PictureWindows.h"
