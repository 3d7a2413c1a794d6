// The price update against the storefront stand-in, with the storefront's
// pages scripted: the paged requests, which options write which fields, the
// reply faults that must end the update instead of looping or zeroing prices.
#include "core/channel/RequestChannel.h"
#include "platform/Failure.h"
#include "publishing/prices/PriceUpdate.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/storefront/client/StandIn.h"

#include "core/sql/Sql.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace publishing::prices;
using testsupport::ScriptedReply;

namespace {

// A reply page: "RETURN_VALUE", a separator and the document.
ScriptedReply page(int total, int trans, const QByteArray &rows)
{
    // The raw reply body: "RETURN_VALUE", a newline, then the TABLE with `total` (all rows on the
    // server) and `trans` (rows in this page); for example, page(1200, 500, ...) is one full page
    // of a 1200-row table.
    return ScriptedReply::raw("RETURN_VALUE\n<PRICE_LIST><TABLE total=\"" + QByteArray::number(total) +
                              "\" trans=\"" + QByteArray::number(trans) + "\">" + rows + "</TABLE></PRICE_LIST>");
}

// Goods rows `first`..`last`, every one priced 7.5 in currency 2.
QByteArray goodsRows(int first, int last)
{
    // Ids `first` to `last` inclusive, so goodsRows(1, 500) gives 500 rows.
    QByteArray rows;
    for (int id = first; id <= last; ++id)
        rows += "<ROW id=\"" + QByteArray::number(id) + "\" price_base=\"7.5\" price_curr_id=\"2\"/>";
    return rows;
}

// A goods row with every field the update can write, each value different from the 1 that addGoods
// stores, so any write shows. Its prices carry a "_base" suffix, while the store columns have
// none.
const QByteArray kFullGoodsRow =
    R"(<ROW id="1" how="17" active="0" status="2" part_proc="4.5" prov_price_base="11.25" price_base="22.5" )"
    R"(disc_price_base="19.99" price_curr_id="3" pprice_curr_id="4" dprice_curr_id="5" in_xml="0"/>)";

class PriceUpdateTest : public dbtest::ShopDbTest
{
protected:
    // One server serves the whole suite; each test resets it in SetUp.
    static void SetUpTestSuite() { s_standIn = new testsupport::StandIn(); }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }

    void SetUp() override
    {
        // If the server did not start, every test stops here with the start error.
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
        db = openNewShop();
        auto policy = core::channel::ChannelPolicy::vendbase();
        // A failed request is recorded and not repeated, so the run ends. Shown errors land in the
        // same list, which tests count.
        policy.askRepeat = [this](const QString &question) {
            errors << question;
            return false;
        };
        policy.showError = [this](const QString &message) { errors << message; };
        channel = std::make_unique<core::channel::RequestChannel>(policy);
        // The connection settings are taken from the server's address each time the channel asks
        // for them.
        channel->setConnectionSource([] {
            core::channel::ConnectionSettings settings;
            settings.url = s_standIn->baseUrl();
            settings.password = u"secret"_s;
            return settings;
        });
    }

