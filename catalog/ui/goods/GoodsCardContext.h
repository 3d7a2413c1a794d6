#pragma once

// What every page of the goods card (TFGoods) reads about the goods on it: the
// shop, the goods and its section, and the currencies the card's boxes offer.
// The card owns it and fills it before its pages load; pages only read it
// (and open the windows they need through its kept windows).

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QList>

namespace platform {
class KeptWindows;
}

namespace catalog {

struct GoodsCardContext
{
    platform::KeptWindows &kept; // the program's kept windows, which the pages open
    core::ListWindowHost host;   // the program's list-window host, handed to the list windows they open
    core::OpenShop shop;
    qint64 goodsId = 0;        // the goods on the card; a goods being added has its row already
    qint64 topicId = 0;        // the section the card was opened from (a new goods goes there)
    QList<qint64> currencyIds; // the currencies, in the order of every currency box
};

} // namespace catalog
