#pragma once

// The rows the review window tests set up and read back, named for what they
// stand for, so that the tests drive windows and no statement sits beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace reviewrows {

// The goods, sections and reviews emptied, then two goods, 15 "Чайник" and
// 16 "Кофейник", in section 9 "Посуда".
inline bool twoGoodsInOneSection(const QSqlDatabase &db)
{
    for (const char *table : {"store", "topic", "topic_store", "store_comment", "comment_block"})
        if (!dbtest::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table)))
            return false;
    return dbtest::exec(db, QStringLiteral("INSERT INTO topic (id, name, absindex, tlevel, tindex, active) "
                                           "VALUES (9, 'Посуда', 0, 0, 0, 1)"))
        && dbtest::exec(db, QStringLiteral("INSERT INTO store (id, code, name, price, how, status, active) "
                                           "VALUES (15, 'Т-15', 'Чайник', 100, 5, 0, 1), "
                                           "(16, 'Т-16', 'Кофейник', 200, 5, 0, 1)"))
        && dbtest::exec(db, QStringLiteral("INSERT INTO topic_store (topic_id, store_id, pos) "
                                           "VALUES (9, 15, 1), (9, 16, 2)"));
}

inline bool addBlockedAddress(const QSqlDatabase &db, const QString &address, const QString &dateTime)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO comment_block (ip, date_time) VALUES (?, ?)"),
                        {address, dateTime});
}

inline int reviewCount(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM store_comment")).toInt();
}

inline bool hasReview(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM store_comment WHERE id = ?"), {id}).toInt() != 0;
}

inline QStringList asTexts(const QVariantList &values)
{
    QStringList result;
    for (const QVariant &v : values)
        result.append(v.toString());
    return result;
}

// "id:do" of the reviews marked to act on ("do" above 0), by id.
inline QStringList markedReviews(const QSqlDatabase &db)
{
    return asTexts(
        dbtest::column(db, QStringLiteral("SELECT id || ':' || \"do\" FROM store_comment WHERE \"do\" > 0 ORDER BY id")));
}

// "id:do" of every review, by id, with no mark read as 0.
inline QStringList reviewMarks(const QSqlDatabase &db)
{
    return asTexts(
        dbtest::column(db, QStringLiteral("SELECT id || ':' || COALESCE(\"do\", 0) FROM store_comment ORDER BY id")));
}

} // namespace reviewrows
