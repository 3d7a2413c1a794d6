// A refresh killed (SIGKILL) while it writes a page leaves the pages before
// it whole, and the next refresh ends with exactly the storefront's orders:
// none twice, none without its lines.
#include "tests/orders/OrdersFixture.h"

#include "tests/storefront/client/StandIn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// Seeds the StandIn through its control calls and locates the runner binary for the child
// processes.
class RefreshKill : public ShopDbTest
{
protected:
    // The storefront's orders 1..30 (May 2024), two lines and an e-mail each.
    void seedStore(testsupport::StandIn &standIn)
    {
        QJsonArray orders, lines, fields;
        for (int id = 1; id <= 30; ++id) {
            // id % 28 + 1 keeps every day inside May: id 27 gives day 28, id 28 gives day 1, id 30
            // gives day 3. The day is zero-padded to two digits.
            const QString when = u"2024-05-%1 10:00:00"_s.arg(id % 28 + 1, 2, 10, QChar(u'0'));
            // The row values follow the column order declared below: id, code, date_time,
            // update_time.
            orders.append(QJsonArray{QString::number(id), u"S-%1"_s.arg(id), when, when});
            // Line ids are id*10 and id*10+1 (order 1 gets 10 and 11, order 30 gets 300 and 301),
            // with store ids 100 and 101.
            for (int l = 0; l < 2; ++l)
                lines.append(QJsonArray{QString::number(id * 10 + l), QString::number(id), QString::number(100 + l)});
            fields.append(QJsonArray{QString::number(id), u"-2"_s, u"c%1@example.ru"_s.arg(id)});
        }
        const QJsonObject tables{
            {u"archive_order"_s, QJsonObject{{u"columns"_s, QJsonArray{u"id"_s, u"code"_s, u"date_time"_s, u"update_time"_s}},
                                             {u"rows"_s, orders}}},
            {u"archive_basket"_s, QJsonObject{{u"columns"_s, QJsonArray{u"id"_s, u"order_id"_s, u"store_id"_s}},
                                              {u"rows"_s, lines}}},
            {u"archive_client_field"_s,
             QJsonObject{{u"columns"_s, QJsonArray{u"order_id"_s, u"field_id"_s, u"value_text"_s}}, {u"rows"_s, fields}}}};
        ASSERT_EQ(standIn.control("POST", "store/seed", QJsonDocument(QJsonObject{{u"tables"_s, tables}}).toJson()),
                  QByteArray("OK"));
        // At ten orders a page the 30 orders take three pages. Expecting 10 orders after the kill
        // therefore means page 1 alone was kept.
        ASSERT_EQ(standIn.control("POST", "orders/page_size", "10"), QByteArray("OK"));
    }
    // The runner executable is expected in the same directory as this test binary.
    QString runner() const { return QCoreApplication::applicationDirPath() + u"/orders_refresh_runner"_s; }
};

TEST_F(RefreshKill, AKilledPageLeavesWholePagesAndTheNextRefreshEndsWithTheStorefrontsOrders)
{
    testsupport::StandIn standIn;
    ASSERT_TRUE(standIn.isRunning()) << standIn.startError().toStdString();
    seedStore(standIn);
    const QString shop = newShop();
    {
        QSqlDatabase db = open(shop, u"before"_s);
        // A local order the storefront no longer has, and an outdated copy of order 1.
        ASSERT_TRUE(orderstest::placedOrder(db, 99, 0, 1, u"2024-05-03 10:00:00"_s));
        // The storefront's order 1 has date and update time 2024-05-02 10:00:00 (day 1 % 28 + 1 =
        // 2). This local copy is older in both.
        ASSERT_TRUE(orderstest::placedOrder(db, 1, 0, 1, u"2024-05-02 10:00:00"_s,
                                            {{u"update_time"_s, u"2024-05-01 00:00:00"_s}}));
        db.close();
    }
    // The connection is removed only after its QSqlDatabase has left scope. No handle in this
    // process then holds the file while the child writes.
    QSqlDatabase::removeDatabase(u"before"_s);

    QProcess child;
    // The child prints STALLED half-way through writing page 2, then sleeps, so the kill lands
    // inside that page's write.
    child.start(runner(), {shop, standIn.baseUrl(), u"--stall-page"_s, u"2"_s});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // Reads the output in 200 ms waits until STALLED appears, 60 seconds pass, or the child stops
    // running. The stderr text goes into the failure message.
    while (!out.contains("STALLED") && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("STALLED")) << out.toStdString() << child.readAllStandardError().toStdString();
    child.kill(); // SIGKILL inside page 2's transaction
    child.waitForFinished();

    {
        QSqlDatabase db = open(shop, u"between"_s);
        EXPECT_EQ(rowCount(db, u"archive_order"_s), 10) << "page 1 whole, nothing of page 2";
        // Order 99 is already gone after the kill, so its removal is part of the committed first
        // page.
        EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM archive_order WHERE id = 99"_s), 0);
        // Counts the orders that do not have exactly two lines; none may remain.
        EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM archive_order o WHERE "
                             "(SELECT COUNT(*) FROM archive_basket b WHERE b.order_id = o.id) <> 2"_s),
                  0);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"between"_s);

    QProcess again;
    // A second run without a stall, against the same shop and seeded store.
    again.start(runner(), {shop, standIn.baseUrl()});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    EXPECT_TRUE(again.readAllStandardOutput().startsWith("DONE 2")) << "the refresh goes on from page 2";

    QSqlDatabase db = open(shop, u"after"_s);
    QVariantList expected;
    for (int id = 1; id <= 30; ++id)
        expected.append(id);
    // Exactly ids 1 to 30: the local-only order 99 is absent and no id appears twice.
    EXPECT_EQ(column(db, u"SELECT id FROM archive_order ORDER BY id"_s), expected);
    // 60 lines are 30 orders times two lines, with one e-mail field per order.
    EXPECT_EQ(rowCount(db, u"archive_basket"_s), 60);
    EXPECT_EQ(rowCount(db, u"archive_client_field"_s), 30);
    // Order 1 now holds the storefront's update time in place of the outdated local one.
    EXPECT_EQ(scalar(db, u"SELECT update_time FROM archive_order WHERE id = 1"_s), u"2024-05-02 10:00:00"_s);
}

} // namespace
