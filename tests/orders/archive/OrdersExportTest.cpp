// The orders file for other programs, against a golden text: the orders a
// filtered, re-sorted list shows, in its order, with lines and customer fields.
#include "tests/orders/OrdersFixture.h"

#include "core/sql/SqlGridModel.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/archive/OrdersExport.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;

namespace {

class OrdersExport : public ShopDbTest
{
};

TEST_F(OrdersExport, AFilteredResortedListGoesOutInItsOrderWithLinesAndCustomerFields)
{
    QSqlDatabase db = openNewShop();
    // Order 1 carries the sums, the only named basket line and all client fields.
    ASSERT_TRUE(placedOrder(db, 1, 1, 2, u"2024-05-01 00:00:00"_s,
                            {{u"sid"_s, u"s1"_s}, {u"itogo_sum"_s, 300}, {u"disc_sum"_s, 30.5}, {u"total_sum"_s, 269.5}}));
    ASSERT_TRUE(placedOrder(db, 2, 0, 1, u"2024-05-02 10:30:00"_s, {{u"code"_s, u"B-2"_s}}));
    ASSERT_TRUE(placedOrder(db, 3, 0, 1, u"2024-05-03 09:00:00"_s));
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s,
                          {{u"id"_s, 11}, {u"order_id"_s, 1}, {u"store_id"_s, 100}, {u"code"_s, u"X"_s},
                           {u"name"_s, u"Стол"_s}, {u"price"_s, 100}, {u"new_price"_s, 90}, {u"how"_s, 3}}));
    // Order 2's line is never written out, since the filter drops that order.
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 12}, {u"order_id"_s, 2}, {u"store_id"_s, 101}}));
    // Field ids -3 and -2 come out as the login and email attributes of Client; id 5 comes out as
    // a Field element.
    for (const auto &[field, name, value, index] :
         {std::tuple{5, u"Город"_s, u"Тверь"_s, 3}, std::tuple{-3, u"login"_s, u"ivan"_s, 1},
          std::tuple{-2, u"email"_s, u"i@x.ru"_s, 2}})
        ASSERT_TRUE(insertRow(db, u"archive_client_field"_s,
                              {{u"order_id"_s, 1}, {u"field_id"_s, field}, {u"name"_s, name},
                               {u"value_text"_s, value}, {u"absindex"_s, index}}));

    // The list as the order grid shows it: codes with "a", by code, last first.
    core::db::SqlGridModel list;
    list.setColumns({{.field = u"code"_s, .title = u"Код"_s}});
    const auto sql = orders::archive::orderListSql(orders::archive::PlacedTab);
    list.setQuery(db, sql.sql, sql.values, sql.key);
    // Matching ignores case: "a" keeps "A-1" and "A-3" and drops "B-2"; the descending sort puts
    // order 3 first.
    list.setFilter(u"code"_s, u"a"_s);
    list.setSort(u"code"_s, Qt::DescendingOrder);

    QList<std::pair<qint64, qint64>> steps;
    const QByteArray bytes = orders::archive::exportOrdersKx5(
        db, {list.listedSql(), list.listedValues(), u"id"_s}, u"Korvex Shop v5.4.0.1"_s,
        QDateTime(QDate(2024, 6, 1), QTime(8, 0)), [&](qint64 done, qint64 total) {
            // Records each progress call; returning true lets the export go on.
            steps.append({done, total});
            return true;
        });

    // The attributes that no fixture row fills, written empty or as 0.
    const QString empty = u"condition_value=\"\" delivery_value=\"\" payment_value=\"\" payment_currency=\"\" "
                          "client_note=\"\" service_note=\"\" delivery_id=\"\" condition_code=\"\" payment_id=\"\" "
                          "client_id=\"\" manager_id=\"\" partner_id=\"\" partner_sum=\"0\""_s;
    // Order 1's midnight time comes out as the date alone, while order 3 keeps its time;
    // discount_in_all_sum is (100 - 90) x 3 = 30.
    const QString expected =
        u"<KX5 version=\"2.1\" generate=\"Korvex Shop v5.4.0.1\"><OrderList date_time=\"2024-06-01 08:00:00\">"
        "<Order id=\"3\" sid=\"\" date_time=\"2024-05-03 09:00:00\" code=\"A-3\" status=\"0\" payment=\"1\" "
        "in_all_sum=\"0\" discount_sum=\"0\" condition_sum=\"0\" delivery_sum=\"0\" total_sum=\"0\" payment_sum=\"0\" "_s +
        empty +
        u"><Store/><Client/></Order>"
        "<Order id=\"1\" sid=\"s1\" date_time=\"2024-05-01\" code=\"A-1\" status=\"1\" payment=\"2\" "
        "in_all_sum=\"300\" discount_sum=\"30.5\" condition_sum=\"0\" delivery_sum=\"0\" total_sum=\"269.5\" "
        "payment_sum=\"0\" "_s +
        empty +
        u"><Store><Goods id=\"100\" code=\"X\" meas=\"\" name=\"Стол\" parameter_value=\"\" start_price=\"100\" "
        "final_price=\"90\" prov_price=\"0\" provider_id=\"\" tax=\"0\" inside_disc=\"0\" how_ordered=\"3\" "
        "discount_in_all_sum=\"30\" partner_procent=\"0\" partner_sum=\"0\"/></Store>"
        "<Client login=\"ivan\" email=\"i@x.ru\"><Field id=\"5\" name=\"Город\" value=\"Тверь\"/></Client></Order>"
        "</OrderList></KX5>"_s;
    EXPECT_FALSE(bytes.startsWith("<?xml")) << "no declaration";
    // The bytes are windows-1251, decoded here before the comparison.
    EXPECT_EQ(QString(QStringDecoder("windows-1251").decode(bytes)), expected);
    // The last report counts both exported orders as done.
    EXPECT_EQ(steps.last(), (std::pair<qint64, qint64>{2, 2}));
    EXPECT_EQ(orders::archive::exportFileName(QDate(2024, 5, 1)), u"Orders_2024-05-01"_s);
}

} // namespace
