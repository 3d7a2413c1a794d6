// The rate and cost rows of delivery variants: unique thresholds and the copy
// of dragged rows onto another variant.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/delivery/DeliveryVariants.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

#include <set>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orders::DeliveryTable;

namespace {

// Two variants (1, 2) in a folder (3); variant 1 has a rate and a cost row
// at 10,00 (ids 11, 21) and at 20,00 (ids 12, 22).
class DeliveryRowsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Each test starts on a newly opened shop. The folder row 3 comes first by `absindex` and
        // sits at level 0, with the two variants one level below it.
        db = openNewShop();
        ASSERT_TRUE(exec(db, u"INSERT INTO delivery (id, name, tlevel, absindex, isfolder) VALUES "
                             u"(3, 'Курьеры', 0, 0, 1), (1, 'Город', 1, 1, 0), (2, 'Область', 1, 2, 0)"_s));
        // Variant 1's rate thresholds are 10 and 20, with the multipliers 1.5 and 2.25; variant 2
        // has no rates.
        ASSERT_TRUE(exec(db, u"INSERT INTO delivery_multiplex (id, delivery_id, tax_from, multiplex) VALUES "
                             u"(11, 1, 10, 1.5), (12, 1, 20, 2.25)"_s));
        // Variant 1's cost thresholds are also 10 and 20, priced in currencies 1 and 2.
        ASSERT_TRUE(exec(db, u"INSERT INTO delivery_cost (id, delivery_id, sum_from, cost, cost_curr_id) VALUES "
                             u"(21, 1, 10, 100, 1), (22, 1, 20, 200, 2)"_s));
    }
    void TearDown() override
    {
        // The fixture's handle is dropped before the base TearDown runs, so it no longer holds a
        // copy of the connection.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QVariantList thresholds(DeliveryTable rows, qint64 variant)
    {
        // The thresholds are sorted ascending, so two lists taken before and after a store compare
        // element by element.
        return rows == DeliveryTable::Rates
                   ? column(db, u"SELECT tax_from FROM delivery_multiplex WHERE delivery_id = ? ORDER BY tax_from"_s,
                            {variant})
                   : column(db, u"SELECT sum_from FROM delivery_cost WHERE delivery_id = ? ORDER BY sum_from"_s,
                            {variant});
    }
    // Stores a threshold typed as text, as the row dialogs read it.
    void store(DeliveryTable rows, qint64 variant, qint64 rowId, const QString &typed)
    {
        // The text is read the way the row dialogs read it, with a comma as the decimal sign, as
        // in "10,004".
        const core::Money threshold = core::Money::parseLocale(typed).value();
        // Only the threshold is under test: rates get the multiplier 3, and costs get 300 in
        // currency 1.
        if (rows == DeliveryTable::Rates)
            orders::storeDeliveryRate(db, variant, rowId, {threshold, core::Money::fromUnits(3)});
        else
            orders::storeDeliveryCost(db, variant, rowId, {threshold, core::Money::fromUnits(300), 1});
    }
    QSqlDatabase db;
};

struct DuplicateCase
{
    DeliveryTable rows;
    qint64 rowId; // 0: add
    const char16_t *typed;
    // When true, the store must throw a `platform::Failure` carrying the duplicate message and
    // leave the thresholds as they were.
    bool refused;
};

class DeliveryDuplicateTest : public DeliveryRowsTest, public testing::WithParamInterface<DuplicateCase>
{
};

TEST_P(DeliveryDuplicateTest, AThresholdIsUniqueWithinItsVariantAtTwoDecimals)
{
    const DuplicateCase &c = GetParam();
    // The thresholds are taken before the store, so a refused store can be shown to have changed
    // nothing.
    const QVariantList before = thresholds(c.rows, 1);
    const QString message =
        c.rows == DeliveryTable::Rates ? orders::duplicateRateMessage() : orders::duplicateCostMessage();
    if (c.refused) {
        try {
            store(c.rows, 1, c.rowId, QString::fromUtf16(c.typed));
            // This line is reached only if the store returned without throwing.
            FAIL() << "stored";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.message(), message);
        }
        EXPECT_EQ(thresholds(c.rows, 1), before);
        return;
    }
    store(c.rows, 1, c.rowId, QString::fromUtf16(c.typed));
    // Every threshold stays unique; the typed one is stored at two decimals.
    const QVariantList after = thresholds(c.rows, 1);
    // Putting the values in a set drops equal values, so a set smaller than the list means a
    // duplicate threshold.
    std::set<double> unique;
    for (const QVariant &value : after)
        unique.insert(value.toDouble());
    EXPECT_EQ(qsizetype(unique.size()), after.size());
    // The typed text is rounded to two decimals and turned into its stored form before the lookup.
    // For example, "10,001" on row 21 is expected as 10.00.
    EXPECT_TRUE(after.contains(core::Money::parseLocale(QString::fromUtf16(c.typed))->roundedTo(2).toStorage(2)));
}

// Rounding decides several of these cases. "10,004" and "9,996" both round to 10.00, which clashes
// with row 11 or row 21. "19,995" rounds to 20.00, which clashes with row 12. "10,001" on row 21
// rounds to that row's own 10.00, so it is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeliveryDuplicateTest,
    testing::Values(
        // add: a new threshold, an existing one, one that rounds onto an existing one
        DuplicateCase{DeliveryTable::Rates, 0, u"15", false}, DuplicateCase{DeliveryTable::Rates, 0, u"10", true},
        DuplicateCase{DeliveryTable::Rates, 0, u"10,004", true}, DuplicateCase{DeliveryTable::Costs, 0, u"15", false},
        DuplicateCase{DeliveryTable::Costs, 0, u"20,00", true}, DuplicateCase{DeliveryTable::Costs, 0, u"9,996", true},
        // edit: the row keeps its own threshold, may not take another row's
        DuplicateCase{DeliveryTable::Rates, 11, u"10", false}, DuplicateCase{DeliveryTable::Rates, 11, u"20", true},
        DuplicateCase{DeliveryTable::Rates, 11, u"19,995", true}, DuplicateCase{DeliveryTable::Costs, 21, u"10,001", false},
        DuplicateCase{DeliveryTable::Costs, 21, u"20", true}));

