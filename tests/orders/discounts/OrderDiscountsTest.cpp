// The order-sum discounts: thresholds unique and not negative, and the
// cumulative setting.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/discounts/OrderDiscounts.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

class OrderDiscountsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // Both seeded thresholds are whole numbers. The parameterized cases below check against
        // them: 1000 belongs to row 1 and 10000 to row 2.
        ASSERT_TRUE(exec(db, u"INSERT INTO discount_order (id, name, descr, from_sum, proc) VALUES "
                             u"(1, 'Малая', '', 1000, 3), (2, 'Большая', '', 10000, 7)"_s));
    }
    void TearDown() override
    {
        // The fixture's connection handle is released before the base class tears down, so no copy
        // of it outlives the fixture.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QSqlDatabase db;
};

// One parameterized store call. An id of 0 adds a new discount and a positive id overwrites that
// row. fromSum goes through the locale parser, so a comma separates decimals. An empty refusal
// means the store must succeed; otherwise it is the exact Failure message expected.
struct StoreCase
{
    qint64 id; // 0: add
    const char16_t *fromSum;
    const char16_t *refusal; // empty: stored
};

class OrderDiscountStoreTest : public OrderDiscountsTest, public testing::WithParamInterface<StoreCase>
{
};

TEST_P(OrderDiscountStoreTest, ThresholdsAreUniqueAtTwoDecimalsAndNotNegative)
{
    const StoreCase &c = GetParam();
    const orders::OrderDiscount discount{u"Скидка"_s, u"<b>описание</b>"_s,
                                         core::Money::parseLocale(QString::fromUtf16(c.fromSum)).value(),
                                         core::Money::fromUnits(5)};
    // The thresholds are snapshotted first, so a refused store can be shown to have written
    // nothing.
    const QVariantList before = column(db, u"SELECT from_sum FROM discount_order ORDER BY id"_s);
    const QString refusal = QString::fromUtf16(c.refusal);
    if (!refusal.isEmpty()) {
        try {
            orders::storeOrderDiscount(db, c.id, discount);
            // Reaching this line means storeOrderDiscount returned instead of throwing, which a
            // refusal case must not do.
            FAIL() << "stored";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.message(), refusal);
        }
        EXPECT_EQ(column(db, u"SELECT from_sum FROM discount_order ORDER BY id"_s), before);
        return;
    }
    const qint64 id = orders::storeOrderDiscount(db, c.id, discount);
    if (c.id > 0) {
        // Only an edit pins the returned id to the edited row; an add may get any new id.
        EXPECT_EQ(id, c.id);
    }
    const std::optional<orders::OrderDiscount> stored = orders::readOrderDiscount(db, id);
    ASSERT_TRUE(stored);
    // The threshold is compared with its two-decimal rounding, not with the parsed value. So
    // "999,995" is checked against roundedTo(2) of that amount.
    EXPECT_EQ(stored->fromSum, discount.fromSum.roundedTo(2));
    EXPECT_EQ(stored->descr, discount.descr);
}

const char16_t kDuplicate[] = u"Скидка действующая при такой сумме заказа уже есть!";
const char16_t kNegative[] = u"Сумма заказа не может быть отрицательной!";

// "1000,004" collides with the seeded 1000 because thresholds are compared at two decimals. Row 1
// may be stored again at its own 1000 without colliding with itself. Row 1 cannot move to 10000,
// which row 2 holds. Any negative amount, even "-0,01", is refused.
INSTANTIATE_TEST_SUITE_P(Cases, OrderDiscountStoreTest,
                         testing::Values(StoreCase{0, u"0", u""}, StoreCase{0, u"500", u""},
                                         StoreCase{0, u"1000", kDuplicate}, StoreCase{0, u"1000,004", kDuplicate},
                                         StoreCase{0, u"-0,01", kNegative}, StoreCase{1, u"1000", u""},
                                         StoreCase{1, u"999,995", u""}, StoreCase{1, u"10000", kDuplicate},
                                         StoreCase{2, u"-1", kNegative}));

TEST_F(OrderDiscountsTest, AZeroThresholdIsAllowedOnce)
{
    orders::storeOrderDiscount(db, 0, {u"Всем"_s, {}, core::Money(), core::Money::fromUnits(1)});
    EXPECT_THROW(orders::storeOrderDiscount(db, 0, {u"Снова"_s, {}, core::Money(), core::Money()}), platform::Failure);
    // Three rows means the two seeded discounts plus the single zero-threshold one; the second
    // zero store wrote nothing.
    EXPECT_EQ(rowCount(db, u"discount_order"_s), 3);
}

TEST_F(OrderDiscountsTest, ARowGoneMeanwhileIsStoredAgain)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM discount_order WHERE id = 2"_s));
    // Storing under id 2 after that row was deleted does not fail; it inserts a row again. Only a
    // positive id is required, not 2 itself.
    const qint64 id = orders::storeOrderDiscount(db, 2, {u"Большая"_s, {}, core::Money::fromUnits(10000), {}});
    EXPECT_GT(id, 0);
    EXPECT_EQ(rowCount(db, u"discount_order"_s), 2);
}

TEST_F(OrderDiscountsTest, TheCumulativeSettingIsTrueOrFalse)
{
    EXPECT_TRUE(orders::cumulativeDiscounts(db)); // the default
    orders::setCumulativeDiscounts(db, false);
    // The setting is kept as text under the key main_disc_type in shop_values, and false is
    // written as "False".
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_disc_type'"_s), u"False"_s);
    EXPECT_FALSE(orders::cumulativeDiscounts(db));
    ASSERT_TRUE(exec(db, u"UPDATE shop_values SET key_value = 'true' WHERE key_name = 'main_disc_type'"_s));
    EXPECT_FALSE(orders::cumulativeDiscounts(db)); // only "True" counts
    // With the key deleted, the setter must still write a row that reads back as true.
    ASSERT_TRUE(exec(db, u"DELETE FROM shop_values WHERE key_name = 'main_disc_type'"_s));
    orders::setCumulativeDiscounts(db, true);
    EXPECT_TRUE(orders::cumulativeDiscounts(db));
    EXPECT_TRUE(orders::orderThresholdCaption(true).startsWith(u'C')); // the Latin letter
    // The non-cumulative caption is expected to end with a space.
    EXPECT_TRUE(orders::orderThresholdCaption(false).endsWith(u' '));
}

} // namespace
