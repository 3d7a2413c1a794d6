#pragma once

// The rows the order file's window tests read back, named for what they stand
// for, so that the tests drive the window and no statement sits beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace archiverows {

// A column (or an expression over the columns) of one placed order.
inline QVariant orderColumn(const QSqlDatabase &db, qint64 orderId, const QString &column)
{
    return dbtest::scalar(db, QStringLiteral("SELECT %1 FROM archive_order WHERE id = ?").arg(column), {orderId});
}

// A column of the one placed order the file holds.
inline QVariant soleOrderColumn(const QSqlDatabase &db, const QString &column)
{
    return dbtest::scalar(db, QStringLiteral("SELECT %1 FROM archive_order").arg(column));
}

// A column of every placed order, in the order of their ids.
inline QVariantList ordersColumn(const QSqlDatabase &db, const QString &column)
{
    return dbtest::column(db, QStringLiteral("SELECT %1 FROM archive_order ORDER BY id").arg(column));
}

// The order of every placed line, ascending.
inline QVariantList lineOrderIds(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT order_id FROM archive_basket ORDER BY order_id"));
}

// The goods names of the placed lines, in the order of their ids.
inline QVariantList lineNames(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT name FROM archive_basket ORDER BY id"));
}

// The goods name of one placed line.
inline QVariant lineName(const QSqlDatabase &db, qint64 lineId)
{
    return dbtest::scalar(db, QStringLiteral("SELECT name FROM archive_basket WHERE id = ?"), {lineId});
}

// The (first) customer field's value of a placed order.
inline QVariant orderFieldValue(const QSqlDatabase &db, qint64 orderId)
{
    return dbtest::scalar(db, QStringLiteral("SELECT value_text FROM archive_client_field WHERE order_id = ?"),
                          {orderId});
}

// The id of every draft.
inline QVariantList draftIds(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT id FROM draft_order ORDER BY id"));
}

} // namespace archiverows
