// The basket lines' search indexes, over the same shop, find exactly the lines
// the shop's LIKE finds, and keep in step with the lines.
//
// The order file's list under a search, as it is run (its conditions that keep
// few orders marked for SQLite's planner, so that it sorts what it finds
// instead of walking the date index), against the walk of the date index the
// list made before, over a generated shop: the same orders in the same order,
// ties of the date included.
#include "bench/ShopGenerator.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/search/OrderSearch.h"
#include "tests/support/TestEnvironment.h"

#include <QSqlQuery>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using orders::search::OrderSearchCriteria;

namespace {

class OrderSearchPlan : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString dir = testsupport::freshDir(u"order-search-plan"_s);
        bench::createGeneratedShop(dir, bench::ShopScale::scaled(0.02)); // 400 orders, 2,000 lines
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(dir), kConnection);
        // Every seventh order placed at the same moment as another: ties the
        // list's order must break as before.
        core::db::runSql(db, u"UPDATE archive_order SET date_time = "
                             "(SELECT date_time FROM archive_order ORDER BY id LIMIT 1 OFFSET 200) "
                             "WHERE id % 7 = 0"_s);
    }
    static void TearDownTestSuite() { core::db::closeShopDatabase(kConnection); }

    static QSqlDatabase db() { return QSqlDatabase::database(kConnection); }

    static QString text(const QString &sql)
    {
        QSqlQuery query = core::db::runSql(db(), sql);
        return query.next() ? query.value(0).toString() : QString();
    }
    static qint64 number(const QString &sql) { return text(sql).toLongLong(); }

    static QList<qint64> ids(const QString &sql, const QVariantList &values)
    {
        QList<qint64> found;
        QSqlQuery query = core::db::runSql(db(), sql, values);
        while (query.next())
            found.append(query.value(0).toLongLong());
        return found;
    }

    static inline const QString kConnection = QStringLiteral("order-search-plan");
};

TEST_F(OrderSearchPlan, ListsWhatTheDateIndexWalkListedInItsOrder)
{
    const QString code = text(u"SELECT substr(code, length(code) - 1) FROM archive_order ORDER BY id LIMIT 1 "
                              "OFFSET 50"_s);
    const QString lineName =
        text(u"SELECT substr(name, 1, 5) FROM archive_basket ORDER BY id LIMIT 1 OFFSET 90"_s);
    const QString lineCode =
        text(u"SELECT substr(code, 1, 4) FROM archive_basket ORDER BY id LIMIT 1 OFFSET 30"_s);
    const qint64 client =
        number(u"SELECT client_id FROM archive_order WHERE client_id > 0 ORDER BY id LIMIT 1"_s);
    const qint64 manager =
        number(u"SELECT manager_id FROM archive_order WHERE manager_id > 0 ORDER BY id LIMIT 1"_s);
    const qint64 provider = number(u"SELECT provider_id FROM archive_basket WHERE provider_id > 0 LIMIT 1"_s);
    const qint64 fieldId = number(u"SELECT field_id FROM archive_client_field WHERE field_id > 0 AND "
                                  "value_text <> '' ORDER BY order_id LIMIT 1 OFFSET 40"_s);
    const QString fieldValue =
        text(u"SELECT substr(value_text, 1, 3) FROM archive_client_field WHERE field_id = %1 "
             "AND value_text <> '' ORDER BY order_id LIMIT 1 OFFSET 5"_s.arg(fieldId));
    const double sum =
        text(u"SELECT total_sum FROM archive_order ORDER BY id LIMIT 1 OFFSET 20"_s).toDouble();
    const QDate day = QDate::fromString(
        text(u"SELECT substr(date_time, 1, 10) FROM archive_order ORDER BY date_time LIMIT 1 OFFSET 100"_s),
        u"yyyy-MM-dd"_s);
    ASSERT_FALSE(code.isEmpty() || lineName.isEmpty() || lineCode.isEmpty() || fieldValue.isEmpty());
    ASSERT_TRUE(day.isValid());

    using C = OrderSearchCriteria;
    const QList<std::pair<const char *, std::function<void(C &)>>> cases{
        {"order code", [&](C &c) { c.orderCode = code; }},
        {"sum",
         [&](C &c) {
             c.sum = C::SumRange{core::Money::fromStorage(sum, 2), core::Money::fromUnits(500)};
         }},
        {"customer", [&](C &c) { c.clientId = client; }},
        {"manager", [&](C &c) { c.managerId = manager; }},
        {"partner", [](C &c) { c.partnerId = 1; }},
        {"goods name", [&](C &c) { c.goodsName = lineName; }},
        {"goods code", [&](C &c) { c.goodsCode = lineCode; }},
        // Texts of two and three characters, found through the indexes' pieces.
        {"goods name, two letters", [&](C &c) { c.goodsName = lineName.mid(1, 2).toUpper(); }},
        {"goods code and name, three characters each",
         [&](C &c) {
             c.goodsCode = lineCode.mid(1, 3);
             c.goodsName = lineName.mid(2, 3);
             c.providerId = provider;
         }},
        {"supplier", [&](C &c) { c.providerId = provider; }},
        {"field",
         [&](C &c) {
             c.clientField = C::ClientField{fieldId, fieldValue};
         }},
        {"unpaid only", [](C &c) { c.paid = false; }},
        {"start date", [&](C &c) { c.dateStart = day; }},
        {"start date and manager",
         [&](C &c) {
             c.dateStart = day;
             c.managerId = manager;
         }},
        {"goods name, field, no new orders",
         [&](C &c) {
             c.goodsName = lineName;
             c.clientField = C::ClientField{fieldId, fieldValue};
             c.statuses[0] = false;
         }},
    };
    int nonEmpty = 0;
    for (const auto &[name, set] : cases) {
        SCOPED_TRACE(name);
        OrderSearchCriteria criteria;
        set(criteria);
        const orders::archive::PlacedFilter filter = orders::search::orderSearchFilter(db(), criteria);
        const auto list = orders::archive::orderListSql(orders::archive::PlacedTab, filter);
        const QList<qint64> listed = ids(u"SELECT id FROM (%1)"_s.arg(list.sql), list.values);
        const QList<qint64> walked = ids(
            u"SELECT id FROM archive_order INDEXED BY archive_order_date WHERE %1 ORDER BY date_time DESC"_s
                .arg(filter.where),
            filter.values);
        EXPECT_EQ(listed, walked);
        nonEmpty += listed.isEmpty() ? 0 : 1;
    }
    // The cases find orders: an empty list on both sides proves nothing.
    EXPECT_GE(nonEmpty, int(cases.size()) - 2);
}

