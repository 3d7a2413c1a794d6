#pragma once

// The advert group windows other windows open: the manager, the picker, the
// placement dialog and the assignment to goods.
//
// Each function takes the program's kept windows (platform/ui/KeptWindow.h),
// handed to the caller by whoever made it: the window is kept there, as a
// child of the program's main window. The manager, and the picker and
// placement dialog that open it, take the program's list-window host
// (core/widgets/ListWindow.h) the caller hands on.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace platform {
class KeptWindows;
}

namespace catalog {

// The advert group manager "Менеджер рекламных групп", opened on the group
// preselectId (0: the first node). Returns the group selected at closing.
qint64 runAdvertManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                        const core::OpenShop &shop, qint64 preselectId);

struct AdvertGroupChoice
{
    bool accepted = false;
    qint64 selectedId = 0; // 0: none
    QString selectedName;
};
// The advert group picker "Выбор рекламной группы" (never returns a folder).
AdvertGroupChoice selectAdvertGroup(platform::KeptWindows &kept, const core::ListWindowHost &host,
                                    const core::OpenShop &shop, qint64 preselectId = 0);

// The placement dialog "Параметры вывода рекламной группы". The caller sets
// every field each time (the dialog writes no table).
struct AdvertPlacementRequest
{
    qint64 advertId = 0;  // 0: the user is to choose the group
    QString advertName;   // the group's name, or empty
    QString newName;      // block title
    int placeType = 0;    // 0..2, -1 for none chosen
    int colNum = 1;       // 1..100
    bool compare = false; // iscompare
    bool oneTime = false; // one_time
    QString placeCode;    // stored key; empty: the first entry of "PlacesAdvert.txt"
    QString dirName;      // stored key; empty: the first entry of "DirAdvert.txt"
    // The goods card's add keeps the keys the dialog held last instead.
    bool keepLastKeys = false;
    bool placeTypeEnabled = true; // off the front page / not on a goods page
    bool oneTimeEnabled = true;
    bool groupChoiceEnabled = true; // editing a placement fixes its group
};
struct AdvertPlacementResult
{
    bool accepted = false; // OK needs a group
    qint64 advertId = 0;
    QString advertName;
    QString newName;
    int placeType = -1;
    int colNum = 1;
    bool compare = false;
    bool oneTime = false;
    // The chosen entries' keys (the first entries' when none was chosen); with
    // a missing or empty list the request's key unchanged.
    QString placeCode;
    QString dirName;
};
AdvertPlacementResult editAdvertPlacement(platform::KeptWindows &kept, const core::ListWindowHost &host,
                                          const core::OpenShop &shop, const AdvertPlacementRequest &request);

// "Назначить рекламную группу для группы товаров": the placement dialog (no
// place type), then the group with its settings for every goods given.
void setAdvertToGoods(platform::KeptWindows &kept, const core::ListWindowHost &host,
                      const core::OpenShop &shop, const QList<qint64> &goodsIds);

// A page that lists advert placements (the section's advert page, the goods
// card's advert page), as "Менеджер рекламных групп" run over it sees it.
struct AdvertListPage
{
    std::function<bool()> showing;                // the page is on screen now
    std::function<qint64()> currentAdvertId;      // the group under the cursor, 0 none
    std::function<void(qint64)> refreshAndLocate; // AdvRefreshExecute, then that group current
};
// "Менеджер рекламных групп" over `page` (the main window's AAdvert over the
// section's page, the card's button over the card's): while the page is on
// screen the manager preselects its group, and the page is refreshed with
// that group current after.
void runAdvertManagerAction(platform::KeptWindows &kept, const core::ListWindowHost &host,
                            const core::OpenShop &shop, const AdvertListPage &page);

} // namespace catalog
