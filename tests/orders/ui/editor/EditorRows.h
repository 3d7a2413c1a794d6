#pragma once

// The rows the order editor's window tests set up and read back, named for
// what they stand for, so that the tests drive windows and no statement sits
// beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace editorrows {

// One column of a draft; the column is a name of draft_order, not a value.
inline QVariant draftColumn(const QSqlDatabase &db, qint64 draftId, const QString &column)
{
    return dbtest::scalar(db, QStringLiteral("SELECT %1 FROM draft_order WHERE id = ?").arg(column), {draftId});
}

// The conditions code of a draft set as the user typed it.
inline bool setDraftCondCode(const QSqlDatabase &db, qint64 draftId, const QString &code)
{
    return dbtest::exec(db, QStringLiteral("UPDATE draft_order SET cond_code = ? WHERE id = ?"), {code, draftId});
}

// The goods of every line of a draft.
inline QVariantList draftLineGoods(const QSqlDatabase &db, qint64 draftId)
{
    return dbtest::column(db, QStringLiteral("SELECT store_id FROM draft_basket WHERE order_id = ?"), {draftId});
}

// The price of the (first) line of a draft.
inline QVariant draftLinePrice(const QSqlDatabase &db, qint64 draftId)
{
    return dbtest::scalar(db, QStringLiteral("SELECT price FROM draft_basket WHERE order_id = ?"), {draftId});
}

// "quantity:supplier" of one draft line.
inline QVariant draftLineQuantityAndSupplier(const QSqlDatabase &db, qint64 lineId)
{
    return dbtest::scalar(db, QStringLiteral("SELECT how || ':' || provider_id FROM draft_basket WHERE id = ?"),
                          {lineId});
}

// The id of every draft line.
inline QVariantList draftLineIds(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT id FROM draft_basket"));
}

// "field=value" of a draft's customer fields by field, an empty value for none.
inline QVariantList draftFieldsWithValues(const QSqlDatabase &db, qint64 draftId)
{
    return dbtest::column(db, QStringLiteral("SELECT field_id || '=' || COALESCE(value_text, '') "
                                             "FROM draft_client_field WHERE order_id = ? ORDER BY field_id"),
                          {draftId});
}

// "field=value" of a draft's customer fields by field, the fields without a
// value left out.
inline QVariantList draftFieldsWithSetValues(const QSqlDatabase &db, qint64 draftId)
{
    return dbtest::column(db, QStringLiteral("SELECT field_id || '=' || value_text FROM draft_client_field "
                                             "WHERE order_id = ? ORDER BY field_id"),
                          {draftId});
}

// The customer fields of a draft, by field.
inline QVariantList draftFieldIds(const QSqlDatabase &db, qint64 draftId)
{
    return dbtest::column(db, QStringLiteral("SELECT field_id FROM draft_client_field WHERE order_id = ? ORDER BY field_id"),
                          {draftId});
}

// The price currency of a goods item.
inline bool setGoodsPriceCurrency(const QSqlDatabase &db, qint64 goodsId, qint64 currencyId)
{
    return dbtest::exec(db, QStringLiteral("UPDATE store SET price_curr_id = ? WHERE id = ?"), {currencyId, goodsId});
}

// The id of the draft of a placed order.
inline QVariant draftIdOfPlacedOrder(const QSqlDatabase &db, qint64 placedOrderId)
{
    return dbtest::scalar(db, QStringLiteral("SELECT id FROM draft_order WHERE order_id = ?"), {placedOrderId});
}

// The id of every draft.
inline QVariantList draftIds(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT id FROM draft_order"));
}

// "order_id:code:sid:status" of every draft.
inline QVariantList draftsOrderCodeSidAndStatus(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT order_id || ':' || code || ':' || sid || ':' || status FROM draft_order"));
}

} // namespace editorrows