TEST_F(OrderSearchPlan, BasketIndexesFindExactlyTheLinesTheLikeScanFinds)
{
    using orders::search::BasketText;
    const auto sorted = [](QList<qint64> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Pieces of the generated lines' names and codes of two, three and more
    // characters in other letter cases, texts no line holds, and texts the
    // index leaves to the scan (one character, a character outside its set).
    QStringList texts{u"ничего такого"_s, u"Ё"_s, u"%_"_s, u"5 µm"_s, u"\\"_s, QString()};
    for (const int offset : {3, 170, 777, 1500}) {
        const QString name =
            text(u"SELECT name FROM archive_basket ORDER BY id, order_id LIMIT 1 OFFSET %1"_s.arg(offset));
        const QString code =
            text(u"SELECT code FROM archive_basket ORDER BY id, order_id LIMIT 1 OFFSET %1"_s.arg(offset));
        ASSERT_GE(name.size(), 8);
        ASSERT_GE(code.size(), 4);
        texts << name.mid(1, 2) << name.mid(2, 3).toUpper() << name.mid(0, 8).toLower()
              << name.mid(3, 5).toUpper() << code.left(2) << code.mid(1, 3).toLower() << code.left(4);
    }
    // Each text taken from a line is found at least in its own column.
    const int fromLines = int(texts.size()) - 6;
    const auto expectSameAsScan = [&](const char *when) {
        SCOPED_TRACE(when);
        int found = 0;
        for (const BasketText which : {BasketText::Name, BasketText::Code}) {
            const core::db::TextSearchIndex &index = orders::search::basketSearchIndex(which);
            for (const QString &searched : texts) {
                const QList<qint64> indexed = sorted(core::db::rowsContaining(db(), index, searched));
                EXPECT_EQ(indexed, sorted(core::db::rowsContainingByScan(db(), index, searched)))
                    << index.name.toStdString() << ": " << searched.toStdString();
                found += indexed.isEmpty() ? 0 : 1;
            }
        }
        // An empty answer on both sides proves nothing.
        EXPECT_GE(found, fromLines);
    };
    expectSameAsScan("made from the lines");

    {
        // Lines added, renamed and removed in a transaction that is undone:
        // the indexes follow each step and the undoing.
        core::db::Transaction transaction(db());
        core::db::runSql(db(), u"INSERT INTO archive_basket (id, order_id, store_id, code, name) VALUES "
                               "(990001, 1, 1, 'ZQ-77', 'Щётка зубная'), (990002, 1, 2, NULL, 'Ёрш')"_s);
        core::db::runSql(db(), u"UPDATE archive_basket SET name = 'Свеча' || name, code = code || 'ЖЖ' "
                               "WHERE rowid % 50 = 0"_s);
        core::db::runSql(db(), u"DELETE FROM archive_basket WHERE rowid % 70 = 1"_s);
        texts << u"щётк"_s << u"ЁР"_s << u"zq-"_s << u"свеч"_s << u"жж"_s;
        expectSameAsScan("changed in a transaction");
        EXPECT_EQ(
            core::db::rowsContaining(db(), orders::search::basketSearchIndex(BasketText::Code), u"Zq-7"_s)
                .size(),
            1);
    }
    expectSameAsScan("the transaction undone");
    EXPECT_TRUE(core::db::rowsContaining(db(), orders::search::basketSearchIndex(BasketText::Name), u"щётк"_s)
                    .isEmpty());
}

} // namespace
