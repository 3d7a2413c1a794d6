#pragma once
#include "core/shell/ui/ShopCommands.h"
#include "UnitMain.h"
