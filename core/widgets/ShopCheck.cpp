/*
 * Provides the single failure for "no shop open" and two checks that return the open connection or
 * the chosen folder, and otherwise throw that failure.
 */
#include "core/widgets/ShopCheck.h"

using namespace Qt::StringLiterals;

namespace core {

platform::Failure shopNotOpen()
{
    return platform::Failure(u"Магазин не открыт."_s);
}

QSqlDatabase openShopDatabase(const QSqlDatabase &database)
{
    if (!database.isOpen())
        throw shopNotOpen();
    return database;
}

QString openShopFolder(const OpenShop &shop)
{
    if (shop.folder.isEmpty())
        throw shopNotOpen();
    return shop.folder;
}

} // namespace core
