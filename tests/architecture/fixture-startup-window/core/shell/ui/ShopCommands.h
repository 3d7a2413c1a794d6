#pragma once
#include "../ui/ShellParts.h"
