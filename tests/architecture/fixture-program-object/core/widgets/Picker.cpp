/*
 * Hands out the picker window from a function-local static KeptWindow, built with the given owner.
 */
#include "core/frame/ProgramFrame.h"
#include "core/sql/Sql.h"

TFPicker *picker(QWidget *owner)
{
    static platform::KeptWindow<TFPicker> kept;
    return kept.get([owner] { return new TFPicker(owner); });
}
