/*
 * Tests bench::createGeneratedShop on a shop one hundredth of the full scale. The checks cover row
 * counts against the scale and against the generator's own report, the goods search index against
 * a LIKE scan, the section tree's pre-order, the absence of orphans, the counters and sums,
 * repeatability, and refusal to overwrite. The GeneratedShop fixture builds each shop in a fresh
 * directory and opens it under a connection name numbered by how many it has already opened.
 * TearDown closes every such connection. scalar turns a single-value query into a number for the
 * comparisons.
 */
#include "bench/ShopGenerator.h"

#include "core/maintenance/OrphanCleanup.h"
#include "core/shopdb/GoodsSearchIndex.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// A small generated shop, opened for reading; closed at the end of the test.
class GeneratedShop : public ::testing::Test
{
protected:
    // Passed to ShopScale::scaled by every test except RefusesToOverwriteAShop, which uses an even
    // smaller scale.
    static constexpr double kFactor = 0.01; // 1,000 goods

    // Closes each connection that generate opened, so no test leaves a database open for the next.
    void TearDown() override
    {
        for (const QString &name : std::as_const(m_connections))
            core::db::closeShopDatabase(name);
    }

    // Builds a shop in a fresh directory, copies the generator's report into result when it is
    // given, and opens the database under a name unique within the test: the first call gets
    // "generated-0" and the second "generated-1".
    QSqlDatabase generate(bench::GeneratedShop *result = nullptr)
    {
        const QString dir = testsupport::freshDir(u"generated"_s);
        const bench::GeneratedShop shop = bench::createGeneratedShop(dir, bench::ShopScale::scaled(kFactor));
        if (result)
            *result = shop;
        const QString name = u"generated-"_s + QString::number(m_connections.size());
        m_connections << name;
        return core::db::openShopDatabase(core::db::shopDatabaseFile(dir), name);
    }

    // Steps to the first row and reads its first column as a 64-bit integer. When the query yields
    // no row, as the duplicate-code check's GROUP BY does when no code repeats, value(0) is
    // invalid and toLongLong gives 0, which is what that check expects.
    static qint64 scalar(const QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery query = core::db::runSql(db, sql);
        query.next();
        return query.value(0).toLongLong();
    }

    QStringList m_connections;
};

TEST_F(GeneratedShop, HoldsTheRowsOfItsScale)
{
    bench::GeneratedShop result;
    const QSqlDatabase db = generate(&result);
    const bench::ShopScale scale = bench::ShopScale::scaled(kFactor);
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM store"_s), scale.goods);
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM topic"_s), scale.sections + 10); // and the default rows
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM store_info"_s), scale.characteristicValues);
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM store_add"_s), scale.parameterValues);
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM archive_order"_s), scale.orders);
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM archive_basket"_s), scale.basketLines);
    // What the generator reports is what the tables hold.
    for (const bench::TableFill &fill : result.tables) {
        SCOPED_TRACE(fill.table->name.data());
        // Tables that start with default rows hold them on top of what the generator filled, so
        // the expected count adds them.
        const qint64 defaults = core::db::defaultRows(*fill.table).rows.size();
        EXPECT_EQ(
            scalar(db, u"SELECT count(*) FROM "_s + core::db::quoteIdentifier(QString(fill.table->name))),
            fill.rows + defaults);
    }
}

TEST_F(GeneratedShop, SearchIndexFindsWhatTheLikeScanFinds)
{
    // Pieces of the generated codes and names, two to nine characters long,
    // in their own, upper and lower case, searched through the index and by
    // a pass with the shop's LIKE: the same goods every time.
    const QSqlDatabase db = generate();
    QStringList texts{u"нет такого товара"_s, u"zz"_s};
    // Every 37th id (1, 38, 75, ...) samples the goods without reading them all.
    QSqlQuery rows = core::db::runSql(db, u"SELECT code, name FROM store WHERE id % 37 = 1"_s);
    int n = 0;
    while (rows.next()) {
        for (const QString &text : {rows.value(0).toString(), rows.value(1).toString()}) {
            // Lengths cycle from 2 to 9 with n: n = 0 gives 2, n = 7 gives 9, and n = 8 gives 2
            // again.
            const int length = 2 + n % 8;
            // The start moves three characters per piece and wraps within the text's size minus
            // the length. max with 1 keeps the modulus positive for short texts: a 5-letter name
            // with length 6 gives -1, hence 1, so the start is 0 and mid returns the whole name.
            const QString piece = text.mid((n * 3) % std::max<qsizetype>(1, text.size() - length), length);
            texts << piece << piece.toUpper() << piece.toLower();
            ++n;
        }
    }
    // Guards against a nearly empty store, where the comparisons below would prove little.
    ASSERT_GT(texts.size(), 100);
    qsizetype found = 0;
    for (const QString &text : std::as_const(texts)) {
        QList<qint64> indexed = core::db::goodsContaining(db, text);
        QList<qint64> scanned = core::db::goodsContainingByScan(db, text);
        // Both lists are sorted, because the two lookups need not return ids in the same order.
        std::sort(indexed.begin(), indexed.end());
        std::sort(scanned.begin(), scanned.end());
        EXPECT_EQ(indexed, scanned) << "search text: " << text.toStdString();
        found += scanned.isEmpty() ? 0 : 1;
    }
    // Requires more than half the texts to find something, so the test cannot pass on matching
    // empty lists alone.
    EXPECT_GT(found, texts.size() / 2) << "most pieces are found";
}

