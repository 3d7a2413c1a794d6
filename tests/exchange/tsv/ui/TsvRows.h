#pragma once

// The rows the tab-separated exchange window tests set up and read back,
// named for what they stand for, so that the tests drive windows and no
// statement sits beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>

namespace tsvrows {

// Characteristics "Цвет" (20) and "Размер" (21) in the folder "Папка" (19).
inline bool addColourAndSizeCharacteristics(const QSqlDatabase &db)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO info (id, name, isfolder, tlevel, tindex, absindex) VALUES "
                                           "(19, 'Папка', 1, 0, 0, 0), (20, 'Цвет', 0, 1, 19, 1), "
                                           "(21, 'Размер', 0, 1, 19, 2)"));
}

// Goods 1 "Стол" with the code and price given (status 0, active, in_xml, kind 0).
inline bool addTable(const QSqlDatabase &db, const QString &code, double price)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO store (id, code, name, price, status, active, in_xml, kind) "
                                           "VALUES (1, ?, 'Стол', ?, 0, 1, 1, 0)"),
                        {code, price});
}

// The same with a stock of 1.
inline bool addTableInStock(const QSqlDatabase &db, const QString &code, double price)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO store (id, code, name, price, how, status, active, in_xml, "
                                           "kind) VALUES (1, ?, 'Стол', ?, 1, 0, 1, 1, 0)"),
                        {code, price});
}

inline bool putGoodsInSection(const QSqlDatabase &db, qint64 goodsId, qint64 sectionId, int position)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"),
                        {sectionId, goodsId, position});
}

// "price/status" of the goods.
inline QString goodsPriceAndStatus(const QSqlDatabase &db, qint64 goodsId)
{
    return dbtest::scalar(db, QStringLiteral("SELECT price || '/' || status FROM store WHERE id = ?"), {goodsId})
        .toString();
}

// The sections holding the goods of this code, ids joined by ",".
inline QString sectionsOfGoods(const QSqlDatabase &db, const QString &code)
{
    return dbtest::scalar(db,
                          QStringLiteral("SELECT group_concat(t.topic_id) FROM topic_store t JOIN store s "
                                         "ON s.id = t.store_id WHERE s.code = ?"),
                          {code})
        .toString();
}

} // namespace tsvrows
