// A bulk modification run over a small shop: numbering, clashes, the provider
// limit, scopes, and what stays after "Cancel" or a failure.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/bulk/BulkRun.h"

#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace catalog;
using ::testing::ElementsAre;

namespace {

// Each test starts from a new shop whose goods, parameter values, kit parts and section tables are
// emptied. It then holds goods 1 to 3, coded C1, C2 and C3 and priced 10, 20 and 30, and tests add
// rows through the helpers below.
class BulkRunTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // The five tables are emptied so that rows the new shop already holds cannot clash with
        // codes or join kits and sections.
        for (const char16_t *table : {u"store", u"store_add", u"store_comp", u"topic", u"topic_store"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QStringView(table).toString()));
        for (qint64 id = 1; id <= 3; ++id)
            addGoods(id, u"C%1"_s.arg(id), 10.0 * double(id));
    }
    void TearDown() override
    {
        // The fixture's handle is dropped before the base teardown runs, so this class leaves no
        // open connection to the shop.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // Name, discount price, how and status are fixed, and kind and provider default to 0. An
    // ASSERT_TRUE failure here only returns from this helper, and the test goes on.
    void addGoods(qint64 id, const QString &code, double price, int kind = 0, qint64 provider = 0)
    {
        ASSERT_TRUE(
            exec(db,
                 u"INSERT INTO store (id, name, code, price, disc_price, kind, provider_id, how, status) "
                 u"VALUES (?, 'g', ?, ?, 0, ?, ?, 0, 0)"_s,
                 {id, code, price, kind, provider}));
    }
    // Only goods 1 to 3 are read, so goods added just to hold a clashing code, such as 9, never
    // show in the result.
    QStringList codes()
    {
        QStringList list;
        for (const QVariant &v : column(db, u"SELECT code FROM store WHERE id <= 3 ORDER BY id"_s))
            list.append(v.toString());
        return list;
    }
    // A missing goods reads as 0.0, since an empty result converts to 0.
    double price(qint64 id) { return scalar(db, u"SELECT price FROM store WHERE id = ?"_s, {id}).toDouble(); }

    // These options only renumber. Each processed goods gets the prefix plus a running number that
    // begins at start, so prefix "A" and start 5 give A5, A6, A7.
    BulkOptions numbering(const QString &prefix, qint64 start)
    {
        BulkOptions o;
        o.codePrefix = prefix;
        o.codeStart = start;
        return o;
    }

    QSqlDatabase db;
    QStringList asked;
    // askClash records the code it is asked about and answers ok. The tests show that true skips
    // that number and leaves the goods with its code, while false cancels the run. The lambda
    // captures this, so the callbacks must not outlive the fixture.
    BulkRunCallbacks answering(bool ok)
    {
        BulkRunCallbacks callbacks;
        callbacks.askClash = [this, ok](const QString &code) {
            asked.append(code);
            return ok;
        };
        return callbacks;
    }
};

// The third field is the section used by section scopes; it is unused here.
const BulkGoods kFirstThree{GoodsScope::Selected, {1, 2, 3}, 0};

TEST_F(BulkRunTest, NumberingAsksOnceForACodeHeldElsewhereAndUsesItsNumberUp)
{
    for (const bool inParamValues : {false, true}) {
        SCOPED_TRACE(inParamValues ? "held by a parameter value" : "held by another goods");
        // Each pass first removes what the last pass added and restores C1 to C3, since the first
        // pass renumbers the goods.
        ASSERT_TRUE(exec(db, u"DELETE FROM store WHERE id > 3"_s));
        ASSERT_TRUE(exec(db, u"DELETE FROM store_add"_s));
        ASSERT_TRUE(exec(db, u"UPDATE store SET code = 'C' || id"_s));
        if (inParamValues)
            ASSERT_TRUE(exec(
                db,
                u"INSERT INTO store_add (store_id, param_value_id, code, status) VALUES (9, 1, 'a6', 0)"_s));
        else
            addGoods(9, u"a6"_s, 1); // case differs: codes compare by their upper case
        asked.clear();

        const BulkRunResult result =
            runBulkModification(db, kFirstThree, numbering(u"A"_s, 5), answering(true));
        // Goods 1 takes A5. A6 is held elsewhere, so exactly one question comes, in upper case.
        // The answer true leaves goods 2 at C2, and goods 3 gets A7, not A6, yet all three count
        // as processed.
        EXPECT_THAT(asked, ElementsAre(u"A6"_s));
        EXPECT_THAT(codes(), ElementsAre(u"A5"_s, u"C2"_s, u"A7"_s));
        EXPECT_EQ(result.processed, 3);
        EXPECT_FALSE(result.cancelled);
    }
}

