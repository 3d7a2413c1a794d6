/*
 * Holds one process-wide picker pointer, not owned: registerGoodsPicker replaces it and
 * goodsPicker returns it, nullptr until set.
 */
#include "core/widgets/htmleditor/GoodsPicker.h"

namespace core::htmleditor {

namespace {
GoodsPicker *g_picker = nullptr;
}

void registerGoodsPicker(GoodsPicker *picker)
{
    g_picker = picker;
}

GoodsPicker *goodsPicker()
{
    return g_picker;
}

} // namespace core::htmleditor
