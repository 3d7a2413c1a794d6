// The order refresh as a run: where it ends, what each ending leaves in the
// archive, and that the program's step after a page comes whatever the page
// came to. The storefront's replies are scripted here; the stand-in's own
// paging is covered by the window's test and the interruption test.
#include "tests/orders/OrdersFixture.h"

#include "orders/sync/OrderRefresh.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace orders::sync;
using orderstest::insertRow;
using orderstest::placedOrder;

namespace {

core::channel::Reply answer(const QByteArray &sections)
{
    core::channel::Reply reply;
    reply.answerBytes = "<ORDERS>" + sections + "</ORDERS>";
    return reply;
}

// Two pages: orders 1 and 2, then 3 and 4 (two lines each) with local order 9 gone.
const QByteArray kFirstPage = "<GHOST/><ORDER><ROW id=\"1\" date_time=\"2024-05-01 10:00:00\"/>"
                              "<ROW id=\"2\" date_time=\"2024-05-02 10:00:00\"/></ORDER>"
                              "<GOODS><ROW id=\"10\" order_id=\"1\"/><ROW id=\"20\" order_id=\"2\"/></GOODS>"
                              "<INFO total=\"4\" transfer=\"2\"/>";
const QByteArray kSecondPage = "<GHOST><ROW id=\"9\"/></GHOST><ORDER><ROW id=\"3\" date_time=\"2024-05-03 10:00:00\"/>"
                               "<ROW id=\"4\" date_time=\"2024-05-04 10:00:00\"/></ORDER>"
                               "<CLIENT><ROW order_id=\"3\" field_id=\"-2\" value_text=\"a@b.ru\"/></CLIENT>"
                               "<GOODS><ROW id=\"30\" order_id=\"3\"/><ROW id=\"31\" order_id=\"3\"/>"
                               "<ROW id=\"40\" order_id=\"4\"/><ROW id=\"41\" order_id=\"4\"/></GOODS>"
                               "<INFO total=\"2\" transfer=\"2\"/>";

class OrderRefresh : public ShopDbTest
{
protected:
    void SetUp() override { freshShop(); }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // A new shop holding order 9 with one line, nothing sent yet.
    void freshShop()
    {
        db = QSqlDatabase(); // the connection's name is taken again
        db = openNewShop();
        ASSERT_TRUE(placedOrder(db, 9, 0, 1, u"2024-05-09 10:00:00"_s));
        ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 90}, {u"order_id"_s, 9}}));
        sent = 0;
        ended = 0;
    }
    // Runs against the scripted replies; counts requests and finished pages.
    RefreshOutcome run(RefreshHooks hooks)
    {
        hooks.send = [this](const core::channel::Request &) {
            return sent < replies.size() ? replies[sent++] : core::channel::Reply{u"NoAnswer"_s};
        };
        hooks.pageEnds = [this] { ++ended; };
        const DateWindowSettings settings{.from = QDate(2024, 1, 1), .to = QDate(2024, 12, 31), .autoFrom = false,
                                          .autoTo = false, .autoClear = false};
        return runOrderRefresh(db, OrdersPolicy::vendbase(QString()), settings, hooks);
    }
    QVariantList orderIds() { return column(db, u"SELECT id FROM archive_order ORDER BY id"_s); }
    QVariantList lineIds() { return column(db, u"SELECT id FROM archive_basket ORDER BY id"_s); }

    QSqlDatabase db;
    QList<core::channel::Reply> replies{answer(kFirstPage), answer(kSecondPage)};
    qsizetype sent = 0;
    int ended = 0;
};

TEST_F(OrderRefresh, EveryPageWrittenWholeUntilTheStorefrontHasSentAll)
{
    int asked = 0;
    RefreshHooks hooks;
    hooks.goOn = [&] {
        ++asked;
        return true;
    };
    EXPECT_EQ(run(hooks), RefreshOutcome::Complete);
    EXPECT_EQ(asked, 1) << "asked after the incomplete page only";
    EXPECT_EQ(orderIds(), (QVariantList{1, 2, 3, 4}));
    EXPECT_EQ(lineIds(), (QVariantList{10, 20, 30, 31, 40, 41}));
    EXPECT_EQ(rowCount(db, u"archive_client_field"_s), 1);
    EXPECT_EQ(ended, 2);
}

// A stop (the user closes the program) on the second page, at each place the
// run asks: the first page stays whole, nothing of the second is written (its
// ghost stays, no order without its lines), and the run ends there.
TEST_F(OrderRefresh, AStopLeavesTheEarlierPagesAndNothingOfThePageUnderWay)
{
    struct Case
    {
        const char *where;
        std::function<bool(int page, qint64 done)> keepGoing;
    };
    const Case cases[] = {
        {"the reply is in", [](int page, qint64 done) { return page < 2 || done > 0; }},
        {"half the page written", [](int page, qint64 done) { return page < 2 || done == 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        freshShop();
        int page = 0;
        RefreshHooks hooks;
        hooks.pageStarts = [&] {
            ++page;
            return true;
        };
        hooks.progress = [&](qint64 done, qint64) { return c.keepGoing(page, done); };
        EXPECT_EQ(run(hooks), RefreshOutcome::Stopped);
        EXPECT_EQ(orderIds(), (QVariantList{1, 2, 9}));
        EXPECT_EQ(lineIds(), (QVariantList{10, 20, 90}));
        EXPECT_EQ(rowCount(db, u"archive_client_field"_s), 0);
        EXPECT_EQ(sent, 2);
        EXPECT_EQ(ended, 2) << "the program's step after the page comes after a stop too";
    }
}

TEST_F(OrderRefresh, TheProgramOrTheUserEndsItBetweenPages)
{
    RefreshHooks held;
    held.pageStarts = [] { return false; };
    EXPECT_EQ(run(held), RefreshOutcome::Held);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(ended, 0);

    RefreshHooks declined;
    declined.goOn = [] { return false; };
    EXPECT_EQ(run(declined), RefreshOutcome::Declined);
    EXPECT_EQ(orderIds(), (QVariantList{1, 2, 9}));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(OrderRefresh, AFailedOrUnreadableReplyWritesNothingAndStillEndsThePage)
{
    replies = {core::channel::Reply{u"NoAnswer"_s}};
    EXPECT_EQ(run({}), RefreshOutcome::Failed);
    EXPECT_EQ(ended, 1);

    freshShop();
    replies = {answer("<GHOST><ROW id=\"9\"/></GHOST>")}; // no INFO
    EXPECT_THROW(run({}), platform::Failure);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(orderIds(), QVariantList{9});
}

} // namespace
