#pragma once

// The rows the order desk's window tests set up and read back, named for what
// they stand for, so that the tests drive windows and no statement sits
// beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace deskrows {

// Every placed order back to status 0 and get_payment 1, owned by the manager given.
inline bool resetPlacedOrders(const QSqlDatabase &db, qint64 managerId)
{
    return dbtest::exec(db, QStringLiteral("UPDATE archive_order SET status = 0, get_payment = 1, manager_id = ?"),
                        {managerId});
}

// No drafts and no draft lines left.
inline bool clearDrafts(const QSqlDatabase &db)
{
    return dbtest::exec(db, QStringLiteral("DELETE FROM draft_order"))
        && dbtest::exec(db, QStringLiteral("DELETE FROM draft_basket"));
}

// "status/get_payment" of the one placed order.
inline QVariant placedOrderStatusAndPayment(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT status || '/' || get_payment FROM archive_order"));
}

// "status/get_payment" of every placed order, by id.
inline QVariantList placedOrdersStatusAndPayment(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT status || '/' || get_payment FROM archive_order ORDER BY id"));
}

// The status of the one placed order.
inline QVariant placedOrderStatus(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT status FROM archive_order"));
}

// The status of every placed order, by id.
inline QVariantList placedOrdersStatus(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT status FROM archive_order ORDER BY id"));
}

// "order_id:manager_id" of every draft.
inline QVariantList draftsOrderAndManager(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT order_id || ':' || manager_id FROM draft_order"));
}

// "id:folder" of every draft.
inline QVariantList draftsIdAndFolder(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT id || ':' || folder FROM draft_order"));
}

// "order_id:manager_id:folder" of the drafts of the placed order given and of
// the new ones (order_id 0), by id.
inline QVariantList draftsOrderManagerAndFolder(const QSqlDatabase &db, qint64 placedOrderId)
{
    return dbtest::column(db, QStringLiteral("SELECT order_id || ':' || manager_id || ':' || folder FROM draft_order "
                                             "WHERE order_id IN (0, ?) ORDER BY id"),
                          {placedOrderId});
}

// The newest draft's id.
inline qint64 newestDraftId(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT MAX(id) FROM draft_order")).toLongLong();
}

// The price of the (first) line of a draft.
inline double draftLinePrice(const QSqlDatabase &db, qint64 draftId)
{
    return dbtest::scalar(db, QStringLiteral("SELECT price FROM draft_basket WHERE order_id = ?"), {draftId})
        .toDouble();
}

// The characteristic "Цвет" (id 2) with the value "Красный" (id 21) that adds
// 10 in the currency given, put on the goods given.
inline bool addColourModifier(const QSqlDatabase &db, qint64 goodsId, qint64 currencyId)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO param (id, name, tlevel, tindex, absindex, isfolder, phis_type) "
                                           "VALUES (2, 'Цвет', 0, 0, 0, 0, 1)"))
        && dbtest::exec(db, QStringLiteral("INSERT INTO param_value (id, param_id, name, proc, suma, suma_curr_id, "
                                           "tax, pos) VALUES (21, 2, 'Красный', 0, 10, ?, 0, 1)"),
                        {currencyId})
        && dbtest::exec(db, QStringLiteral("INSERT INTO store_param (store_id, param_id) VALUES (?, 2)"), {goodsId});
}

} // namespace deskrows