    void TearDown() override
    {
        channel.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    PriceUpdate::Fetch fetch()
    {
        // Each page request is a GET_PRICE_LIST to "/admin/update.php" carrying `values`. A failed
        // reply becomes nullopt, which run reports as false rather than as a throw.
        return [this](const QString &values) -> std::optional<QByteArray> {
            core::channel::Request request;
            request.scriptPath = u"/admin/update.php"_s;
            request.fields.command = u"GET_PRICE_LIST"_s;
            request.fields.values = values;
            const core::channel::Reply reply = channel->send(request);
            if (!reply.ok())
                return std::nullopt;
            return reply.answerBytes;
        };
    }

    // The "values" of every request that reached the stand-in.
    QStringList requestedValues() const
    {
        // One entry per request in arrival order; a request without a "values" part gives an empty
        // string, so positions stay aligned.
        QStringList values;
        for (const auto &request : s_standIn->requests()) {
            const auto *part = request.part("values");
            values << (part ? QString::fromLatin1(part->content) : QString());
        }
        return values;
    }

    void addGoods(int count)
    {
        QSqlQuery insert(db);
        // Every field is 1, so each value an option writes shows as a change.
        insert.prepare(u"INSERT INTO store (id, name, price, price_curr_id, how, status, active, in_xml, "
                       u"part_proc, prov_price, pprice_curr_id, disc_price, dprice_curr_id) "
                       u"VALUES (?, 'g', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"_s);
        db.transaction();
        for (int id = 1; id <= count; ++id) {
            insert.bindValue(0, id);
            ASSERT_TRUE(insert.exec());
        }
        db.commit();
    }

    // Turns on only the option at `index` among the nine positions byIndex covers; the index order
    // matches kKeys, which names each case in the trace.
    static PriceUpdateOptions only(int index)
    {
        PriceUpdateOptions options;
        for (int i = 0; i < 9; ++i)
            options.byIndex(i) = i == index;
        return options;
    }

    // The default options with only the currency switched off, so the first request is the goods
    // page.
    static PriceUpdateOptions withoutCurrency()
    {
        PriceUpdateOptions options;
        options.currency = false;
        return options;
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
    QSqlDatabase db;
    std::unique_ptr<core::channel::RequestChannel> channel;
    QStringList errors;
};

TEST_F(PriceUpdateTest, ReadsCurrenciesThenGoodsPagesThenParameterValuePages)
{
    // 1200 goods take three goods pages of at most 500 rows.
    addGoods(1200);
    dbtest::exec(db, u"DELETE FROM currency"_s);
    // A single currency, id 2, is the one the currency reply's row updates.
    dbtest::exec(db, u"INSERT INTO currency (id, name, multiplex, division) VALUES (2, 'USD', 1, 0)"_s);
    // Replies in the order they are asked for: currencies, goods pages of 500, 500 and 200 rows,
    // then an empty page of parameter values.
    s_standIn->queue({page(1, 1, R"(<ROW id="2" multiplex="92.5"/>)"), page(1200, 500, goodsRows(1, 500)),
                      page(1200, 500, goodsRows(501, 1000)), page(1200, 200, goodsRows(1001, 1200)),
                      page(0, 0, {})});
    PriceUpdate update(db, PriceUpdateOptions{}, fetch());
    ASSERT_TRUE(update.run());
    // Each value is "table;fields;first row;page size". Currencies are asked for 1000 at a time
    // and the rest 500 at a time. The first row goes 1, 501, 1001 as each page's `trans` is added,
    // and once 1200 of 1200 are read no fourth goods page is asked for.
    EXPECT_EQ(requestedValues(),
              (QStringList{u"currency;id, multiplex;1;1000"_s,
                           u"store;id,how,active,status,part_proc,prov_price_base,price_base,disc_price_base,"
                           u"price_curr_id,pprice_curr_id,dprice_curr_id,in_xml;1;500"_s,
                           u"store;id,how,active,status,part_proc,prov_price_base,price_base,disc_price_base,"
                           u"price_curr_id,pprice_curr_id,dprice_curr_id,in_xml;501;500"_s,
                           u"store;id,how,active,status,part_proc,prov_price_base,price_base,disc_price_base,"
                           u"price_curr_id,pprice_curr_id,dprice_curr_id,in_xml;1001;500"_s,
                           u"store_add;store_id,param_value_id,how,status,price_base,price_curr_id;1;500"_s}));
    EXPECT_EQ(dbtest::scalar(db, u"SELECT COUNT(*) FROM store WHERE price = 7.5 AND price_curr_id = 2"_s).toInt(),
              1200);
    EXPECT_DOUBLE_EQ(dbtest::scalar(db, u"SELECT multiplex FROM currency WHERE id = 2"_s).toDouble(), 92.5);
    for (const auto &request : s_standIn->requests())
        EXPECT_EQ(request.script, u"/admin/update.php"_s);
}

TEST_F(PriceUpdateTest, WithoutTheCurrencyOptionNoCurrencyIsAskedFor)
{
    // One empty page for goods and one for parameter values; a total of 0 ends each table after
    // its first request.
    s_standIn->queue({page(0, 0, {}), page(0, 0, {})});
    PriceUpdate update(db, withoutCurrency(), fetch());
    ASSERT_TRUE(update.run());
    const QStringList values = requestedValues();
    ASSERT_EQ(values.size(), 2);
    EXPECT_TRUE(values[0].startsWith(u"store;"_s));
    EXPECT_TRUE(values[1].startsWith(u"store_add;"_s));
}

// Each option alone writes its own fields and leaves every other one as it was.
TEST_F(PriceUpdateTest, EachOptionWritesItsFieldsOnly)
{
    // The store columns in a fixed order: `before` holds the values addGoods stores, and `after`
    // holds those of kFullGoodsRow.
    const QString columns = u"how, status, active, in_xml, prov_price, pprice_curr_id, price, price_curr_id, "
                            u"disc_price, dprice_curr_id, part_proc"_s;
    const QVariantList before = {1, 1, 1, 1, 1.0, 1, 1.0, 1, 1.0, 1, 1.0};
    const QVariantList after = {17, 2, 0, 0, 11.25, 4, 22.5, 3, 19.99, 5, 4.5};
    // Option index -> the columns (indexes into `columns`) it writes.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {0, {0}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4, 5}}, {5, {6, 7}}, {6, {8, 9}}, {7, {10}}, {8, {}},
    };
    for (const auto &[option, written] : cases) {
        SCOPED_TRACE(QString::fromUtf16(PriceUpdateOptions::kKeys[option]).toStdString());
        // Each case starts from the same single goods, parameter-value row and currency.
        s_standIn->reset();
        dbtest::exec(db, u"DELETE FROM store"_s);
        dbtest::exec(db, u"DELETE FROM store_add"_s);
        dbtest::exec(db, u"DELETE FROM currency"_s);
        addGoods(1);
        dbtest::exec(db, u"INSERT INTO store_add (store_id, param_value_id, how, status, price, price_curr_id) "
                         u"VALUES (1, 9, 1, 1, 1, 1)"_s);
        dbtest::exec(db, u"INSERT INTO currency (id, name, multiplex, division) VALUES (3, 'EUR', 1, 0)"_s);
        // Only the currency option asks for currencies, so its reply is queued ahead of the others
        // in that case alone.
        if (option == 8)
            s_standIn->queue(page(1, 1, R"(<ROW id="3" multiplex="101.1234"/>)"));
        // The goods page, then the page of parameter values for the store_add row of goods 1.
        s_standIn->queue({page(1, 1, kFullGoodsRow),
                          page(1, 1,
                               R"(<ROW store_id="1" param_value_id="9" how="33" status="3" price_base="44.4" )"
                               R"(price_curr_id="6"/>)")});
        PriceUpdate update(db, only(option), fetch());
        ASSERT_TRUE(update.run());
        QSqlQuery row = core::db::runSql(db, u"SELECT "_s + columns + u" FROM store WHERE id = 1"_s);
        ASSERT_TRUE(row.next());
        for (int c = 0; c < int(before.size()); ++c) {
            // A column must hold the reply's value if the option writes it, and its old value
            // otherwise.
            const bool isWritten = std::find(written.begin(), written.end(), c) != written.end();
            EXPECT_DOUBLE_EQ(row.value(c).toDouble(), (isWritten ? after : before)[c].toDouble())
                << columns.split(u", "_s)[c].toStdString();
        }
        QSqlQuery add = core::db::runSql(db, u"SELECT how, status, price, price_curr_id FROM store_add"_s);
        ASSERT_TRUE(add.next());
        // In store_add, option 0 writes `how` (33), option 1 `status` (3), and option 5 the price
        // (44.4) with its currency (6); every other case leaves 1.
        EXPECT_EQ(add.value(0).toInt(), option == 0 ? 33 : 1);
        EXPECT_EQ(add.value(1).toInt(), option == 1 ? 3 : 1);
        EXPECT_DOUBLE_EQ(add.value(2).toDouble(), option == 5 ? 44.4 : 1.0);
        EXPECT_EQ(add.value(3).toInt(), option == 5 ? 6 : 1);
        EXPECT_DOUBLE_EQ(dbtest::scalar(db, u"SELECT multiplex FROM currency"_s).toDouble(),
                         option == 8 ? 101.1234 : 1.0);
    }
}

TEST_F(PriceUpdateTest, OnlyActiveOneMakesGoodsActive)
{
    addGoods(3);
    // Only "1" makes goods active: goods 2 held 1 before and "yes" turns it to 0, so a value other
    // than "1" is written as inactive, not kept.
    s_standIn->queue({page(3, 3, R"(<ROW id="1" active="0"/><ROW id="2" active="yes"/><ROW id="3" active="1"/>)"),
                      page(0, 0, {})});
    ASSERT_TRUE(PriceUpdate(db, withoutCurrency(), fetch()).run());
    EXPECT_EQ(dbtest::column(db, u"SELECT active FROM store ORDER BY id"_s), (QVariantList{0, 0, 1}));
}

// The storefront's own description would count a missing attribute as "0": one
// incomplete reply would then zero every price and stock. An empty attribute
// (a NULL column as a storefront prints it) is missing too, not a bad reply.
TEST_F(PriceUpdateTest, MissingAttributeKeepsTheStoredValue)
{
    addGoods(1);
    dbtest::exec(db, u"UPDATE store SET price = 250, disc_price = 99.5, how = 8, active = 1, in_xml = 1 WHERE id = 1"_s);
    // An empty price, an empty `active` and a blank `in_xml` count as missing; `how` and `status`
    // are written; the row for id 777 matches no goods.
    s_standIn->queue({page(1, 1, R"(<ROW id="1" how="3" status="2" price="" active="" in_xml=" "/><ROW id="777" how="1"/>)"),
                      page(0, 0, {})});
    ASSERT_TRUE(PriceUpdate(db, withoutCurrency(), fetch()).run());
    QSqlQuery row = core::db::runSql(db, u"SELECT price, disc_price, how, status, active FROM store"_s);
    ASSERT_TRUE(row.next());
    // The price is kept despite price="" in the reply, and disc_price, absent from the reply, is
    // kept too.
    EXPECT_DOUBLE_EQ(row.value(0).toDouble(), 250);
    EXPECT_DOUBLE_EQ(row.value(1).toDouble(), 99.5);
    // The present `how` and `status` are written: 3 and 2.
    EXPECT_EQ(row.value(2).toInt(), 3);
    EXPECT_EQ(row.value(3).toInt(), 2);
    // The empty `active` keeps 1.
    EXPECT_EQ(row.value(4).toInt(), 1);
    EXPECT_EQ(dbtest::scalar(db, u"SELECT in_xml FROM store WHERE id = 1"_s).toInt(), 1);
    EXPECT_EQ(dbtest::rowCount(db, u"store"_s), 1); // the unknown id 777 added nothing
}

// Replies that must end the update as a failure: never a loop, never half a page.
TEST_F(PriceUpdateTest, BadRepliesEndTheUpdateWithoutWritingTheirPage)
{
    struct Case
    {
        const char *what;
        QByteArray body;
    };
    // Each body breaks one rule of a page; several hold a valid first row for goods 1 so that a
    // write of half a page would show.
    const Case cases[] = {
        {"trans 0 while rows remain", "RETURN_VALUE\n<P><TABLE total=\"5\" trans=\"0\"/></P>"},
        {"total not a number", "RETURN_VALUE\n<P><TABLE total=\"many\" trans=\"1\"><ROW id=\"1\" how=\"5\"/></TABLE></P>"},
        {"no total", "RETURN_VALUE\n<P><TABLE trans=\"1\"><ROW id=\"1\" how=\"5\"/></TABLE></P>"},
        {"id not a number", "RETURN_VALUE\n<P><TABLE total=\"2\" trans=\"2\"><ROW id=\"1\" how=\"5\"/>"
                            "<ROW id=\"1 OR 1=1\" how=\"5\"/></TABLE></P>"},
        {"price with a comma", "RETURN_VALUE\n<P><TABLE total=\"2\" trans=\"2\"><ROW id=\"1\" how=\"5\"/>"
                               "<ROW id=\"2\" price_base=\"1,5\"/></TABLE></P>"},
        {"stock not an integer", "RETURN_VALUE\n<P><TABLE total=\"2\" trans=\"2\"><ROW id=\"1\" how=\"5\"/>"
                                 "<ROW id=\"2\" how=\"2.5\"/></TABLE></P>"},
        {"not XML", "RETURN_VALUE\n<P><TABLE total=\"2\" trans=\"2\"><ROW id=\"1\" how=\"5\"/>"},
        {"no TABLE", "RETURN_VALUE\n<P/>"},
        // Counts that would wrap a 32-bit row number or skip rows.
        {"trans at the 32-bit limit", "RETURN_VALUE\n<P><TABLE total=\"2147483647\" trans=\"2147483647\">"
                                      "<ROW id=\"1\" how=\"5\"/></TABLE></P>"},
        {"trans past the page's rows", "RETURN_VALUE\n<P><TABLE total=\"5\" trans=\"3\"><ROW id=\"1\" how=\"5\"/></TABLE></P>"},
        {"fewer rows than asked while more remain",
         "RETURN_VALUE\n<P><TABLE total=\"5000\" trans=\"1\"><ROW id=\"1\" how=\"5\"/></TABLE></P>"},
    };
    // Two goods with how = 1, so a write from a bad page would change goods 1.
    addGoods(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s_standIn->reset();
        // Only one reply is queued; the single-request check below proves the run did not ask
        // again.
        s_standIn->queue(ScriptedReply::raw(c.body));
        PriceUpdate update(db, withoutCurrency(), fetch());
        EXPECT_THROW(update.run(), platform::Failure);
        EXPECT_EQ(s_standIn->requests().size(), 1);
        // Goods 1 keeps how = 1 even where a valid row for it came first, so a page is checked as
        // a whole before any of it is written.
        EXPECT_EQ(dbtest::scalar(db, u"SELECT how FROM store WHERE id = 1"_s).toInt(), 1);
    }
}

TEST_F(PriceUpdateTest, FailedRequestStopsAndKeepsEarlierPages)
{
    addGoods(1000);
    // A full first page of 500, then a server error on the request for rows 501 onward.
    s_standIn->queue({page(1000, 500, goodsRows(1, 500))});
    ScriptedReply broken = ScriptedReply::raw("x");
    broken.status = 500;
    s_standIn->queue(broken);
    PriceUpdate update(db, withoutCurrency(), fetch());
    // A failed request ends the run with false instead of a throw.
    EXPECT_FALSE(update.run());
    EXPECT_EQ(s_standIn->requests().size(), 2);
    // The first page is written and stays written: exactly ids 1 to 500 carry the new price.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT COUNT(*) FROM store WHERE price = 7.5"_s).toInt(), 500);
    EXPECT_EQ(dbtest::scalar(db, u"SELECT MAX(id) FROM store WHERE price = 7.5"_s).toInt(), 500);
    // The failure is reported once.
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
