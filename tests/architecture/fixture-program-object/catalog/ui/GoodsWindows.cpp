/*
 * Opens the goods card through the kept windows that belong to the given owner.
 */
#include "catalog/ui/goods/UnitGoods.h"

void open(QWidget *owner)
{
    runGoodsCard(platform::KeptWindows::forOwner(owner), shop, request);
}
