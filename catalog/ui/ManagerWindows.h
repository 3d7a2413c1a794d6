#pragma once

// The characteristics' and parameters' windows other windows open: the two
// managers, the characteristic picker, the characteristic assignment to a
// group of goods and the parameter-value chooser.
//
// Each function takes the program's kept windows (platform/ui/KeptWindow.h),
// handed to the caller by whoever made it: the window is kept there, as a
// child of the program's main window. The managers, the parameter-value
// chooser and the picker (whose "Менеджер" opens the characteristics manager)
// also take the program's list-window host (core/widgets/ListWindow.h) from
// their caller: the binder's while binding, a window's own for the windows it
// makes.

#include "catalog/goods/GoodsGroup.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QString>

class QWidget;

namespace platform {
class KeptWindows;
}

namespace catalog {

struct ParamValuePick
{
    bool accepted = false;
    qint64 paramId = 0;      // the selected parameter; 0 for a folder or nothing
    qint64 paramValueId = 0; // the chosen value; 0 when none was taken
    bool hasPersonalValue = false;
    bool isBaseParam = false;
    int personalHow = 0; // the personal row's `how`, or the caller's figure unchanged
};

// Runs "Выбор параметра и его значения" for one goods; personalHow is the
// caller's stock figure, replaced when the chosen value has a personal row.
ParamValuePick setParamValue(platform::KeptWindows &kept, const core::ListWindowHost &host,
                             const core::OpenShop &shop, qint64 goodsId, int personalHow);

// The characteristics manager "Менеджер характеристик" and the parameters
// manager "Менеджер параметров", run modally. The node and the value are
// preselected when set (0: none) and hold the ones current at closing.
struct ManagerChoice
{
    qint64 nodeId = 0;  // CurrentInfoId / CurrentParamId
    qint64 valueId = 0; // CurrentValueId
};
void runInfoManager(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                    ManagerChoice &choice);
void runParamManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                     const core::OpenShop &shop, ManagerChoice &choice);

struct InfoChoice
{
    bool accepted = false;
    qint64 selectedId = 0; // 0: no characteristic chosen (also a folder)
    QString selectedName;
};
// Runs the characteristic picker "Выбор характеристики" modally.
InfoChoice selectCharacteristic(platform::KeptWindows &kept, const core::ListWindowHost &host,
                                const core::OpenShop &shop);

// Runs "Выбор характеристики и ее значения" modally over the goods page's group.
void setInfoToGoods(platform::KeptWindows &kept, const core::OpenShop &shop, const GoodsGroup &group);

} // namespace catalog