TEST_F(BulkRunTest, AGoodsKeepingItsOwnCodeIsNoClash)
{
    // The goods hold a5, a6 and a7, the very codes the numbering gives them but in another case,
    // so nothing is asked and only the case changes.
    ASSERT_TRUE(exec(db, u"UPDATE store SET code = 'a' || (id + 4)"_s));
    runBulkModification(db, kFirstThree, numbering(u"A"_s, 5), answering(true));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_THAT(codes(), ElementsAre(u"A5"_s, u"A6"_s, u"A7"_s));
}

TEST_F(BulkRunTest, GoodsOfOtherProvidersUseNoNumberAndNoGaugeStep)
{
    // Goods 1 and 3 belong to provider 4 and goods 2 to provider 8.
    ASSERT_TRUE(exec(db, u"UPDATE store SET provider_id = CASE id WHEN 2 THEN 8 ELSE 4 END"_s));
    BulkOptions o = numbering(u"P"_s, 1);
    o.onlyProviderId = 4;
    QList<std::pair<qint64, qint64>> gauge;
    BulkRunCallbacks callbacks;
    callbacks.progress = [&](qint64 done, qint64 total) {
        gauge.append({done, total});
        return true;
    };
    const BulkRunResult result = runBulkModification(db, kFirstThree, o, callbacks);
    EXPECT_THAT(codes(), ElementsAre(u"P1"_s, u"C2"_s, u"P2"_s));
    EXPECT_EQ(result.processed, 2);
    // The gauge total is the size of the selection, 3, but it ends at 2. The skipped goods 2 adds
    // no step and takes no number, so goods 3 gets P2.
    EXPECT_EQ(gauge.front(), std::make_pair(qint64(0), qint64(3)));
    EXPECT_EQ(gauge.back(), std::make_pair(qint64(2), qint64(3)));
}

TEST_F(BulkRunTest, CancelAtAClashLeavesThatGoodsWhollyUnchangedAndKeepsTheEarlierOnes)
{
    // Goods 2 is a kit of goods 1 with a parameter value: none of it may change.
    ASSERT_TRUE(exec(db, u"UPDATE store SET kind = 2 WHERE id = 2"_s));
    ASSERT_TRUE(
        exec(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES (2, 1, 3, 1)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO store_add (store_id, param_value_id, price, status, how) "
                         u"VALUES (2, 1, 5, 0, 0)"_s));
    addGoods(9, u"A6"_s, 1);
    BulkOptions o = numbering(u"A"_s, 5);
    o.price = PriceChange{PriceRule::Multiply, core::Money::fromUnits(2), false};
    o.applyToParams = o.recalcKits = true;

    // Goods 1 becomes A5 at price 20. The clash at A6 is refused, so the run stops after one
    // goods: goods 2 keeps C2, its own price of 20 and its parameter price of 5 with no kit
    // recount, and goods 3 is never reached.
    const BulkRunResult result = runBulkModification(db, kFirstThree, o, answering(false));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.processed, 1);
    EXPECT_THAT(codes(), ElementsAre(u"A5"_s, u"C2"_s, u"C3"_s));
    EXPECT_EQ(price(1), 20.0);
    EXPECT_EQ(price(2), 20.0);
    EXPECT_EQ(price(3), 30.0);
    EXPECT_EQ(scalar(db, u"SELECT price FROM store_add"_s).toDouble(), 5.0);
}

