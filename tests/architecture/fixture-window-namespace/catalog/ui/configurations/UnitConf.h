// A window over one of the tree's frames, its base on the line after its name.
#pragma once

#include "core/widgets/TreeValuesWindow.h"

class TFConf
    : public core::TreeValuesWindow
{
    Q_OBJECT
};
