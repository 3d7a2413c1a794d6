/*
 * Hands out the import window from a function-local static KeptWindow, built with the given owner.
 */
#include "exchange/ui/tsv/UnitImport.h"

TFImport *import(QWidget *owner)
{
    static platform::KeptWindow<TFImport> kept;
    return kept.get([owner] { return new TFImport(owner); });
}
