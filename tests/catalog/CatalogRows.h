#pragma once

// The rows the catalogue window tests set up and read back, named for what
// they stand for, so that the tests drive windows and no statement sits
// beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace catalogrows {

// The position counters named hand out positions after `value`, so that the
// rows a test placed below it stay first.
inline bool raiseCounters(const QSqlDatabase &db, const QStringList &counters, qint64 value)
{
    for (const QString &counter : counters)
        if (!dbtest::exec(db, QStringLiteral("UPDATE \"values\" SET key_value = ? WHERE key_name = ?"),
                          {value, counter}))
            return false;
    return true;
}

// A goods row with only its code and name.
inline bool addGoods(const QSqlDatabase &db, qint64 id, const QString &code, const QString &name)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO store (id, code, name) VALUES (?, ?, ?)"), {id, code, name});
}

// A top-level section, shown on the site.
inline bool addSection(const QSqlDatabase &db, qint64 id, const QString &name)
{
    return dbtest::exec(db,
                        QStringLiteral("INSERT INTO topic (id, name, absindex, tlevel, tindex, active) "
                                       "VALUES (?, ?, (SELECT count(*) FROM topic), 0, 0, 1)"),
                        {id, name});
}

// `count` goods numbered from `firstId`, coded "N-<id>" and named "Товар <id>",
// placed in `topic` in the order of their ids, after what it holds.
inline bool addPlacedGoods(const QSqlDatabase &db, qint64 topic, qint64 firstId, int count)
{
    const QVariantList range{firstId, firstId + count - 1};
    return dbtest::exec(db,
                        QStringLiteral("INSERT INTO store (id, code, name, status, active, how) "
                                       "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
                                       "SELECT i, 'N-' || i, 'Товар ' || i, 0, 1, 1 FROM n"),
                        range) &&
           dbtest::exec(db,
                        QStringLiteral("INSERT INTO topic_store (topic_id, store_id, pos) "
                                       "SELECT ?1, id, id + (SELECT coalesce(max(pos), 0) FROM topic_store) "
                                       "FROM store WHERE id BETWEEN ?2 AND ?3"),
                        {topic, range.at(0), range.at(1)});
}

inline bool setGoodsCodeAndPrice(const QSqlDatabase &db, qint64 id, const QString &code, double price)
{
    return dbtest::exec(db, QStringLiteral("UPDATE store SET code = ?, price = ? WHERE id = ?"), {code, price, id});
}

// Goods 11 and 12 with characteristics, a parameter and a discount for the
// quick information: "Мощность" (after "Цвет" in the tree) = "2000 Вт";
// "Цвет" = "Белый", "Чёрный" (two values of goods 11); "Гарантия"; "Оптовая".
inline bool seedQuickInformation(const QSqlDatabase &db)
{
    if (!dbtest::clearTables(db, {QStringLiteral("info"), QStringLiteral("info_value"), QStringLiteral("store_info"),
                                  QStringLiteral("param"), QStringLiteral("store_param"), QStringLiteral("discount"),
                                  QStringLiteral("store_disc")}))
        return false;
    const QString statements[] = {
        QStringLiteral("INSERT INTO info (id, name, absindex, tindex, tlevel) VALUES (1, 'Мощность', 2, 0, 0), "
                       "(2, 'Цвет', 1, 0, 0)"),
        QStringLiteral("INSERT INTO info_value (info_id, id, name, pos) VALUES (1, 5, '2000 Вт', 1), "
                       "(2, 6, 'Белый', 2), (2, 7, 'Чёрный', 3)"),
        QStringLiteral("INSERT INTO store_info (store_id, info_id, value_id) VALUES (11, 1, 5), (11, 2, 7), "
                       "(11, 2, 6), (12, 2, 7)"),
        QStringLiteral("INSERT INTO param (id, name, absindex, tindex, tlevel) VALUES (3, 'Гарантия', 1, 0, 0)"),
        QStringLiteral("INSERT INTO store_param (store_id, param_id) VALUES (11, 3)"),
        QStringLiteral("INSERT INTO discount (id, name, absindex, tindex, tlevel) VALUES (4, 'Оптовая', 1, 0, 0)"),
        QStringLiteral("INSERT INTO store_disc (store_id, disc_id) VALUES (11, 4)"),
    };
    for (const QString &statement : statements) {
        if (!dbtest::exec(db, statement))
            return false;
    }
    return true;
}

// The sections, their goods and the goods emptied, then section 1 "Чайники"
// with goods 101..112 ("KT-101" "Чайник 101" and on, price 10, in stock; 102
// not shown on the site) and section 2 "Пустой" without goods.
inline bool twelveKettlesAndAnEmptySection(const QSqlDatabase &db)
{
    if (!dbtest::clearTables(db, {QStringLiteral("topic"), QStringLiteral("topic_store"), QStringLiteral("store")}))
        return false;
    if (!dbtest::exec(db, QStringLiteral("INSERT INTO topic (id, name, absindex, tlevel, tindex, active) "
                                         "VALUES (1, 'Чайники', 0, 0, 0, 1), (2, 'Пустой', 1, 0, 0, 1)")))
        return false;
    for (int i = 0; i < 12; ++i) {
        const int id = 101 + i;
        if (!dbtest::exec(db,
                          QStringLiteral("INSERT INTO store (id, code, name, price, status, active, how) "
                                         "VALUES (?,?,?,10,0,?,1)"),
                          {id, QStringLiteral("KT-%1").arg(id), QStringLiteral("Чайник %1").arg(id), id == 102 ? 0 : 1})
            || !dbtest::exec(db, QStringLiteral("INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, ?, ?)"),
                             {id, i}))
            return false;
    }
    return true;
}

// The goods' status.
inline bool setGoodsStatus(const QSqlDatabase &db, qint64 goodsId, int status)
{
    return dbtest::exec(db, QStringLiteral("UPDATE store SET status = ? WHERE id = ?"), {status, goodsId});
}

inline bool addProvider(const QSqlDatabase &db, qint64 id, const QString &name)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO provider (id, name) VALUES (?, ?)"), {id, name});
}

// The goods' status and its provider with the provider's price.
inline bool setGoodsStatusAndProvider(const QSqlDatabase &db, qint64 goodsId, int status, qint64 providerId,
                                      double providerPrice)
{
    return dbtest::exec(db, QStringLiteral("UPDATE store SET status = ?, provider_id = ?, prov_price = ? WHERE id = ?"),
                        {status, providerId, providerPrice, goodsId});
}

} // namespace catalogrows
