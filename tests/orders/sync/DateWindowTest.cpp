// The refresh's date window: its settings in Shop.ini, the window it makes at
// a moment, and the removal of the orders outside it.
#include "tests/orders/OrdersFixture.h"

#include "core/base/ProgramIni.h"
#include "orders/sync/DateWindow.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace orders::sync;

namespace {

// Empty fixture: the tests below use newShop and openNewShop from ShopDbTest unchanged.
class DateWindowTest : public ShopDbTest
{
};

// With today at 31 May 2024, the unreadable 31.02.2024 falls back to today less three months. That
// is 31 February, which 2024 has only to the 29th, so the result is 29 February.
TEST_F(DateWindowTest, SettingsReadOnlyTrueAsSetAndFallBackFromAnUnreadableDate)
{
    const QString shop = newShop();
    QFile ini(shop + u"/Shop.ini"_s);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // GetOrderAutoFrom is spelled in lower case and GetOrderAutoTo as "False". Only the "True"
    // spelling of GetOrderAutoClear comes back set, so the flag reading is case-sensitive.
    ini.write("[ArchiveOrders]\nGetOrderFrom=31.02.2024\nGetOrderTo=15.03.2024\nGetOrderAutoFrom=true\n"
              "GetOrderAutoTo=False\nGetOrderAutoClear=True\n");
    ini.close();
    const QDate today(2024, 5, 31);
    DateWindowSettings settings = readDateWindow(shop + u"/Shop.ini"_s, today);
    EXPECT_EQ(settings.from, QDate(2024, 2, 29)) << "unreadable: today less three months";
    EXPECT_EQ(settings.to, QDate(2024, 3, 15));
    EXPECT_FALSE(settings.autoFrom) << "only \"True\" sets a flag";
    EXPECT_FALSE(settings.autoTo);
    EXPECT_TRUE(settings.autoClear);

    // Changing From and AutoClear and writing back shows the stored forms: dates as dd.MM.yyyy (2
    // January is 02.01.2024) and flags as True or False.
    settings.from = QDate(2024, 1, 2);
    settings.autoClear = false;
    writeDateWindow(shop + u"/Shop.ini"_s, settings);
    EXPECT_EQ(core::ReadShopIni(shop, u"ArchiveOrders"_s, u"GetOrderFrom"_s), u"02.01.2024"_s);
    EXPECT_EQ(core::ReadShopIni(shop, u"ArchiveOrders"_s, u"GetOrderAutoClear"_s), u"False"_s);
    // Read again with the same today, the written date comes back instead of the three-month
    // fallback.
    EXPECT_EQ(readDateWindow(shop + u"/Shop.ini"_s, today).from, QDate(2024, 1, 2));
}

// Empty settings give the automatic window. It starts at now less three months at the same time of
// day (31 May 14:05:09 becomes 29 February 14:05:09) and ends at now. Fixed dates run from 00:00
// on From to 23:59:59 on To.
TEST_F(DateWindowTest, TheWindowClampsAutoStartToTheMonthAndFixedDatesCoverWholeDays)
{
    const QDateTime now(QDate(2024, 5, 31), QTime(14, 5, 9));
    const DateWindow automatic = dateWindowAt({}, now);
    EXPECT_EQ(automatic.start, QDateTime(QDate(2024, 2, 29), QTime(14, 5, 9)));
    EXPECT_EQ(automatic.end, now);
    const DateWindow fixed = dateWindowAt(
        {.from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31), .autoFrom = false, .autoTo = false}, now);
    EXPECT_EQ(fixed.start, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(fixed.end, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
}

TEST_F(DateWindowTest, AutoClearRemovesTheOrdersOutsideWithTheirLinesAndFields)
{
    QSqlDatabase db = openNewShop();
    // Order ids 1 to 4 follow the four times in the list: one second before March, its first
    // second, its last second, and one second after it.
    int id = 0;
    for (const QString &when : {u"2024-02-29 23:59:59"_s, u"2024-03-01 00:00:00"_s, u"2024-03-31 23:59:59"_s,
                                u"2024-04-01 00:00:00"_s}) {
        ++id;
        ASSERT_TRUE(orderstest::placedOrder(db, id, 0, 1, when));
        // Each order gets one basket line and one client field, so the removal of dependent rows
        // shows in the counts below.
        ASSERT_TRUE(orderstest::insertRow(db, u"archive_basket"_s, {{u"id"_s, id}, {u"order_id"_s, id}, {u"store_id"_s, 1}}));
        ASSERT_TRUE(orderstest::insertRow(db, u"archive_client_field"_s, {{u"order_id"_s, id}, {u"field_id"_s, -2}}));
    }
    const DateWindow window{QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59))};
    // Both ends of the window are inclusive. Only orders 1 and 4 are removed, and the count of
    // removed orders comes back as 2.
    EXPECT_EQ(removeOrdersOutside(db, window), 2);
    EXPECT_EQ(column(db, u"SELECT id FROM archive_order ORDER BY id"_s), (QVariantList{2, 3}));
    EXPECT_EQ(column(db, u"SELECT order_id FROM archive_basket ORDER BY 1"_s), (QVariantList{2, 3}));
    EXPECT_EQ(column(db, u"SELECT order_id FROM archive_client_field ORDER BY 1"_s), (QVariantList{2, 3}));
}

} // namespace
