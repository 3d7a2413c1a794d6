/*
 * Gets the filters window from the kept windows, building it with its owner when asked.
 */
#include "content/ui/filters/UnitFilters.h"

TFFilters *filters(platform::KeptWindows &kept)
{
    return kept.get<TFFilters>([](QWidget *owner) { return new TFFilters(owner); });
}
