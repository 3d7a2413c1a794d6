// A statistics reply loaded into the cache: the kinds requested, each period
// element replacing its table, all or nothing.
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"
#include "watch/StatCache.h"
#include "watch/stats/StatKinds.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int statRowCount(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(u"SELECT COUNT(*) FROM "_s + table));
    // -1 when the query returns no row, so a failed count cannot pass as 0.
    return q.next() ? q.value(0).toInt() : -1;
}

class StatReply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cache.recreate(testsupport::freshDir(u"shop"_s));
        db = cache.database();
        // Every table holds one row from an earlier poll.
        const QByteArray all = R"(<R>
            <VISITOR_DAY><r isday="2024-03-01" viewer="1" visitor="1"/></VISITOR_DAY>
            <VISITOR_WEEK><r isweek="2024-02-26" viewer="1" visitor="1"/></VISITOR_WEEK>
            <VISITOR_MONTH><r ismonth="2024-03-01" viewer="1" visitor="1"/></VISITOR_MONTH>
            <TOP_GOODS_DAY><r isday="2024-03-01" id="1" name="a" how="1"/></TOP_GOODS_DAY>
            <TOP_GOODS_WEEK><r isweek="2024-02-26" id="1" name="a" how="1"/></TOP_GOODS_WEEK>
            <TOP_GOODS_MONTH><r ismonth="2024-03-01" id="1" name="a" how="1"/></TOP_GOODS_MONTH>
            <ORDER_DOMEN_WEEK><r isweek="2024-02-26" domen="a" how="1" suma="1.5"/></ORDER_DOMEN_WEEK>
            </R>)";
        // With all eight kinds ticked, every element in the text is loaded, giving each listed
        // table one row.
        watch::loadStatReply(db, all, QList<bool>(8, true));
    }

    // Makes eight flags with only the given indices set. In these tests, index 0 is visitors and
    // index 4 is goods.
    QList<bool> kinds(std::initializer_list<int> ticked)
    {
        QList<bool> list(8, false);
        for (int i : ticked)
            list[i] = true;
        return list;
    }

    watch::StatCache cache;
    QSqlDatabase db;
};

TEST_F(StatReply, GoodsLandInTheStoreTablesAndAMissingPeriodEmptiesItsTable)
{
    // The result lists the indices of the kinds that were loaded.
    const QList<int> loaded = watch::loadStatReply(db, R"(<R>
        <TOP_GOODS_DAY><r isday="2024-03-05" id="7" name="Стол" how="3"/><r isday="2024-03-05" id="8" how="1"/></TOP_GOODS_DAY>
        <TOP_GOODS_MONTH/>
        <VISITOR_DAY><r isday="2024-03-05" viewer="9" visitor="4"/></VISITOR_DAY>
        </R>)", kinds({4}));
    EXPECT_EQ(loaded, QList<int>{4});
    // The second goods row has no name and is still loaded.
    EXPECT_EQ(statRowCount(db, u"ss_top_store_day"_s), 2);
    EXPECT_EQ(statRowCount(db, u"ss_top_store_week"_s), 0) << "no TOP_GOODS_WEEK: emptied";
    EXPECT_EQ(statRowCount(db, u"ss_top_store_month"_s), 0);
    // A kind that was not requested is left alone even when the reply carries it.
    QSqlQuery q(db);
    // Kind 0 was not requested, so the viewer value 1 from SetUp stays even though this reply
    // carries 9.
    ASSERT_TRUE(q.exec(u"SELECT viewer FROM ss_visitor_day"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(statRowCount(db, u"ss_order_domen_week"_s), 1);
}

TEST_F(StatReply, AnyFailureLeavesEveryTableAsItWas)
{
    struct Case
    {
        const char *name;
        QByteArray xml;
    };
    // The first case holds a valid empty TOP_GOODS_DAY before the failing VISITOR_DAY. If the work
    // done before the failure were kept, the goods tables would end up emptied.
    const Case cases[] = {
        {"duplicate_date_in_a_later_kind",
         R"(<R><TOP_GOODS_DAY/><VISITOR_DAY><r isday="2024-03-05"/><r isday="2024-03-05"/></VISITOR_DAY></R>)"},
        {"not_well_formed", R"(<R><TOP_GOODS_DAY><r isday="2024-03-05"></R>)"},
        {"no_document", ""},
    };
    for (const Case &c : cases) {
        EXPECT_THROW(watch::loadStatReply(db, c.xml, kinds({0, 4})), platform::Failure) << c.name;
        // Each table still holds its single row from SetUp. This includes ss_top_store_week, which
        // a goods element with no period would otherwise empty.
        for (const char *table : {"ss_visitor_day", "ss_top_store_day", "ss_top_store_week", "ss_order_domen_week"})
            EXPECT_EQ(statRowCount(db, QString::fromLatin1(table)), 1) << c.name << ' ' << table;
    }
}

TEST_F(StatReply, NothingRequestedLoadsNothing)
{
    // With no kind ticked, nothing is loaded or emptied, so the goods week table keeps its row.
    EXPECT_EQ(watch::loadStatReply(db, "<R/>", kinds({})), QList<int>{});
    EXPECT_EQ(statRowCount(db, u"ss_top_store_week"_s), 1);
}

} // namespace
