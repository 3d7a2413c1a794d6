// The order file's local actions: which actions a list allows, the status,
// payment, delete and reset changes over a selection, and the storefront links.
#include "tests/orders/OrdersFixture.h"

#include "core/sql/GridStatement.h"
#include "core/sql/SqlGridModel.h"

#include "orders/archive/ArchiveActions.h"
#include "orders/archive/ArchiveLists.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace orders::archive;
using orderstest::placedOrder;

namespace {

// One state of the order list together with the exact set of actions that must be enabled in it.
struct RuleCase
{
    ListState state;
    QStringList enabled; // every other action is disabled
};

class EnablingRules : public ::testing::TestWithParam<RuleCase>
{
};

// kAlways holds in every case, even on an empty list; kAnyTab holds for every non-empty list on
// any tab; kPlaced appears only for tab 0.
const QStringList kAlways{u"BClose"_s, u"ARefreshData"_s, u"ANewOrder"_s};
const QStringList kAnyTab{u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"AReportOrderSys"_s, u"ASetStatusDel"_s};
const QStringList kPlaced{u"ASetPaymentAccept"_s, u"ASetPaymentNil"_s, u"AReportSelectOrders"_s,
                          u"AInvoiceOrder"_s,     u"AResetStatus"_s,   u"AResetStatusAll"_s,
                          u"AExportXML"_s,        u"AOrderSearch"_s,   u"AOrderDublicate"_s};
const QStringList kStatus{u"ASetStatusAccept"_s, u"ASetStatusDelivery"_s, u"ASetStatusExecuted"_s,
                          u"ASetStatusNil"_s};

// Every name from archiveActionNames must have an entry in the state map; both lists are sorted
// first, so order does not matter.
TEST_P(EnablingRules, EnableExactlyTheActionsOfTheState)
{
    const auto states = archiveActionStates(GetParam().state);
    QStringList enabled;
    for (const QString &name : archiveActionNames()) {
        ASSERT_TRUE(states.contains(name)) << name.toStdString();
        if (states.value(name))
            enabled << name;
    }
    QStringList expected = GetParam().enabled;
    enabled.sort();
    expected.sort();
    EXPECT_EQ(enabled, expected);
}

// In the cases below, tab 1 adds only AArchiveUpdate and tab 3 only kAnyTab; on tab 0 the status
// actions drop for a single selected order with confirmed status 3 but come back with two
// selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnablingRules,
    ::testing::Values(RuleCase{{.tab = 0, .empty = true}, kAlways},
                      RuleCase{{.tab = 2, .empty = true}, kAlways},
                      RuleCase{{.tab = 0, .empty = false, .selectedCount = 0, .currentStatusWas = 1},
                               kAlways + kAnyTab + kPlaced + kStatus + QStringList{u"AArchiveUpdate"_s}},
                      // One order whose confirmed status is done: no status action; two: they come back.
                      RuleCase{{.tab = 0, .empty = false, .selectedCount = 1, .currentStatusWas = 3},
                               kAlways + kAnyTab + kPlaced + QStringList{u"AArchiveUpdate"_s}},
                      RuleCase{{.tab = 0, .empty = false, .selectedCount = 2, .currentStatusWas = 4},
                               kAlways + kAnyTab + kPlaced + kStatus + QStringList{u"AArchiveUpdate"_s}},
                      RuleCase{{.tab = 1, .empty = false, .selectedCount = 1},
                               kAlways + kAnyTab + QStringList{u"AArchiveUpdate"_s}},
                      RuleCase{{.tab = 3, .empty = false, .selectedCount = 0}, kAlways + kAnyTab}));

class ArchiveActions : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // Orders 1-5: confirmed statuses 0, 1, 3, 3, 4 (the last annulled), all unpaid.
        const int confirmed[] = {0, 1, 3, 3, 4};
        // Ids 1 to 5 in order, each with payment 1 confirmed.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(placedOrder(db, i + 1, confirmed[i], 1));
    }
    // Ordered by id, so entry i belongs to order i + 1.
    QVariantList columnOf(const QString &name)
    {
        return column(db, u"SELECT %1 FROM archive_order ORDER BY id"_s.arg(name));
    }
    QSqlDatabase db;
};

