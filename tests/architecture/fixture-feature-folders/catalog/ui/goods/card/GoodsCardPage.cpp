// A goods card page, two folders down, opening a section's window.
#include "catalog/ui/sections/SectionArea.h"
