/*
 * Opens the shop by calling openShop on the global DMMain data module.
 */
#include "core/shopdb/UnitDMMain.h"
void openShop()
{
    DMMain->openShop();
}