TEST_F(ArchiveActions, StatusSkipsClosedOrdersPaymentDoesNotAndResetBringsTheConfirmedValuesBack)
{
    // "Выполнен" on five orders of which three are done or annulled changes two.
    EXPECT_EQ(setOrderStatus(db, {1, 2, 3, 4, 5}, 3, {u"готово"_s, false}), 2);
    // Only orders 1 and 2 changed to 3; 3 and 4 already had it and 5 stays 4.
    EXPECT_EQ(columnOf(u"status"_s), (QVariantList{3, 3, 3, 3, 4}));
    // The note is written only to the changed rows, and the false flag clears send_email on those
    // rows alone.
    EXPECT_EQ(columnOf(u"COALESCE(send_note, '-')"_s),
              (QVariantList{u"готово"_s, u"готово"_s, u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(columnOf(u"send_email"_s), (QVariantList{0, 0, 1, 1, 1}));
    // Payment of an annulled order changes.
    EXPECT_EQ(setOrderPayment(db, {5}, 2, {u""_s, true}), 1);
    EXPECT_EQ(scalar(db, u"SELECT get_payment FROM archive_order WHERE id = 5"_s), 2);
    // Delete on placed orders marks even a done one; reset of one order brings it back.
    EXPECT_EQ(markOrdersDeleted(db, {3}), 1);
    EXPECT_EQ(scalar(db, u"SELECT status FROM archive_order WHERE id = 3"_s), 5);
    // Reset copies status_was and payment_was back for the listed orders only: order 3 returns
    // from 5 to 3, order 5's payment from 2 to 1, while orders 1 and 2 keep status 3.
    resetOrderStatus(db, {3, 5});
    EXPECT_EQ(columnOf(u"status"_s), (QVariantList{3, 3, 3, 3, 4}));
    EXPECT_EQ(columnOf(u"get_payment"_s), (QVariantList{1, 1, 1, 1, 1}));
    EXPECT_EQ(columnOf(u"send_note"_s).at(0), u"готово"_s) << "the note stays";
    resetAllOrderStatus(db);
    // Resetting all restores every confirmed status, undoing the earlier change on orders 1 and 2.
    EXPECT_EQ(columnOf(u"status"_s), (QVariantList{0, 1, 3, 3, 4}));
}

TEST_F(ArchiveActions, ASelectionOfAnySizeIsOneStatementAndDraftsGoWithTheirRows)
{
    QList<qint64> many;
    for (qint64 id = 1; id <= 40000; ++id)
        many.append(id); // more ids than SQLite binds one by one
    // Only the five existing orders are counted as changed.
    EXPECT_EQ(setOrderPayment(db, many, 2, {}), 5);

    // Drafts 7 and 8 each get one basket line and one client field.
    for (int id : {7, 8}) {
        ASSERT_TRUE(orderstest::insertRow(db, u"draft_order"_s, {{u"id"_s, id}, {u"folder"_s, 2}}));
        ASSERT_TRUE(orderstest::insertRow(db, u"draft_basket"_s,
                                          {{u"id"_s, id * 10}, {u"order_id"_s, id}, {u"store_id"_s, 1}}));
        ASSERT_TRUE(
            orderstest::insertRow(db, u"draft_client_field"_s, {{u"order_id"_s, id}, {u"field_id"_s, -2}}));
    }
    // Deleting draft 7 removes its rows from all three tables and leaves every row of draft 8.
    deleteDrafts(db, {7});
    EXPECT_EQ(column(db, u"SELECT id FROM draft_order"_s), QVariantList{8});
    EXPECT_EQ(column(db, u"SELECT order_id FROM draft_basket"_s), QVariantList{8});
    EXPECT_EQ(column(db, u"SELECT order_id FROM draft_client_field"_s), QVariantList{8});
}

// The archive's grid lists the placed orders by a declared order, reading keys
// by window; the rows and their order are those of the list's own statement,
// orders of the same moment and orders without a date included, whichever
// way the grid reaches them.
class PlacedGridOrder : public ShopDbTest, public ::testing::WithParamInterface<PlacedFilter>
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // 200 orders over nine moments, inserted out of id order; every 50th without a date.
        for (int i = 0; i < 200; ++i) {
            // 37 shares no factor with 200, so ids 1 to 200 each come once, scattered: i = 1 gives
            // 38, i = 2 gives 75. The day is (id x 7) % 9 + 1, from 01 to 09, padded to two
            // digits; ids 50, 100, 150 and 200 get a NULL date.
            const qint64 id = (i * 37) % 200 + 1;
            const QVariantMap more = id % 50 == 0 ? QVariantMap{{u"date_time"_s, QVariant()}} : QVariantMap{};
            ASSERT_TRUE(placedOrder(
                db, id, 1, 1, u"2024-05-%1 12:00:00"_s.arg(int((id * 7) % 9 + 1), 2, 10, QChar(u'0')), more));
        }
    }
    QList<qint64> expected() const
    {
        // The reference order is that of the list's own statement run as a subquery.
        const OrderListSql list = orderListSql(PlacedTab, GetParam());
        QList<qint64> keys;
        for (const QVariant &id : column(db, u"SELECT id FROM (%1)"_s.arg(list.sql), list.values))
            keys.append(id.toLongLong());
        return keys;
    }
    void open(core::db::SqlGridModel &model) const
    {
        PlacedGridList placed = placedGridList(GetParam());
        // The grid gets the declared order of placedGridList and must not have read every key on
        // opening.
        model.setQuery(db, placed.list.sql, placed.list.values, placed.list.key, std::move(placed.order));
        ASSERT_FALSE(model.allKeysRead());
    }
    QSqlDatabase db;
};

TEST_P(PlacedGridOrder, ListsTheStatementsRowsInItsOrderReadForwardBackwardFoundOrAll)
{
    const QList<qint64> keys = expected();
    // More rows than two blocks, so every way of reading crosses block boundaries.
    ASSERT_GT(keys.size(), 2 * core::db::kGridBlockRows);

    core::db::SqlGridModel forward;
    open(forward);
    ASSERT_EQ(forward.rowCount(), keys.size());
    QList<qint64> read;
    for (int row = 0; row < forward.rowCount(); ++row)
        read.append(forward.key(row));
    EXPECT_EQ(read, keys);

    core::db::SqlGridModel backward;
    open(backward);
    read.clear();
    // Read from the last row back, prepending, so the result compares with the forward order.
    for (int row = backward.rowCount() - 1; row >= 0; --row)
        read.prepend(backward.key(row));
    EXPECT_EQ(read, keys);

    // A key is looked up near the start, in the middle and near the end; the rows on either side
    // must then be the neighbours in the reference order.
    for (const int row : {1, int(keys.size() / 2), int(keys.size()) - 2}) {
        core::db::SqlGridModel found;
        open(found);
        EXPECT_EQ(found.findKey(keys.at(row)), row);
        EXPECT_EQ(found.key(row + 1), keys.at(row + 1));
        EXPECT_EQ(found.key(row - 1), keys.at(row - 1));
    }

    core::db::SqlGridModel all;
    open(all);
    EXPECT_EQ(all.keys(), keys);
    // What an export of the rows listed runs again.
    QList<qint64> listed;
    for (const QVariant &id : column(db, u"SELECT id FROM (%1)"_s.arg(all.listedSql()), all.listedValues()))
        listed.append(id.toLongLong());
    // The grid's listed statement and values, run again, give the same rows in the same order.
    EXPECT_EQ(listed, keys);
}

// The second filter drops codes "A-10" to "A-19", since "_" matches exactly one character.
INSTANTIATE_TEST_SUITE_P(Lists, PlacedGridOrder,
                         ::testing::Values(PlacedFilter{},
                                           PlacedFilter{.where = u"archive_order.code NOT LIKE ?"_s,
                                                        .values = {u"A-1_"_s}}));

TEST(StorefrontLinks, ValuesArePercentEncodedAndOnlyWebAddressesOpen)
{
    // The sid is percent-encoded as a whole, so "&", "=", space and "#" stay inside the value; the
    // Cyrillic "е" becomes its two UTF-8 bytes.
    EXPECT_EQ(invoiceUrl(u"http://shop.example/"_s, 15, u"a&b=c d#е"_s).toString(QUrl::FullyEncoded),
              u"http://shop.example/invoice.php?order_id=15&order_sid=a%26b%3Dc%20d%23%D0%B5"_s);
    // A base with a path keeps it, and basket.php is appended after a slash.
    EXPECT_EQ(storefrontCopyUrl(u"https://shop.example/sub"_s, 7, u"abc"_s).toString(QUrl::FullyEncoded),
              u"https://shop.example/sub/basket.php?double_id=7&double_sid=abc"_s);
    // Addresses that are not http or https, a bare host name and an empty string all give an empty
    // URL.
    for (const QString &address :
         {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"shop.example"_s, u""_s})
        EXPECT_TRUE(invoiceUrl(address, 1, u"x"_s).isEmpty()) << address.toStdString();
}

} // namespace
