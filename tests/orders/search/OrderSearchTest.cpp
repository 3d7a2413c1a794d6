// The order search's condition on a small set of placed orders: which
// orders each criterion finds, run through the order file's own list
// statement.
#include "tests/orders/OrdersFixture.h"

#include "core/sql/Sql.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/search/OrderSearch.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orders::search::OrderSearchCriteria;
using orderstest::insertRow;
using orderstest::placedOrder;

namespace {

// The text uses a dot as its decimal point; the optional result is dereferenced, so the text must
// parse.
core::Money money(const char *text)
{
    return *core::Money::parseXml(QString::fromLatin1(text));
}

// Each test gets a fresh shop holding four placed orders, five basket lines and four client field
// values.
class OrderSearch : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // 1: unpaid, new, placed at midnight of 12 March; 2: paid, accepted,
        // that afternoon; 3: done, the minute before; 4: annulled, the next midnight.
        ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-03-12 00:00:00"_s,
                                {{u"total_sum"_s, 900.0}, {u"client_id"_s, 5}}));
        // Only order 2 gets a code of its own here, for the case-blind code search.
        ASSERT_TRUE(
            placedOrder(db, 2, 1, 2, u"2024-03-12 15:30:00"_s,
                        {{u"code"_s, u"Б-ЗАКАЗ-2"_s}, {u"total_sum"_s, 1100.0}, {u"manager_id"_s, 3}}));
        // 1100.01 is one cent above 1000 plus 10 %, and order 4's 899.99 is one cent below 1000
        // minus 10 %, so the sum case must leave both out.
        ASSERT_TRUE(placedOrder(db, 3, 3, 1, u"2024-03-11 23:59:59"_s,
                                {{u"total_sum"_s, 1100.01}, {u"partner_id"_s, 7}}));
        ASSERT_TRUE(placedOrder(db, 4, 4, 2, u"2024-03-13 00:00:00"_s, {{u"total_sum"_s, 899.99}}));
        line(1, 1, u"xABy"_s, u"Стол письменный"_s, 1);
        line(2, 1, u"ab"_s, u"Стул"_s, 2);
        line(3, 2, u"cd"_s, u"СТОЛ"_s, 2);
        // The code and name hold LIKE's % and _, for the cases where typed wildcards must match
        // only themselves.
        line(4, 3, u"q%1"_s, u"Лампа_ночная"_s, 1);
        line(5, 4, u"z"_s, u"Шкаф `Классик`"_s, 3);
        // Field 10 is "Ivan Petrov" on order 1 and "ivan sidorov" on order 2, while "Ivan" is in
        // field 11 on order 3, so a field search is checked for both case and field.
        field(1, 10, u"Ivan Petrov"_s);
        field(2, 10, u"ivan sidorov"_s);
        field(2, 11, u"Москва"_s);
        field(3, 11, u"Ivan"_s);
    }

    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    void line(qint64 id, qint64 order, const QString &code, const QString &name, qint64 provider)
    {
        // ASSERT_TRUE in a void helper returns only from the helper, and the test goes on after a
        // failed insert.
        ASSERT_TRUE(insertRow(db, u"archive_basket"_s,
                              {{u"id"_s, id},
                               {u"order_id"_s, order},
                               {u"store_id"_s, id},
                               {u"code"_s, code},
                               {u"name"_s, name},
                               {u"provider_id"_s, provider},
                               {u"how"_s, 1}}));
    }
    void field(qint64 order, qint64 fieldId, const QString &value)
    {
        ASSERT_TRUE(insertRow(db, u"archive_client_field"_s,
                              {{u"order_id"_s, order}, {u"field_id"_s, fieldId}, {u"value_text"_s, value}}));
    }

    // The ids the order file lists under the search's condition, in its order.
    QList<qint64> found(const OrderSearchCriteria &criteria)
    {
        // The ids are sorted after reading, so the cases compare as sets whatever the list's
        // order.
        const auto list = orders::archive::orderListSql(orders::archive::PlacedTab,
                                                        orders::search::orderSearchFilter(db, criteria));
        QList<qint64> ids;
        QSqlQuery query = core::db::runSql(db, list.sql, list.values);
        while (query.next())
            ids.append(query.value(u"id"_s).toLongLong());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The ids the search's view file lists when its one line is run on the
    // shop; empty text when the file is missing or holds more than one line.
    QList<qint64> foundByViewFile(const OrderSearchCriteria &criteria)
    {
        // writeOrderSearchView writes into a Tables subfolder, which has to exist first.
        EXPECT_TRUE(QDir(viewFolder.path()).mkpath(u"Tables"_s));
        orders::search::writeOrderSearchView(viewFolder.path(), orders::search::orderSearchFilter(db, criteria));
        QFile file(viewFolder.filePath(u"Tables/order_search.sql"_s));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString statement = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(statement.contains(u'\n') || statement.contains(u'\r')) << "one line";
        QList<qint64> ids;
        // The file's statement runs with no bound values, so the typed texts must be inside it as
        // literals.
        QSqlQuery query = core::db::runSql(db, statement);
        while (query.next())
            ids.append(query.value(0).toLongLong());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    QSqlDatabase db;
    QTemporaryDir viewFolder;
};

// One search case: a label for the failure message, a setter applied to a default
// OrderSearchCriteria, and the sorted ids expected.
struct SearchCase
{
    const char *name;
    std::function<void(OrderSearchCriteria &)> set;
    QList<qint64> ids;
};

TEST_F(OrderSearch, EachCriterionFindsItsOrders)
{
    using C = OrderSearchCriteria;
    const QList<SearchCase> cases{
        {"nothing ticked lists every order", [](C &) {}, {1, 2, 3, 4}},
        {"sum 1000 plus/minus 10 % takes 900 and 1100, not a cent beyond",
         [](C &c) {
             // sumTolerance(1000, 10) is 100, so the range runs from 900 to 1100, which takes
             // orders 1 and 2 only.
             c.sum = C::SumRange{money("1000"), orders::search::sumTolerance(money("1000"), 10)};
         },
         {1, 2}},
        {"one day as start and end includes its midnight, not the next",
         [](C &c) { c.dateStart = c.dateEnd = QDate(2024, 3, 12); },
         {1, 2}},
        {"start day alone", [](C &c) { c.dateStart = QDate(2024, 3, 12); }, {1, 2, 4}},
        {"end day alone", [](C &c) { c.dateEnd = QDate(2024, 3, 11); }, {3}},
        {"goods code ab finds xABy and ab, the order once", [](C &c) { c.goodsCode = u"ab"_s; }, {1}},
        {"goods name ignores Cyrillic case", [](C &c) { c.goodsName = u"стол"_s; }, {1, 2}},
        {"order code ignores Cyrillic case", [](C &c) { c.orderCode = u"б-заказ"_s; }, {2}},
        {"code and name must meet on one line",
         [](C &c) {
             c.goodsCode = u"xAB"_s;
             c.goodsName = u"Стул"_s;
         },
         {}},
        {"code and name on the same line",
         [](C &c) {
             c.goodsCode = u"xAB"_s;
             c.goodsName = u"письм"_s;
         },
         {1}},
        {"field value keeps its case",
         [](C &c) {
             // Order 1's "Ivan Petrov" contains "Ivan" but order 2's "ivan sidorov" does not, so
             // the match keeps case.
             c.clientField = C::ClientField{10, u"Ivan"_s};
         },
         {1}},
        {"field value in lower case",
         [](C &c) {
             c.clientField = C::ClientField{10, u"ivan"_s};
         },
         {2}},
        {"field value counts only in its field",
         [](C &c) {
             c.clientField = C::ClientField{11, u"ivan"_s};
         },
         {}},
        {"a double quote searches for a backquote", [](C &c) { c.goodsName = u"\"Классик\""_s; }, {4}},
        {"supplier and field together",
         [](C &c) {
             c.providerId = 1;
             c.clientField = C::ClientField{10, u"Ivan"_s};
         },
         {1}},
        {"supplier alone", [](C &c) { c.providerId = 2; }, {1, 2}},
        {"both payment boxes off find nothing", [](C &c) { c.paid = c.unpaid = false; }, {}},
        {"paid only", [](C &c) { c.unpaid = false; }, {2, 4}},
        {"a typed % is no wildcard", [](C &c) { c.goodsCode = u"%"_s; }, {3}},
        {"a typed _ is no wildcard", [](C &c) { c.goodsName = u"Ст_л"_s; }, {}},
        {"a typed _ finds itself", [](C &c) { c.goodsName = u"а_н"_s; }, {3}},
        {"a typed backslash is a plain character", [](C &c) { c.goodsCode = u"\\"_s; }, {}},
        {"done and annulled left out", [](C &c) { c.statuses[3] = c.statuses[4] = false; }, {1, 2}},
        {"customer id", [](C &c) { c.clientId = 5; }, {1}},
        {"partner id", [](C &c) { c.partnerId = 7; }, {3}},
        {"manager", [](C &c) { c.managerId = 3; }, {2}},
    };
    // Each case must find the same ids through the list statement and through the view file.
    for (const SearchCase &test : cases) {
        OrderSearchCriteria criteria;
        test.set(criteria);
        EXPECT_EQ(found(criteria), test.ids) << test.name;
        EXPECT_EQ(foundByViewFile(criteria), test.ids)
            << test.name << ": the view file lists what the file shows";
    }
}

TEST_F(OrderSearch, ToleranceIsThePercentageOfTheSumToTheCent)
{
    EXPECT_EQ(orders::search::sumTolerance(money("1000"), 10), money("100"));
    // 5 % of 333.33 is 16.6665, which rounds to the cent as 16.67.
    EXPECT_EQ(orders::search::sumTolerance(money("333.33"), 5), money("16.67"));
    EXPECT_EQ(orders::search::sumTolerance(money("0"), 30), money("0"));
}

TEST_F(OrderSearch, TypedTextsAreBoundNeverPartOfTheStatement)
{
    OrderSearchCriteria criteria;
    criteria.orderCode = u"x' OR 1=1 --"_s;
    criteria.goodsName = u"'); DROP TABLE archive_order; --"_s;
    criteria.clientField = OrderSearchCriteria::ClientField{10, u"' OR ''='"_s};
    const auto filter = orders::search::orderSearchFilter(db, criteria);
    // The typed texts are bound as values, so none of them shows up in the condition's text.
    EXPECT_FALSE(filter.where.contains(u"OR 1=1"_s));
    EXPECT_FALSE(filter.where.contains(u"DROP"_s));
    EXPECT_EQ(found(criteria), QList<qint64>{});
    // All four orders are still there, so nothing typed was run as a statement.
    EXPECT_EQ(rowCount(db, u"archive_order"_s), 4);

    // The view file writes the same texts in as literals: run, it finds
    // nothing and drops nothing; a typed line break keeps it one line.
    criteria.goodsCode = u"a\r\nb'"_s;
    EXPECT_EQ(foundByViewFile(criteria), QList<qint64>{});
    EXPECT_EQ(rowCount(db, u"archive_order"_s), 4);
    line(6, 4, u"a\r\nb'"_s, u"Полка"_s, 1);
    OrderSearchCriteria broken;
    broken.goodsCode = u"a\r\nb'"_s;
    EXPECT_EQ(foundByViewFile(broken), QList<qint64>{4}) << "the literal holds the typed text whole";
}

TEST_F(OrderSearch, LookupsListTheirRowsInOrder)
{
    // The pos column sets the providers' order, so Первый (pos 1) comes before Второй (pos 2).
    ASSERT_TRUE(insertRow(db, u"provider"_s, {{u"id"_s, 1}, {u"name"_s, u"Второй"_s}, {u"pos"_s, 2}}));
    ASSERT_TRUE(insertRow(db, u"provider"_s, {{u"id"_s, 2}, {u"name"_s, u"Первый"_s}, {u"pos"_s, 1}}));
    // Field 11 is a folder and is left out; the other two are listed by absindex, Город (1) before
    // Имя (2).
    ASSERT_TRUE(insertRow(db, u"client_field"_s,
                          {{u"id"_s, 10}, {u"name"_s, u"Имя"_s}, {u"isfolder"_s, 0}, {u"absindex"_s, 2}}));
    ASSERT_TRUE(insertRow(db, u"client_field"_s,
                          {{u"id"_s, 11}, {u"name"_s, u"Адрес"_s}, {u"isfolder"_s, 1}, {u"absindex"_s, 0}}));
    ASSERT_TRUE(insertRow(db, u"client_field"_s,
                          {{u"id"_s, 12}, {u"name"_s, u"Город"_s}, {u"isfolder"_s, 0}, {u"absindex"_s, 1}}));
    using Item = orders::search::LookupItem;
    EXPECT_EQ(orders::search::searchProviders(db), (QList<Item>{{2, u"Первый"_s}, {1, u"Второй"_s}}));
    EXPECT_EQ(orders::search::searchClientFields(db), (QList<Item>{{12, u"Город"_s}, {10, u"Имя"_s}}));
}

} // namespace
