/*
 * Entry point that builds a TDMMain data module as a local object.
 */
#include "core/shopdb/UnitDMMain.h"
int main()
{
    TDMMain dataModule;
}