TEST_F(GeneratedShop, SectionTreeIsInPreOrder)
{
    const QSqlDatabase db = generate();
    QSqlQuery rows =
        core::db::runSql(db, u"SELECT id, tindex, tlevel, absindex FROM topic ORDER BY absindex"_s);
    std::map<int, int> lastAtLevel; // level -> id of the latest row seen there
    // absindex must run 0, 1, 2, ... in this order, and a row may go at most one level deeper than
    // the row before it.
    int expectedAbsindex = 0, previousLevel = -1;
    while (rows.next()) {
        const int id = rows.value(0).toInt(), parent = rows.value(1).toInt(), level = rows.value(2).toInt();
        SCOPED_TRACE(id);
        EXPECT_EQ(rows.value(3).toInt(), expectedAbsindex++);
        EXPECT_LE(level, previousLevel + 1);
        // In pre-order, a row's parent is the latest row seen one level up, and level-0 rows have
        // parent 0. For rows A (level 0), B (1), C (2), D (1), D's parent is A, because A is still
        // the latest row at level 0.
        EXPECT_EQ(parent, level == 0 ? 0 : lastAtLevel[level - 1]);
        lastAtLevel[level] = id;
        previousLevel = level;
    }
    // More than 10 rows means generated sections exist beside the 10 default ones.
    EXPECT_GT(expectedAbsindex, 10);
}

TEST_F(GeneratedShop, HasNoOrphansAndConsistentData)
{
    QSqlDatabase db = generate();
    {
        // Runs the cleanup statements inside a transaction that is never committed, so whatever
        // they would change is counted and then rolled back.
        core::db::Transaction probe(db);
        for (const QString &sql : core::maintenance::OrphanCleanupSql()) {
            QSqlQuery query = core::db::runSql(db, sql);
            // A statement that affects no row has found no orphans.
            EXPECT_EQ(query.numRowsAffected(), 0) << sql.toStdString();
        }
    } // rolled back

    // Positions come from the counters: unique, and the counter at the last one.
    for (const auto &[table, counter] :
         {std::pair{"topic_store", "topic_store_pos"}, std::pair{"info_value", "info_value_pos"},
          std::pair{"param_value", "param_value_pos"}}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        // The count of distinct positions equals the count of all rows only when no position
        // repeats.
        EXPECT_EQ(scalar(db, u"SELECT count(DISTINCT pos) FROM "_s + t),
                  scalar(db, u"SELECT count(*) FROM "_s + t));
        // The counter stored in "values" must equal the highest position present in its table.
        EXPECT_EQ(scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name = '"_s +
                                 QString::fromLatin1(counter) + u"'"_s),
                  scalar(db, u"SELECT max(pos) FROM "_s + t));
    }
    // Article codes are one space over goods and personal values.
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM (SELECT upper(code) AS c FROM store UNION ALL "
                         u"SELECT upper(code) FROM store_add) GROUP BY c HAVING count(*) > 1"_s),
              0);
    // Order sums are the sums of their lines.
    EXPECT_EQ(scalar(db,
                     u"SELECT count(*) FROM archive_order o WHERE abs(itogo_sum - (SELECT sum(price * how) "
                     u"FROM archive_basket b WHERE b.order_id = o.id)) > 0.001"_s),
              0);
    // The start-up's purge keeps the whole archive.
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM shop_values WHERE key_name = 'cron_archiv_order'"_s), 10000);
}

TEST_F(GeneratedShop, SameSeedGivesTheSameShop)
{
    // Builds the shop twice with nothing else changed and expects every filled table to match, row
    // for row and value for value.
    bench::GeneratedShop first;
    const QSqlDatabase a = generate(&first);
    const QSqlDatabase b = generate();
    for (const bench::TableFill &fill : first.tables) {
        SCOPED_TRACE(fill.table->name.data());
        QSqlQuery left = core::db::runSql(a, core::db::selectAllSql(*fill.table));
        QSqlQuery right = core::db::runSql(b, core::db::selectAllSql(*fill.table));
        while (left.next()) {
            // The right side must hold a row wherever the left does; the check after the loop
            // catches any extra rows on the right.
            ASSERT_TRUE(right.next());
            for (int f = 0; f < left.record().count(); ++f)
                ASSERT_EQ(left.value(f), right.value(f)) << left.record().fieldName(f).toStdString();
        }
        EXPECT_FALSE(right.next());
    }
}

TEST_F(GeneratedShop, RefusesToOverwriteAShop)
{
    // A second generation into the same directory must throw platform::Failure instead of writing
    // over the first shop.
    const QString dir = testsupport::freshDir(u"generated"_s);
    // The smallest scale in the file, since only the refusal matters here.
    bench::createGeneratedShop(dir, bench::ShopScale::scaled(0.001));
    EXPECT_THROW(bench::createGeneratedShop(dir, bench::ShopScale::scaled(0.001)), platform::Failure);
}

} // namespace
