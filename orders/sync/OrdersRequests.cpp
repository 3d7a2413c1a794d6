/*
 * Builds the order script's request values and the two program profiles. Every request starts from
 * ordersRequest, so each carries the policy's script path and the same data file type. The public
 * builders only add the command's values, text or bytes.
 */
#include "orders/sync/OrdersRequests.h"

#include "orders/sync/ManagerGuard.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace orders::sync {
namespace {

core::channel::Request ordersRequest(const OrdersPolicy &policy, const QString &command)
{
    core::channel::Request request;
    request.scriptPath = policy.scriptPath;
    request.fields.command = command;
    request.fields.dataFileType = u"application/msword"_s;
    return request;
}

} // namespace

// Without a shop folder both INI paths stay empty, so the date window reads as defaults and
// writing it throws. Fields not set here keep the struct's defaults, including mayChangeOrders and
// beforeRefresh, so every order may be changed.
OrdersPolicy OrdersPolicy::vendbase(const QString &shopFolder)
{
    OrdersPolicy policy;
    policy.scriptPath = u"/admin/orders.php"_s;
    policy.settingsFile = shopFolder.isEmpty() ? QString() : QDir(shopFolder).filePath(u"Shop.ini"_s);
    policy.customersScript = u"/admin/clients.php"_s;
    policy.customersResetChannel = true;
    policy.searchByManager = true;
    policy.searchPositionFile = shopFolder.isEmpty() ? QString() : QDir(shopFolder).filePath(u"Shop.ini"_s);
    policy.reportsFolder = QDir(shopFolder).filePath(u"FR"_s);
    return policy;
}

OrdersPolicy OrdersPolicy::vendclerk(const QString &iniFile, const QString &programFolder)
{
    OrdersPolicy policy;
    policy.scriptPath = u"/admin/trader.php"_s;
    policy.settingsFile = iniFile;
    policy.customersScript = u"/admin/trader.php"_s;
    policy.customersResetChannel = false;
    policy.searchByManager = false;
    policy.searchPositionFile = iniFile;
    policy.editorManagerBlock = false;
    policy.editorResetsChannel = false;
    policy.editorConverts = false;
    policy.editorScrollBox = true;
    policy.reportsFolder = QDir(programFolder).filePath(u"FR"_s);
    policy.reportsProgramTitle = u"Korvex Shop Trader"_s;
    // iniFile is captured by value, and the manager id is read from the file at each check, not
    // when the policy is built.
    policy.mayChangeOrders = [iniFile](const QSqlDatabase &db, const QList<qint64> &ids) {
        return deskOwnershipRefusal(db, ids, iniFile);
    };
    policy.archiveCloseButton = false;
    policy.archiveDeletesPlaced = false;
    policy.archiveResetsChannel = false;
    policy.aggregateReportCaption = u"Совокупный отчет заказов"_s;
    policy.applyTellsManagerExists = true;
    return policy;
}

// values carries the window's "start;end" and stringData carries the local list of ids and update
// times; both are passed through as given.
core::channel::Request compareOrdersRequest(const OrdersPolicy &policy, const QString &values, const QString &localList)
{
    core::channel::Request request = ordersRequest(policy, u"COMPARE_ARCHIVE_ORDERS"_s);
    request.fields.values = values;
    request.fields.stringData = localList;
    return request;
}

core::channel::Request updateOrdersRequest(const OrdersPolicy &policy, const QString &changeLists)
{
    core::channel::Request request = ordersRequest(policy, u"UPDATE_ORDERS_ARCHIVE"_s);
    request.fields.stringData = changeLists;
    return request;
}

core::channel::Request applyOrdersRequest(const OrdersPolicy &policy, const QByteArray &document)
{
    core::channel::Request request = ordersRequest(policy, u"APPLY_ORDERS_UPDATE"_s);
    request.fields.stringBytes = document;
    return request;
}

// The id goes as decimal text in values and the note as given, with no encoding done here.
core::channel::Request saveOrderNoteRequest(const OrdersPolicy &policy, qint64 orderId, const QString &note)
{
    core::channel::Request request = ordersRequest(policy, u"SAVE_ORDER_NOTE"_s);
    request.fields.values = QString::number(orderId);
    request.fields.stringData = note;
    return request;
}

} // namespace orders::sync
