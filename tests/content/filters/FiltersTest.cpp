// Site filters: the list joins the characteristics, new filters go last, deletes
// take several rows at once, and the first-page area's rule.
#include "tests/content/ContentFixture.h"

#include "content/filters/Filters.h"
#include "core/sql/Sql.h"

#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;

namespace {

class FiltersTest : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        contenttest::ContentDbTest::SetUp();
        // Two characteristics and one folder; the filters in the tests refer to ids 1 and 2 as
        // their info_id.
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO info (id, name, isfolder, tlevel, tindex, absindex) VALUES "
                                     u"(1, 'Цвет', 0, 0, 0, 0), (2, 'Размер', 0, 0, 0, 1), (3, 'Папка', 1, 0, 0, 2)"_s));
    }
    // Labels each row of the list query as characteristic/filter name, so one comparison checks
    // both the join and the row order; a filter whose characteristic the join drops does not
    // appear at all.
    QStringList listed()
    {
        QStringList names;
        QSqlQuery query = core::db::runSql(db, content::filterListSql());
        while (query.next())
            names.append(query.value(u"info_name"_s).toString() + u'/' + query.value(u"name"_s).toString());
        return names;
    }
};

TEST_F(FiltersTest, NewFiltersGoLastAndTheListLeavesOutOnlyAMissingCharacteristic)
{
    content::FilterFields fields;
    fields.name = u"По цвету"_s;
    const qint64 first = content::addFilter(db, 1, fields);
    fields.name = u"Еще по цвету"_s; // the same characteristic twice is two filters
    content::addFilter(db, 1, fields);
    fields.name = u"По размеру"_s;
    content::addFilter(db, 2, fields);
    // Rows come back in the order they were added, and each of the two filters on Цвет is its own
    // row.
    EXPECT_THAT(listed(), ElementsAre(u"Цвет/По цвету"_s, u"Цвет/Еще по цвету"_s, u"Размер/По размеру"_s));
    // Positions come from the counter, so the first filter is not last.
    EXPECT_LT(value(u"SELECT pos FROM filters WHERE id = ?"_s, {first}).toLongLong(),
              value(u"SELECT MAX(pos) FROM filters"_s).toLongLong());

    // A characteristic that became a folder still shows; a deleted one does not.
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE info SET isfolder = 1 WHERE id = 2"_s));
    ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM info WHERE id = 1"_s));
    // With id 1 deleted, both filters on Цвет drop out of the list, while the one on Размер stays
    // even though its info row is now a folder.
    EXPECT_THAT(listed(), ElementsAre(u"Размер/По размеру"_s));
    EXPECT_EQ(dbtest::rowCount(db, u"filters"_s), 3); // the rows wait for the cleanup
}

TEST_F(FiltersTest, EditingKeepsTheCharacteristicAndDeleteTakesEveryGivenRow)
{
    content::FilterFields fields;
    fields.name = u"Цвет"_s;
    fields.placeCode = u"left"_s;
    const qint64 a = content::addFilter(db, 1, fields);
    const qint64 b = content::addFilter(db, 2, fields);
    const qint64 c = content::addFilter(db, 2, fields);
    content::FilterFields edited = fields;
    edited.name = u"Оттенок"_s;
    edited.listType = 2;
    edited.valuesCol = 7;
    // The area rule changes edited before it is written, so the read-back comparison also covers
    // the fields it sets.
    content::applyFirstPageArea(edited);
    content::writeFilter(db, a, edited);
    EXPECT_EQ(content::readFilter(db, a), edited);
    // writeFilter leaves info_id as addFilter set it, so filter a stays on characteristic 1.
    EXPECT_EQ(value(u"SELECT info_id FROM filters WHERE id = ?"_s, {a}).toLongLong(), 1);
    // Two ids in one call both go, and b, which was not given, stays.
    content::deleteFilters(db, {a, c});
    EXPECT_THAT(integers(u"SELECT id FROM filters"_s), ElementsAre(b));
}

TEST_F(FiltersTest, TheFirstPageAreaShowsAllValuesAndDropsTheOtherConditions)
{
    content::FilterFields fields;
    // All three conditions start true so the test can see that the rule clears each of them.
    fields.oneMore = fields.noTopicFilter = fields.allGoodsPage = true;
    content::applyFirstPageArea(fields);
    EXPECT_TRUE(fields.inFirstPage);
    EXPECT_TRUE(fields.allValues);
    EXPECT_FALSE(fields.oneMore || fields.noTopicFilter || fields.allGoodsPage);
    EXPECT_EQ(content::characteristicName(db, 2), u"Размер"_s);
    // An id with no info row gives an empty name rather than a failure.
    EXPECT_EQ(content::characteristicName(db, 99), QString());
}

} // namespace
