// The discount assignment rules: thresholds unique at two decimals, texts
// that are no number stored as 0, and the list with lost categories.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/customers/rules/DiscountRules.h"
#include "platform/Failure.h"

#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

class DiscountRulesTest : public ShopDbTest
{
protected:
    // Two categories and two rules, with thresholds 1000 and 10000, that the cases run against.
    void SetUp() override
    {
        db = openNewShop();
        ASSERT_TRUE(exec(
            db, u"INSERT INTO category (id, name, pos) VALUES (1, 'Постоянные', 1), (2, 'Оптовики', 2)"_s));
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO client_rules (id, orders_sum, category_id, set_proc, set_suma) VALUES "
                         u"(1, 1000, 1, 3, 0), (2, 10000, 2, 5, 100)"_s));
    }
    // The fixture's handle is released before the base class tears down.
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QVariantList thresholds() { return column(db, u"SELECT orders_sum FROM client_rules ORDER BY id"_s); }
    QSqlDatabase db;
};

// The cases share one database and run in order, so a threshold added earlier makes a later equal
// one a duplicate. The first empty text adds a rule at 0, and the second is refused. "1000,004"
// equals 1000 at two decimals. Rule 1 may keep its own threshold, but not take rule 2's.
TEST_F(DiscountRulesTest, ThresholdsAreUniqueAndTextsThatAreNoNumberCountAsZero)
{
    struct Case
    {
        qint64 id; // 0: add
        QString ordersSum;
        bool refused;
        double stored;
    };
    const Case cases[] = {
        {0, u""_s, false, 0},        // empty: a rule at 0
        {0, u""_s, true, 0},         // a second one at 0 is a duplicate
        {0, u"abc"_s, true, 0},      // no number is 0 as well
        {0, u"1000,004"_s, true, 0}, // equal at two decimals
        {0, u"1500,5"_s, false, 1500.5},
        {1, u"1000"_s, false, 1000}, // the rule's own threshold
        {1, u"10000"_s, true, 0},    // another rule's
        {2, u"20000,00"_s, false, 20000},
    };
    for (const Case &c : cases) {
        const QVariantList before = thresholds();
        // The percent "x" is no number and is stored empty. The sum "2,5" is stored as 2.5, and
        // the category is 2.
        const orders::DiscountRule rule = orders::typedDiscountRule(c.ordersSum, u"x"_s, u"2,5"_s, 2);
        // A refused store throws a Failure with the duplicate message, and the thresholds stay as
        // they were.
        if (c.refused) {
            try {
                orders::storeDiscountRule(db, c.id, rule);
                ADD_FAILURE() << "stored " << c.ordersSum.toStdString();
            } catch (const platform::Failure &failure) {
                EXPECT_EQ(failure.message(), u"Правило для данной суммы заказов уже определено!"_s);
            }
            EXPECT_EQ(thresholds(), before);
            continue;
        }
        const qint64 id = orders::storeDiscountRule(db, c.id, rule);
        if (c.id > 0) {
            EXPECT_EQ(id, c.id);
        }
        const std::optional<orders::DiscountRule> stored = orders::readDiscountRule(db, id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->ordersSum.toStorage(2), c.stored) << c.ordersSum.toStdString();
        EXPECT_EQ(stored->setProc, core::Money());
        EXPECT_EQ(stored->setSuma.toStorage(2), 2.5);
        EXPECT_EQ(stored->categoryId, 2);
    }
}

// Storing under the id of a deleted rule inserts a new row instead of failing, so there are two
// rules again.
TEST_F(DiscountRulesTest, ARuleGoneMeanwhileIsStoredAgain)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM client_rules WHERE id = 2"_s));
    const qint64 id =
        orders::storeDiscountRule(db, 2, orders::typedDiscountRule(u"10000"_s, u"5"_s, u"100"_s, 2));
    EXPECT_GT(id, 0);
    const std::optional<orders::DiscountRule> stored = orders::readDiscountRule(db, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ordersSum.toStorage(2), 10000);
    EXPECT_EQ(rowCount(db, u"client_rules"_s), 2);
}

// Rules come ordered by threshold. The rule of the deleted category 2 and the new rule with
// category 0 stay in the list with an empty category name.
TEST_F(DiscountRulesTest, TheListIsByThresholdAndKeepsRulesOfLostCategories)
{
    orders::storeDiscountRule(db, 0, orders::typedDiscountRule(u"500"_s, u"1"_s, u"0"_s, 0));
    ASSERT_TRUE(exec(db, u"DELETE FROM category WHERE id = 2"_s));
    QSqlQuery list(db);
    ASSERT_TRUE(list.exec(orders::discountRuleListSql()));
    QStringList rows;
    while (list.next())
        rows << list.value(u"orders_sum"_s).toString() + u':' + list.value(u"category_name"_s).toString();
    EXPECT_EQ(rows, (QStringList{u"500:"_s, u"1000:Постоянные"_s, u"10000:"_s}));

    // An empty id list deletes nothing.
    orders::deleteDiscountRules(db, {});
    EXPECT_EQ(rowCount(db, u"client_rules"_s), 3);
    orders::deleteDiscountRules(db, {1, 2});
    EXPECT_EQ(rowCount(db, u"client_rules"_s), 1);
    // Only the category that is left is offered.
    const QList<orders::CategoryChoice> categories = orders::discountCategories(db);
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories.first().name, u"Постоянные"_s);
}

} // namespace
