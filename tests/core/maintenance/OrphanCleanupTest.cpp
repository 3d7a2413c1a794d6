// The orphan cleanup on one shop seeded with an orphan (and a row that must stay)
// for every statement of the list.
#include "core/maintenance/OrphanCleanup.h"
#include "platform/Failure.h"
#include "tests/core/maintenance/MaintenanceFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using core::maintenance::OrphanCleanup;
using core::maintenance::OrphanCleanupSql;
using core::StringListLog;
using maintenancetest::TestShop;

namespace {

// Sections 100 and 101 exist, 199 does not; goods 1, 2, 5 stand in sections, 3
// only in the missing section, 4 in none, 9 does not exist. Trees: item 10 /
// folder 11 / item 12 with an unset flag (advert), item 20 / folder 21 / item 22
// under folder 21 (info), 30 / 31 (param), 40 / 41 (discount), 60 / 61
// (delivery), 70 / 71 (payment), 80 / 81 (client_field), 110 / 111 (conf); news
// 90, voting 95, category 50.
const QStringList kSeed = {
    u"INSERT INTO topic (id, name) VALUES (100, 's100'), (101, 's101')"_s,
    u"INSERT INTO store (id, name) VALUES (1, 'g1'), (2, 'g2'), (3, 'g3'), (4, 'g4'), (5, 'g5')"_s,
    u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (100, 1, 1), (101, 2, 2), (199, 3, 3), (100, 9, 4), (100, 5, 5), (NULL, 5, 6)"_s,
    u"INSERT INTO topic_code (topic_id, code) VALUES (100, 'keep'), (199, 'gone')"_s,
    u"INSERT INTO store_comp (base_store_id, inc_store_id) VALUES (1, 2), (1, 9), (9, 1), (3, 1)"_s,
    u"INSERT INTO advert (id, name, isfolder) VALUES (10, 'a10', 0), (11, 'a11', 1), (12, 'a12', NULL)"_s,
    u"INSERT INTO store_adv (store_id, adv_id) VALUES (1, 10), (9, 10), (1, 11), (1, 99), (1, 12)"_s,
    u"INSERT INTO adv_store (adv_id, store_id) VALUES (10, 1), (11, 1), (10, 9)"_s,
    u"INSERT INTO topic_adv (topic_id, adv_id) VALUES (100, 10), (199, 10), (100, 11)"_s,
    u"INSERT INTO store_new (store_id) VALUES (1), (9)"_s,
    u"INSERT INTO store_hits (store_id) VALUES (1), (9)"_s,
    u"INSERT INTO store_gift (store_id) VALUES (1), (9)"_s,
    u"INSERT INTO info (id, name, isfolder, tindex) VALUES (20, 'i20', 0, 0), (21, 'i21', 1, 0), (22, 'i22', 0, 21)"_s,
    u"INSERT INTO info_value (info_id, id, name) VALUES (20, 200, 'v200'), (21, 201, 'v201'), (29, 202, 'v202'), (22, 204, 'v204')"_s,
    u"INSERT INTO filters (info_id, id) VALUES (20, 300), (21, 301), (29, 302)"_s,
    u"INSERT INTO topic_filter (topic_id, info_id) VALUES (100, 20), (100, 21), (199, 20)"_s,
    u"INSERT INTO topic_filter_area (topic_id, area_topic_id) VALUES (100, 101), (199, 100), (100, 199)"_s,
    u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (1, 20, 200), (9, 20, 200), (1, 29, 200), (1, 20, 202), (1, 20, 999), (2, 22, 204)"_s,
    u"INSERT INTO param (id, name, isfolder) VALUES (30, 'p30', 0), (31, 'p31', 1)"_s,
    u"INSERT INTO param_value (param_id, id, name) VALUES (30, 400, 'pv400'), (31, 401, 'pv401'), (39, 402, 'pv402')"_s,
    u"INSERT INTO store_param (store_id, param_id) VALUES (1, 30), (9, 30), (1, 31)"_s,
    u"INSERT INTO store_add (store_id, param_value_id) VALUES (1, 400), (9, 400), (1, 401), (2, NULL)"_s,
    u"INSERT INTO category (id, name) VALUES (50, 'c50')"_s,
    u"INSERT INTO discount (id, name, isfolder, category_id) VALUES (40, 'd40', 0, 0), (41, 'd41', 1, 0), (42, 'd42', 0, 50), (43, 'd43', 0, 59)"_s,
    u"INSERT INTO store_disc (store_id, disc_id) VALUES (1, 40), (9, 40), (1, 41)"_s,
    u"INSERT INTO delivery (id, name, isfolder) VALUES (60, 'dl60', 0), (61, 'dl61', 1)"_s,
    u"INSERT INTO delivery_multiplex (id, delivery_id) VALUES (600, 60), (601, 61), (602, 69), (603, NULL)"_s,
    u"INSERT INTO delivery_cost (id, delivery_id) VALUES (600, 60), (601, 61), (602, 69)"_s,
    u"INSERT INTO payment (id, name, isfolder) VALUES (70, 'pm70', 0), (71, 'pm71', 1)"_s,
    u"INSERT INTO payment_delivery (payment_id, delivery_id) VALUES (70, 60), (71, 60), (70, 61), (79, 60)"_s,
    u"INSERT INTO client_field (id, name, isfolder) VALUES (80, 'cf80', 0), (81, 'cf81', 1)"_s,
    u"INSERT INTO client_field_set (id, client_field_id) VALUES (800, 80), (801, 81), (802, 89)"_s,
    u"INSERT INTO news (id, name, isfolder) VALUES (90, 'n90', 0)"_s,
    u"INSERT INTO news_content (news_id, id, name) VALUES (90, 900, 'nc900'), (99, 901, 'nc901')"_s,
    u"INSERT INTO voting (id, name, isfolder) VALUES (95, 'vt95', 0)"_s,
    u"INSERT INTO vote_list (vote_id, id, value_name) VALUES (95, 950, 'vl950'), (99, 951, 'vl951')"_s,
    u"INSERT INTO conf (id, name, isfolder) VALUES (110, 'cn110', 0), (111, 'cn111', 1)"_s,
    u"INSERT INTO conf_unit (conf_id, id, name) VALUES (110, 1100, 'u1100'), (111, 1101, 'u1101'), (119, 1102, 'u1102')"_s,
    u"INSERT INTO conf_store (conf_unit_id, store_id) VALUES (1100, 1), (1101, 1), (1100, 9)"_s,
    u"INSERT INTO conf_topic (conf_unit_id, topic_id) VALUES (1100, 100), (1199, 100), (1100, 199)"_s,
    u"INSERT INTO archive_order (id) VALUES (5000), (5001), (5002)"_s,
    u"INSERT INTO archive_basket (id, order_id, store_id) VALUES (1, 5000, 1), (2, 5002, 1), (3, 5999, 1), (3, 5000, 2)"_s,
    u"INSERT INTO archive_client_field (order_id, field_id) VALUES (5000, 1), (5001, 1), (5999, 1)"_s,
};

// One expectation after the cleanup: a set of rows chosen by table and condition and how many of
// them must be left.
struct Case
{
    const char *why;
    // Appended to "SELECT count(*) FROM ", so it may also be a parenthesised subquery with a WHERE
    // after it.
    const char16_t *rows; // table and condition that pick the rows
    // 0 means every selected row was an orphan and must be gone; any other number counts rows that
    // must survive a single run.
    int remaining;        // how many of them are left after one run
};

// The numbers in parentheses are the positions of statements in OrphanCleanupSql, 1 to 48. Several
// cases depend on that order within one run: goods 3 loses its only placement through statement 1
// and is then removed as goods in no section by statement 4; order 5001 is removed by 47 after 46
// has already run, so its field value is only removed on a later run.
const Case kCases[] = {
    // Placements and goods (1 to 4)
    {"placement in a missing section (1)", u"topic_store WHERE topic_id = 199", 0},
    {"placement of a missing goods (2)", u"topic_store WHERE store_id = 9", 0},
    {"placements that stay", u"topic_store WHERE topic_id IN (100, 101) AND store_id IN (1, 2, 5)", 3},
    {"a NULL section reference is no reference", u"topic_store WHERE topic_id IS NULL", 1},
    {"code of a missing section (3)", u"topic_code WHERE topic_id = 199", 0},
    {"code of a section", u"topic_code WHERE topic_id = 100", 1},
    {"goods left in no section once its section went (1, 4)", u"store WHERE id = 3", 0},
    {"goods in no section (4)", u"store WHERE id = 4", 0},
    {"placed goods", u"store WHERE id IN (1, 2, 5)", 3},
    // Everything hanging from goods (5 to 15, 22, 26, 28, 30, 42)
    {"kit of a missing base goods (5)", u"store_comp WHERE base_store_id IN (3, 9)", 0},
    {"kit with a missing component (6)", u"store_comp WHERE inc_store_id = 9", 0},
    {"kit row of two goods", u"store_comp WHERE base_store_id = 1 AND inc_store_id = 2", 1},
    {"advert of a missing goods (7)", u"store_adv WHERE store_id = 9", 0},
    {"goods in a folder or missing advert group (8)", u"store_adv WHERE adv_id IN (11, 99)", 0},
    {"goods in advert groups, unset folder flag included",
     u"store_adv WHERE store_id = 1 AND adv_id IN (10, 12)", 2},
    {"group member under a folder (9)", u"adv_store WHERE adv_id = 11", 0},
    {"group member that is a missing goods (10)", u"adv_store WHERE store_id = 9", 0},
    {"group member", u"adv_store WHERE adv_id = 10 AND store_id = 1", 1},
    {"section advert of a missing section (11)", u"topic_adv WHERE topic_id = 199", 0},
    {"section advert of a folder (12)", u"topic_adv WHERE adv_id = 11", 0},
    {"section advert", u"topic_adv WHERE topic_id = 100 AND adv_id = 10", 1},
    {"new, best-seller and gift entries of a missing goods (13-15)",
     u"(SELECT store_id FROM store_new UNION ALL SELECT store_id FROM store_hits UNION ALL SELECT store_id "
     u"FROM store_gift) WHERE store_id = 9",
     0},
    {"showcase entries of goods",
     u"(SELECT store_id FROM store_new UNION ALL SELECT store_id FROM store_hits UNION ALL SELECT store_id "
     u"FROM store_gift) WHERE store_id = 1",
     3},
    // Characteristics (16 to 24)
    {"values of a folder or missing characteristic (16)", u"info_value WHERE id IN (201, 202)", 0},
    {"values of items, one under a folder parent", u"info_value WHERE id IN (200, 204)", 2},
    {"site filters of a folder or missing characteristic (17)", u"filters WHERE id IN (301, 302)", 0},
    {"site filter", u"filters WHERE id = 300", 1},
    {"section filter of a folder (18)", u"topic_filter WHERE info_id = 21", 0},
    {"section filter of a missing section (19)", u"topic_filter WHERE topic_id = 199", 0},
    {"section filter", u"topic_filter WHERE topic_id = 100 AND info_id = 20", 1},
    {"filter areas with a missing section on either side (20, 21)",
     u"topic_filter_area WHERE 199 IN (topic_id, area_topic_id)", 0},
    {"filter area", u"topic_filter_area WHERE topic_id = 100 AND area_topic_id = 101", 1},
    {"value of a missing goods (22)", u"store_info WHERE store_id = 9", 0},
    {"value of a missing characteristic (23)", u"store_info WHERE info_id = 29", 0},
    {"value deleted by 16 and a missing value (24)", u"store_info WHERE value_id IN (202, 999)", 0},
    {"goods values, one of an item under a folder",
     u"store_info WHERE (store_id, info_id, value_id) IN (VALUES (1, 20, 200), (2, 22, 204))", 2},
    // Parameters (25 to 29)
    {"values of a folder or missing parameter (25)", u"param_value WHERE id IN (401, 402)", 0},
    {"parameter value", u"param_value WHERE id = 400", 1},
    {"parameter of a missing goods (26)", u"store_param WHERE store_id = 9", 0},
    {"parameter that is a folder (27)", u"store_param WHERE param_id = 31", 0},
    {"goods parameter", u"store_param WHERE store_id = 1 AND param_id = 30", 1},
    {"personal value of a missing goods (28)", u"store_add WHERE store_id = 9", 0},
    {"personal value of a value deleted by 25 (29)", u"store_add WHERE param_value_id = 401", 0},
    {"personal value, and one without a value reference",
     u"store_add WHERE (store_id = 1 AND param_value_id = 400) OR param_value_id IS NULL", 2},
    // Discounts (30 to 32)
    {"discount of a missing goods (30)", u"store_disc WHERE store_id = 9", 0},
    {"goods discount that is a folder (31)", u"store_disc WHERE disc_id = 41", 0},
    {"goods discount", u"store_disc WHERE store_id = 1 AND disc_id = 40", 1},
    {"discount of a missing buyer category kept, category reset (32)",
     u"discount WHERE id = 43 AND category_id = 0", 1},
    {"discount of an existing category keeps it", u"discount WHERE id = 42 AND category_id = 50", 1},
    // Delivery, payment, customer fields, news, voting (33 to 39)
    {"tariffs of a folder, missing or no delivery (33)", u"delivery_multiplex WHERE id IN (601, 602, 603)",
     0},
    {"tariff", u"delivery_multiplex WHERE id = 600", 1},
    {"costs of a folder or missing delivery (34)", u"delivery_cost WHERE id IN (601, 602)", 0},
    {"cost", u"delivery_cost WHERE id = 600", 1},
    {"payment link of a folder or missing payment (35)", u"payment_delivery WHERE payment_id IN (71, 79)", 0},
    {"payment link of a folder delivery (36)", u"payment_delivery WHERE delivery_id = 61", 0},
    {"payment link", u"payment_delivery WHERE payment_id = 70 AND delivery_id = 60", 1},
    {"field values of a folder or missing field (37)", u"client_field_set WHERE id IN (801, 802)", 0},
    {"field value", u"client_field_set WHERE id = 800", 1},
    {"news item of a missing news list (38)", u"news_content WHERE id = 901", 0},
    {"news item", u"news_content WHERE id = 900", 1},
    {"answer of a missing poll (39)", u"vote_list WHERE id = 951", 0},
    {"answer", u"vote_list WHERE id = 950", 1},
    // Configurations (40 to 44)
    {"slots of a folder or missing configuration (40)", u"conf_unit WHERE id IN (1101, 1102)", 0},
    {"slot", u"conf_unit WHERE id = 1100", 1},
    {"contents of a slot deleted by 40 (41)", u"conf_store WHERE conf_unit_id = 1101", 0},
    {"content that is a missing goods (42)", u"conf_store WHERE store_id = 9", 0},
    {"slot content", u"conf_store WHERE conf_unit_id = 1100 AND store_id = 1", 1},
    {"section of a missing slot (43)", u"conf_topic WHERE conf_unit_id = 1199", 0},
    {"slot of a missing section (44)", u"conf_topic WHERE topic_id = 199", 0},
    {"slot section", u"conf_topic WHERE conf_unit_id = 1100 AND topic_id = 100", 1},
    // Order archive (45 to 48)
    {"basket line of a missing order (45)", u"archive_basket WHERE order_id = 5999", 0},
    // Basket line ids repeat across orders (the key is id, order, goods): only
    // the line of the missing order goes, not every line of that id.
    {"line of an order sharing its id with an orphan line", u"archive_basket WHERE id = 3 AND order_id = 5000",
     1},
    {"field value of a missing order (46)", u"archive_client_field WHERE order_id = 5999", 0},
    {"order without basket lines (47)", u"archive_order WHERE id = 5001", 0},
    {"order without field values (48)", u"archive_order WHERE id = 5002", 0},
    {"order with both", u"archive_order WHERE id = 5000", 1},
    {"field values of the order deleted by 47 wait for the next run",
     u"archive_client_field WHERE order_id = 5001", 1},
    {"basket line of the order deleted by 48 waits for the next run", u"archive_basket WHERE order_id = 5002",
     1},
};

// Each test gets its own seeded shop in a new folder and an empty log.
class OrphanCleanupTest : public ::testing::Test
{
protected:
    // The shop member is built before SetUp runs, so the seed goes into the freshly copied
    // database.
    void SetUp() override { shop.execAll(kSeed); }
    // The hint names the test's folder; the connection name still comes from the process-wide
    // counter.
    TestShop shop{u"orphans"_s};
    // Collects the lines the cleanup writes, so the tests can compare them.
    StringListLog log;
};

// One run, then every case of kCases is counted.
TEST_F(OrphanCleanupTest, OneRunRemovesExactlyTheOrphansOfEveryStatement)
{
    // If the cleanup throws, the test stops here instead of counting rows in a half-cleaned
    // database.
    ASSERT_NO_THROW(OrphanCleanup(shop.db(), log));
    // On a mismatch the case's description is printed; the char16_t text is turned into a QString
    // before counting.
    for (const Case &c : kCases)
        EXPECT_EQ(shop.count(QString::fromUtf16(c.rows)), c.remaining) << c.why;
}

// A second run removes what the order of the statements left after the first.
TEST_F(OrphanCleanupTest, SecondRunRemovesWhatTheFirstLeftForIt)
{
    // First run: statement 47 removes order 5001 and statement 48 removes order 5002, after 45 and
    // 46 have already passed over their rows.
    OrphanCleanup(shop.db(), log);
    // Second run: 45 and 46 now find those orders missing and remove the basket line and the field
    // value.
    OrphanCleanup(shop.db(), log);
    EXPECT_EQ(shop.count(u"archive_client_field WHERE order_id = 5001"_s), 0);
    EXPECT_EQ(shop.count(u"archive_basket WHERE order_id = 5002"_s), 0);
    // The placed goods must survive both runs, so a repeated run removes no more than orphans.
    EXPECT_EQ(shop.count(u"store WHERE id IN (1, 2, 5)"_s), 3);
    // Only (1, 20, 200) and (2, 22, 204) of the six seeded characteristic values remain.
    EXPECT_EQ(shop.count(u"store_info"_s), 2);
}

// Checks the log against the statement list and the progress reports.
TEST_F(OrphanCleanupTest, LogsEveryStatementInOrder)
{
    // The run is expected to drop this earlier line: after it the log must be the heading plus one
    // line per statement, 49 in all.
    log.add(u"left from an earlier step"_s);
    qint64 lastValue = -1, lastMaximum = 0;
    // Progress values must never go down; the last report must be 48 of 48.
    OrphanCleanup(shop.db(), log, [&](qint64 value, qint64 maximum) {
        EXPECT_GE(value, lastValue);
        lastValue = value;
        lastMaximum = maximum;
        return true;
    });
    const QStringList statements = OrphanCleanupSql();
    // The list holds 48 statements, the same numbering used in the case descriptions.
    ASSERT_EQ(statements.size(), 48);
    ASSERT_EQ(log.lines().size(), 49);
    EXPECT_EQ(log.lines().first(), u"== Table data optimization =="_s);
    for (int i = 0; i < statements.size(); ++i)
        EXPECT_EQ(log.lines().at(i + 1), u"+ SQL: "_s + statements.at(i));
    EXPECT_EQ(lastValue, 48);
    EXPECT_EQ(lastMaximum, 48);
}

// A failing statement must undo all the earlier statements of the run and say which table it
// failed on.
TEST_F(OrphanCleanupTest, FailingStatementKeepsTheShopAsItWasAndNamesTheStatement)
{
    // A table the list works on is damaged: statement 38 cannot run.
    shop.exec(u"DROP TABLE news_content"_s);
    // Taken before the run, so the placements can be compared afterwards.
    const QStringList before = shop.rows(u"SELECT topic_id, store_id FROM topic_store ORDER BY 1, 2"_s);
    try {
        OrphanCleanup(shop.db(), log);
        // Reached only if no failure was thrown.
        FAIL() << "the cleanup succeeded";
    } catch (const platform::Failure &failure) {
        // The message must name the table that made the statement fail.
        EXPECT_TRUE(failure.message().contains(u"news_content"_s)) << failure.what();
    }
    ASSERT_GE(log.lines().size(), 3);
    // Index 37 is statement 38: the log shows the statement, then the abort line, then one more
    // line that is not checked.
    EXPECT_EQ(log.lines().at(log.lines().size() - 3), u"+ SQL: "_s + OrphanCleanupSql().at(37));
    EXPECT_EQ(log.lines().at(log.lines().size() - 2),
              u"!!!!!!! Error here. Operation Aborted !!!!!!!!!!!!!!"_s);
    // Statements 1, 2 and 4 would have changed these rows; keeping them shows that the earlier
    // statements were undone.
    EXPECT_EQ(shop.rows(u"SELECT topic_id, store_id FROM topic_store ORDER BY 1, 2"_s), before);
    // All 5 goods are still there, although statement 4 would have removed goods 3 and 4.
    EXPECT_EQ(shop.count(u"store"_s), 5);
    // Statement 32 would have reset this category to 0; it is still 59.
    EXPECT_EQ(shop.count(u"discount WHERE category_id = 59"_s), 1);
}

// The cleanup must work inside a transaction the caller already holds, and must not commit it.
TEST_F(OrphanCleanupTest, RunsInsideTheCallersTransaction)
{
    // The upload calls the cleanup inside its own unit of work.
    ASSERT_TRUE(shop.exec(u"SAVEPOINT caller"_s));
    // Inside the savepoint, goods 3 and 4 are removed, leaving 3 of the 5.
    OrphanCleanup(shop.db(), log);
    EXPECT_EQ(shop.count(u"store"_s), 3);
    // ROLLBACK TO undoes the cleanup but keeps the savepoint open, so RELEASE is still needed to
    // end it.
    ASSERT_TRUE(shop.exec(u"ROLLBACK TO caller"_s));
    ASSERT_TRUE(shop.exec(u"RELEASE caller"_s));
    // Back to 5 goods, so the cleanup's changes stayed within the caller's savepoint and were not
    // committed on their own.
    EXPECT_EQ(shop.count(u"store"_s), 5);
}

} // namespace
