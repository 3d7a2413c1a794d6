/*
 * Test base for goods tests: it opens a new shop database in its own folder and empties the
 * section, placement, goods, currency, picture and description tables. Derived fixtures call
 * SetUp, then work through db and shopDir. The helpers insert goods and placements and read
 * results back as integer lists or as named counters from the "values" table.
 */
#pragma once

// A shop with no goods and no sections, and small helpers to place goods.
#include "tests/core/shopdb/ShopDbFixture.h"

#include <QVariant>

namespace goodstest {

class GoodsDbTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        shopDir = newShop();
        db = open(shopDir);
        for (const char *table : {"topic", "topic_store", "store", "currency", "icons", "store_apendix"})
            ASSERT_TRUE(dbtest::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    }
    void TearDown() override
    {
        // The handle is released before the base teardown runs, so this fixture holds no reference
        // to the connection at that point.
        db = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }

    // Inserts goods with status 0, active 1 and how 5, and a name prefixed to the code. The price
    // defaults to 10 and the currency to NULL.
    void goods(qint64 id, const QString &code, const QVariant &price = 10, const QVariant &currency = {})
    {
        ASSERT_TRUE(
            dbtest::exec(db,
                         QStringLiteral("INSERT INTO store (id, code, name, price, price_curr_id, status, "
                                        "active, how) VALUES (?,?,?,?,?,0,1,5)"),
                         {id, code, QString(QStringLiteral("Товар ") + code), price, currency}));
    }
    void place(qint64 topic, qint64 store, qint64 pos)
    {
        ASSERT_TRUE(dbtest::exec(
            db, QStringLiteral("INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?,?,?)"),
            {topic, store, pos}));
    }
    // The goods of a section in its order, and their positions.
    QList<qint64> sectionGoods(qint64 topic)
    {
        return integers(QStringLiteral("SELECT store_id FROM topic_store WHERE topic_id = ? ORDER BY pos"),
                        {topic});
    }
    QList<qint64> sectionPositions(qint64 topic)
    {
        return integers(QStringLiteral("SELECT pos FROM topic_store WHERE topic_id = ? ORDER BY pos"),
                        {topic});
    }
    // Converts each value of the first result column to qint64; a NULL becomes 0.
    QList<qint64> integers(const QString &sql, const QVariantList &values = {})
    {
        QList<qint64> result;
        for (const QVariant &v : dbtest::column(db, sql, values))
            result.append(v.toLongLong());
        return result;
    }
    // Reads a counter by key name; a missing key yields an invalid QVariant and so 0.
    qint64 counter(const char *name)
    {
        return dbtest::scalar(db, QStringLiteral("SELECT key_value FROM \"values\" WHERE key_name = ?"),
                              {QLatin1String(name)})
            .toLongLong();
    }

    QString shopDir;
    QSqlDatabase db;
};

} // namespace goodstest
