#pragma once

// The order script's requests as request values for the program's channel,
// and what differs between the programs that send them (Vendbase here; the
// order desk gives its own script, settings file and guard).

#include "core/channel/RequestChannel.h"

#include <QList>
#include <QString>

#include <functional>

namespace orders::sync {

struct OrdersPolicy
{
    QString scriptPath;
    // The folder whose "Shop.ini" keeps the date window ([ArchiveOrders]).
    QString settingsFolder;
    // Asked before a status, payment or edit action with the orders it would
    // change; false stops the action. Unset: every order may be changed.
    std::function<bool(const QList<qint64> &ids)> mayChangeOrders;
    // The program's other switches (editor, search, reports, customers) follow,
    // each feature's in a block of its own.

    // Reports: the folder of the report templates ("ArchiveOrderSys.html" and
    // the aggregate templates in its "OrderList"): Vendbase's is the shop's
    // "FR" folder, the order desk's its program folder's.
    QString reportsFolder;

    static OrdersPolicy vendbase(const QString &shopFolder);
};

core::channel::Request compareOrdersRequest(const OrdersPolicy &policy, const QString &values,
                                            const QString &localList);
core::channel::Request updateOrdersRequest(const OrdersPolicy &policy, const QString &changeLists);
core::channel::Request applyOrdersRequest(const OrdersPolicy &policy, const QByteArray &document);
// The note's lines go separated by CR LF.
core::channel::Request saveOrderNoteRequest(const OrdersPolicy &policy, qint64 orderId, const QString &note);

} // namespace orders::sync
