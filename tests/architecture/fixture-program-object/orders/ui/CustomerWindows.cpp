/*
 * Hands out the TFClient window from a function-local static KeptWindow, built with the given
 * owner.
 */
#include "orders/ui/customers/UnitClient.h"

TFClient *catalogue(QWidget *owner)
{
    static platform::KeptWindow<TFClient> kept;
    return kept.get([owner] { return new TFClient(owner); });
}
