#pragma once

// The one check a window makes before it reaches its shop's tables or folder:
// a window opened, or an action run, while no shop is open says so to the user
// in one wording ("Магазин не открыт.") through platform::guarded.

#include "core/shopdb/OpenShop.h"
#include "platform/Failure.h"

#include <QSqlDatabase>
#include <QString>

namespace core {

// The failure shown when no shop is open.
platform::Failure shopNotOpen();

// The connection, when it is open; throws shopNotOpen() otherwise.
QSqlDatabase openShopDatabase(const QSqlDatabase &database);
inline QSqlDatabase openShopDatabase(const OpenShop &shop)
{
    return openShopDatabase(shop.database);
}

// The shop's folder, when a shop is chosen; throws shopNotOpen() otherwise.
QString openShopFolder(const OpenShop &shop);

} // namespace core