TEST_F(BulkRunTest, KitsAndParameterValuesChangeWithTheirGoods)
{
    ASSERT_TRUE(exec(db, u"UPDATE store SET kind = 2 WHERE id = 2"_s));
    ASSERT_TRUE(
        exec(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES (2, 1, 3, 1)"_s));
    // Kit 2 gets two parameter values: the status 0 one doubles from 5 to 10 with its goods, and
    // the status 4 one does not change.
    ASSERT_TRUE(exec(db, u"INSERT INTO store_add (store_id, param_value_id, price, status, how) VALUES "
                         u"(2, 1, 5, 0, 0), (2, 2, 5, 4, 0)"_s));
    BulkOptions o;
    o.price = PriceChange{PriceRule::Multiply, core::Money::fromUnits(2), false};
    o.applyToParams = o.recalcKits = true;
    runBulkModification(db, kFirstThree, o);
    // Goods 1 doubled to 20 first; kit 2 is then 3 x 20 = 60, doubled by the price rule.
    EXPECT_EQ(price(1), 20.0);
    EXPECT_EQ(price(2), 120.0);
    // Status 4 marks a value the rules leave alone.
    EXPECT_THAT(column(db, u"SELECT price FROM store_add ORDER BY param_value_id"_s),
                ElementsAre(QVariant(10.0), QVariant(5.0)));
}

// A description hook that throws platform::Failure when asked about goods 2 and records whether
// committed() was ever called.
class FailingDescriptions : public BulkDescriptionHook
{
public:
    void goods(const QSqlDatabase &, qint64 goodsId) override
    {
        if (goodsId == 2)
            throw platform::Failure(u"disk full"_s);
    }
    void committed() override { committedCalled = true; }
    bool committedCalled = false;
};

TEST_F(BulkRunTest, AFailureMidRunLeavesTheShopAsItWas)
{
    FailingDescriptions hook;
    BulkRunCallbacks callbacks;
    callbacks.descriptions = &hook;
    BulkOptions o = numbering(u"A"_s, 1);
    o.price = PriceChange{PriceRule::Set, core::Money::fromUnits(1), false};
    // Goods 1 is renumbered and repriced before the throw at goods 2, yet its code and price are
    // back afterwards and committed() never ran, so the whole run is undone as one unit.
    EXPECT_THROW(runBulkModification(db, kFirstThree, o, callbacks), platform::Failure);
    EXPECT_THAT(codes(), ElementsAre(u"C1"_s, u"C2"_s, u"C3"_s));
    EXPECT_EQ(price(1), 10.0);
    EXPECT_FALSE(hook.committedCalled);
}

TEST_F(BulkRunTest, AFalseProgressAnswerEndsTheRunAndKeepsWhatWasDone)
{
    BulkRunCallbacks callbacks;
    // Every progress call answers false.
    callbacks.progress = [](qint64, qint64) { return false; };
    const BulkRunResult result = runBulkModification(db, kFirstThree, numbering(u"A"_s, 1), callbacks);
    // Goods 1 is still renumbered and counted before the run stops, and goods 2 and 3 keep their
    // codes.
    EXPECT_EQ(result.processed, 1);
    EXPECT_THAT(codes(), ElementsAre(u"A1"_s, u"C2"_s, u"C3"_s));
}

TEST_F(BulkRunTest, ScopesCollectEachGoodsOnceInTreeAndSectionOrder)
{
    // absindex gives a row's place in the tree and tlevel its depth. The branch of section 10 runs
    // on to 11 and stops at 12, the next row at level 0.
    const auto section = [&](qint64 id, int absIndex, int level) {
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO topic (id, name, absindex, tlevel, tindex) VALUES (?, 's', ?, ?, 0)"_s,
                         {id, absIndex, level}));
    };
    const auto place = [&](qint64 topic, qint64 goods, int pos) {
        ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s,
                         {topic, goods, pos}));
    };
    section(10, 1, 0);
    section(11, 2, 1); // under 10
    section(12, 3, 0); // not under 10
    place(10, 3, 2);
    place(10, 1, 1);
    place(11, 1, 1); // goods 1 is in both sections of the branch
    place(11, 2, 2);
    place(12, 4, 1);
    // Goods 4 is added after its placement in section 12; the section-10 branch must leave it out.
    addGoods(4, u"C4"_s, 40);

    // Section 10 gives its own goods by pos, 1 then 3, and then section 11's goods without the
    // repeated 1, which leaves 2.
    EXPECT_THAT(collectBulkGoods(db, {GoodsScope::SectionAndSubsections, {}, 10}), ElementsAre(1, 3, 2));
    EXPECT_THAT(collectBulkGoods(db, {GoodsScope::SectionAndSubsections, {}, 11}), ElementsAre(1, 2));
    // Repeated selected ids are dropped, and the order in which each id first appears is kept.
    EXPECT_THAT(collectBulkGoods(db, {GoodsScope::Selected, {3, 1, 3}, 0}), ElementsAre(3, 1));
    EXPECT_THAT(collectBulkGoods(db, {GoodsScope::WholeShop, {}, 0}), ElementsAre(1, 2, 3, 4));

    BulkOptions o;
    o.price = PriceChange{PriceRule::Multiply, core::Money::fromUnits(2), false};
    // Goods 1 is placed twice in the branch yet is doubled only once. Goods 4, in section 12,
    // stays at 40.
    runBulkModification(db, {GoodsScope::SectionAndSubsections, {}, 10}, o);
    EXPECT_EQ(price(1), 20.0); // doubled once
    EXPECT_EQ(price(4), 40.0);
}

} // namespace
