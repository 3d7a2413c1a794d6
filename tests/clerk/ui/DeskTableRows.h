#pragma once

// The rows of the desk's own tables that its window tests set up and read
// back, named for what they stand for, so that the tests drive windows and no
// statement sits beside them.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace desktablerows {

// The first column of the first row, as text; a statement that fails or
// finds nothing fails the test that asked.
inline QString firstValueOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    bool found = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    found = found && query.exec() && query.next();
    EXPECT_TRUE(found) << sql.toStdString();
    return query.value(0).toString();
}

inline QStringList firstColumnOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.exec(sql);
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

inline bool run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

// The ids of the mirrored goods, in order.
inline QStringList goodsIds(const QSqlDatabase &db)
{
    return firstColumnOf(db, QStringLiteral("SELECT id FROM store ORDER BY id"));
}

// Placed order 1 "A-1" of 2026-12-01 10:00:00 in the status given, paid for
// (get_payment 1), with status 1 and payment 1 as it was last sent.
inline bool addPlacedOrder(const QSqlDatabase &db, int status)
{
    return run(db,
               QStringLiteral("INSERT INTO archive_order (id, code, status, status_was, get_payment, payment_was, "
                              "date_time) VALUES (1, 'A-1', ?, 1, 1, 1, '2026-12-01 10:00:00')"),
               {status});
}

// Drafts of these codes in the folder to send (folder 1).
inline bool addDraftsToSend(const QSqlDatabase &db, const QStringList &codes)
{
    for (const QString &code : codes)
        if (!run(db, QStringLiteral("INSERT INTO draft_order (folder, code) VALUES (1, ?)"), {code}))
            return false;
    return true;
}

// The id of the draft of this code.
inline qint64 draftId(const QSqlDatabase &db, const QString &code)
{
    return firstValueOf(db, QStringLiteral("SELECT id FROM draft_order WHERE code = ?"), {code}).toLongLong();
}

// One line of these goods in the draft of this code.
inline bool addDraftLine(const QSqlDatabase &db, const QString &code, qint64 goodsId)
{
    return run(db,
               QStringLiteral("INSERT INTO draft_basket (order_id, store_id, name, how) "
                              "SELECT id, ?, 'Чай', 1 FROM draft_order WHERE code = ?"),
               {goodsId, code});
}

inline QStringList draftCodes(const QSqlDatabase &db)
{
    return firstColumnOf(db, QStringLiteral("SELECT code FROM draft_order"));
}

// A statement reading the drafts, one row read and left open, as a list still
// showing them would hold it; null when it could not start.
inline std::unique_ptr<QSqlQuery> draftsBeingRead(const QSqlDatabase &db)
{
    auto reading = std::make_unique<QSqlQuery>(db);
    reading->setForwardOnly(true);
    if (!reading->exec(QStringLiteral("SELECT code FROM draft_order")) || !reading->next())
        return nullptr;
    return reading;
}

inline QString draftCount(const QSqlDatabase &db)
{
    return firstValueOf(db, QStringLiteral("SELECT COUNT(*) FROM draft_order"));
}

inline QString placedOrderCount(const QSqlDatabase &db)
{
    return firstValueOf(db, QStringLiteral("SELECT COUNT(*) FROM archive_order"));
}

inline QString placedOrderStatus(const QSqlDatabase &db, qint64 id)
{
    return firstValueOf(db, QStringLiteral("SELECT status FROM archive_order WHERE id = ?"), {id});
}

inline QString placedOrderManager(const QSqlDatabase &db, qint64 id)
{
    return firstValueOf(db, QStringLiteral("SELECT manager_id FROM archive_order WHERE id = ?"), {id});
}

// "order_id:manager_id:folder" of the (first) draft.
inline QString draftOrderManagerAndFolder(const QSqlDatabase &db)
{
    return firstValueOf(db, QStringLiteral("SELECT order_id || ':' || manager_id || ':' || folder FROM draft_order"));
}

// The payment currency of the draft made last.
inline QString newestDraftCurrency(const QSqlDatabase &db)
{
    return firstValueOf(db, QStringLiteral("SELECT payment_curr FROM draft_order ORDER BY id DESC"));
}

} // namespace desktablerows
