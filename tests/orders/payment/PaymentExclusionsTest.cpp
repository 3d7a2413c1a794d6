// The pairs of payment methods and the delivery variants they exclude.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/payment/PaymentExclusions.h"
#include "orders/payment/PaymentMethods.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;

namespace {

// Each test gets a new shop holding delivery folder 1 with variants 2 and 3, where method 7
// excludes variant 2 and method 8 excludes variant 3.
class PaymentExclusionsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // A fatal failure in SetUp skips the test body, so no test runs on a shop whose rows were
        // not written.
        ASSERT_TRUE(exec(db, u"INSERT INTO delivery (id, name, tlevel, absindex, isfolder) VALUES "
                             u"(1, 'Почта', 0, 0, 1), (2, 'Посылка', 1, 1, 0), (3, 'EMS', 1, 2, 0)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO payment_delivery (payment_id, delivery_id) VALUES (7, 2), (8, 3)"_s));
    }
    void TearDown() override
    {
        // Releases this fixture's handle to the connection before the base class's TearDown runs,
        // so no copy of it is still alive then.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QSqlDatabase db;
};

TEST_F(PaymentExclusionsTest, TheTreeShowsTheMethodsOwnPairsOnly)
{
    // Keeps only the ids of the nodes flagged as excluded, in the order exclusionTree gives them.
    const auto excluded = [&](qint64 payment) {
        QList<qint64> ids;
        for (const orders::ExclusionNode &node : orders::exclusionTree(db, payment))
            if (node.excluded)
                ids.append(node.id);
        return ids;
    };
    // The tree lists all three delivery rows, folder 1 included, whatever the method excludes.
    EXPECT_EQ(orders::exclusionTree(db, 7).size(), 3);
    EXPECT_THAT(excluded(7), ElementsAre(2));
    EXPECT_THAT(excluded(8), ElementsAre(3));
    // Method 9 has no pairs, so none of its nodes is flagged.
    EXPECT_TRUE(excluded(9).isEmpty());
}

TEST_F(PaymentExclusionsTest, SettingPassesOverFoldersAndPairsAlreadyThere)
{
    // Folder 1, the existing pair 2 and id 404, which has no delivery row, are passed over, so
    // only 3 is added and returned as changed.
    EXPECT_THAT(orders::setExclusions(db, 7, {1, 2, 3, 404}, true), ElementsAre(3));
    EXPECT_EQ(column(db, u"SELECT delivery_id FROM payment_delivery WHERE payment_id = 7 ORDER BY 1"_s),
              (QVariantList{2, 3}));
    // Clearing returns the ids actually removed; a second clear of 2 finds no pair and returns an
    // empty list.
    EXPECT_THAT(orders::setExclusions(db, 7, {2, 3}, false), ElementsAre(2, 3));
    EXPECT_TRUE(orders::setExclusions(db, 7, {2}, false).isEmpty());
    // Only method 8's pair (8, 3) is left.
    EXPECT_EQ(rowCount(db, u"payment_delivery"_s), 1); // method 8's pair stays
}

// One row of the parameterised panel test: the three typed texts and the kopecks flag, then the
// values expected in the stored map.
struct PaymentPanelCase
{
    const char16_t *multiplex, *suma, *vat;
    bool kopecks;
    double storedMultiplex, storedSuma, storedVat;
    int storedPrecision;
};

class PaymentPanelTest : public testing::TestWithParam<PaymentPanelCase>
{
};

TEST_P(PaymentPanelTest, AmountsAreReadInTheRussianFormAndKopecksAreTwoOrNone)
{
    const PaymentPanelCase &c = GetParam();
    orders::PaymentPanel panel;
    panel.multiplex = QString::fromUtf16(c.multiplex);
    panel.suma = QString::fromUtf16(c.suma);
    panel.vatValue = QString::fromUtf16(c.vat);
    panel.withKopecks = c.kopecks;
    // The typed texts come back as stored columns, read here by key.
    const QVariantMap values = orders::paymentPanelValues(panel);
    EXPECT_DOUBLE_EQ(values.value(u"multiplex"_s).toDouble(), c.storedMultiplex);
    EXPECT_DOUBLE_EQ(values.value(u"suma"_s).toDouble(), c.storedSuma);
    EXPECT_DOUBLE_EQ(values.value(u"vat_value"_s).toDouble(), c.storedVat);
    EXPECT_EQ(values.value(u"curr_prec"_s).toInt(), c.storedPrecision);
}

// Cases: a comma is the decimal separator, so 0,03125 is stored as 0.0312 and 10,005 as 10.0;
// unreadable text reads as 0; precision is 2 with kopecks and 0 without; "1 000" reads as 1000 and
// the minus sign is kept.
INSTANTIATE_TEST_SUITE_P(Cases, PaymentPanelTest,
                         testing::Values(PaymentPanelCase{u"0,03125", u"10,005", u"18", true, 0.0312, 10.0, 18, 2},
                                         PaymentPanelCase{u"abc", u"", u"x", false, 0, 0, 0, 0},
                                         PaymentPanelCase{u"1 000", u"-5,5", u"20,5", true, 1000, -5.5, 20.5, 2}));

} // namespace