TEST_F(DeliveryRowsTest, TheSameThresholdOnAnotherVariantIsAllowed)
{
    // Variant 2 has no rows, so the threshold 10, which variant 1 already holds, must be stored
    // for it without a refusal.
    orders::storeDeliveryRate(db, 2, 0, {core::Money::fromUnits(10), core::Money::fromUnits(1)});
    EXPECT_EQ(thresholds(DeliveryTable::Rates, 2), QVariantList{10.0});
}

struct CopyCase
{
    DeliveryTable rows;
    bool targetHasThreshold; // the target already has a row at 10,00
};

class DeliveryCopyTest : public DeliveryRowsTest, public testing::WithParamInterface<CopyCase>
{
};

TEST_P(DeliveryCopyTest, DraggedRowsOverwriteTheSameThresholdAndAddTheOthers)
{
    const CopyCase &c = GetParam();
    const bool rates = c.rows == DeliveryTable::Rates;
    if (c.targetHasThreshold) {
        // The target's existing row at 10 has the different values 9, or 999 in currency 5, so the
        // checks below can tell whether the copy overwrote it.
        ASSERT_TRUE(exec(db, rates ? u"INSERT INTO delivery_multiplex (delivery_id, tax_from, multiplex) "
                                     u"VALUES (2, 10, 9)"_s
                                   : u"INSERT INTO delivery_cost (delivery_id, sum_from, cost, cost_curr_id) "
                                     u"VALUES (2, 10, 999, 5)"_s));
    }
    const QList<qint64> dragged = rates ? QList<qint64>{11, 12} : QList<qint64>{21, 22};
    // Rows 11 and 12, or 21 and 22, are copied from variant 1 onto variant 2.
    ASSERT_TRUE(orders::copyDeliveryRows(db, c.rows, dragged, 2));
    // There are exactly two thresholds, even when the target already had one at 10. That row is
    // replaced, not doubled.
    EXPECT_EQ(thresholds(c.rows, 2), (QVariantList{10.0, 20.0}));
    if (rates) {
        EXPECT_EQ(column(db, u"SELECT multiplex FROM delivery_multiplex WHERE delivery_id = 2 ORDER BY tax_from"_s),
                  (QVariantList{1.5, 2.25}));
    } else {
        // `cost` renders as "100.0" in the joined text, and the currency ids 1 and 2 are carried
        // over from the source rows.
        EXPECT_EQ(column(db, u"SELECT cost || '/' || cost_curr_id FROM delivery_cost WHERE delivery_id = 2 "
                             u"ORDER BY sum_from"_s),
                  (QVariantList{u"100.0/1"_s, u"200.0/2"_s}));
    }
    // The source rows stay as they were.
    EXPECT_EQ(thresholds(c.rows, 1), (QVariantList{10.0, 20.0}));
    // A drop on a folder or on the variant the rows come from changes nothing.
    const int before = rowCount(db, rates ? u"delivery_multiplex"_s : u"delivery_cost"_s);
    // The drops are tried on folder 3, on source variant 1 and on the absent id 404. Each must
    // return false and leave the row count unchanged.
    EXPECT_FALSE(orders::copyDeliveryRows(db, c.rows, dragged, 3));
    EXPECT_FALSE(orders::copyDeliveryRows(db, c.rows, dragged, 1));
    EXPECT_FALSE(orders::copyDeliveryRows(db, c.rows, dragged, 404));
    EXPECT_EQ(rowCount(db, rates ? u"delivery_multiplex"_s : u"delivery_cost"_s), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliveryCopyTest,
                         testing::Values(CopyCase{DeliveryTable::Rates, false}, CopyCase{DeliveryTable::Rates, true},
                                         CopyCase{DeliveryTable::Costs, false}, CopyCase{DeliveryTable::Costs, true}));

TEST(DeliveryPanel, AmountsReadInEitherFormTextsThatAreNoNumbersStoreZeroAndTheCurrencyNeedsCurrencies)
{
    // Each amount gets a different text. "1 500,5" has a space between thousands and a comma
    // decimal, "abc" is no number, and "2.5" uses a point decimal; 4 is the currency id.
    orders::DeliveryPanel panel{u"<b>Быстро</b>"_s, u"1 500,5"_s, u"abc"_s, 4, u"2.5"_s};
    // With false, the returned map must leave out `suma_curr_id`; with true, as on the last line,
    // it holds the panel's currency 4.
    const QVariantMap values = orders::deliveryPanelValues(panel, false);
    EXPECT_EQ(values.value(u"free_from"_s).toDouble(), 1500.5);
    EXPECT_EQ(values.value(u"suma"_s).toDouble(), 0.0);
    EXPECT_EQ(values.value(u"proc"_s).toDouble(), 2.5); // read as the order editor reads it
    EXPECT_FALSE(values.contains(u"suma_curr_id"_s));
    EXPECT_EQ(orders::deliveryPanelValues(panel, true).value(u"suma_curr_id"_s).toLongLong(), 4);
}

} // namespace
