// Polls: the date rule and the answers' sort by group.
#include "tests/content/ContentFixture.h"

#include "content/polls/Polls.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;

namespace {

using PollsTest = contenttest::ContentDbTest;

// When the changed date passes the other, the other is set equal to it and warn is raised; days is
// end minus start of the given dates, e.g. 8 minus 20 is -12.
TEST(PollDates, TheOtherDateFollowsTheOneChangedPastIt)
{
    const QDate d1(2024, 5, 1), d2(2024, 5, 8), d3(2024, 5, 20);
    struct Case
    {
        const char *what;
        QDate start, end;
        bool startChanged;
        QDate wantStart, wantEnd;
        bool warn;
        int days;
    };
    const Case cases[] = {
        {"a week", d1, d2, true, d1, d2, false, 7},
        {"start moved past the end", d3, d2, true, d3, d3, true, -12},
        {"end moved before the start", d2, d1, false, d1, d1, true, -7},
        {"the same day", d2, d2, false, d2, d2, false, 0},
    };
    for (const Case &c : cases) {
        const content::PollDates dates = content::changePollDates(c.start, c.end, c.startChanged);
        EXPECT_EQ(dates.start, c.wantStart) << c.what;
        EXPECT_EQ(dates.end, c.wantEnd) << c.what;
        EXPECT_EQ(dates.warn, c.warn) << c.what;
        EXPECT_EQ(dates.days, c.days) << c.what;
    }
    // A new poll starts on the given day and ends seven days later, both as ISO text.
    const QVariantMap fresh = content::newPollDefaults(d1);
    EXPECT_EQ(fresh.value(u"start_date"_s), u"2024-05-01"_s);
    EXPECT_EQ(fresh.value(u"end_date"_s), u"2024-05-08"_s);
}

// The poll's positions 10, 11, 12, 20 and 21 are reused in order and dealt out by group; equal
// groups keep their order, g1 before g1b before g1c, in both directions.
TEST_F(PollsTest, SortingByGroupReusesThePositionsAndKeepsEqualGroupsInOrder)
{
    // Poll 1: groups 3, 1, 2 at 10, 11, 12, then two more of group 1; poll 2 untouched.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO vote_list (id, vote_id, value_name, value_group, pos) VALUES "
                                 u"(1, 1, 'g3', 3, 10), (2, 1, 'g1', 1, 11), (3, 1, 'g2', 2, 12), "
                                 u"(4, 1, 'g1b', 1, 20), (5, 1, 'g1c', 1, 21), (6, 2, 'other', 9, 13)"_s));
    const auto order = [&] {
        return texts(u"SELECT value_name || ':' || pos FROM vote_list WHERE vote_id = 1 ORDER BY pos"_s);
    };
    content::sortAnswersByGroup(db, 1, false);
    EXPECT_THAT(order(), ElementsAre(u"g1:10"_s, u"g1b:11"_s, u"g1c:12"_s, u"g2:20"_s, u"g3:21"_s));
    content::sortAnswersByGroup(db, 1, true);
    EXPECT_THAT(order(), ElementsAre(u"g3:10"_s, u"g2:11"_s, u"g1:12"_s, u"g1b:20"_s, u"g1c:21"_s));
    // Poll 2's answer at 13 lies between poll 1's positions yet is left untouched.
    EXPECT_EQ(value(u"SELECT pos FROM vote_list WHERE id = 6"_s).toInt(), 13);
}

// Only the groups move: the three answers end up with the same positions 10 to 12 they held
// before.
TEST_F(PollsTest, ThreeAnswersOfGroupsThreeOneTwoSortIntoTheirOwnPositionsTenToTwelve)
{
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO vote_list (id, vote_id, value_group, pos) VALUES "
                                 u"(1, 1, 3, 10), (2, 1, 1, 11), (3, 1, 2, 12)"_s));
    content::sortAnswersByGroup(db, 1, false);
    EXPECT_THAT(integers(u"SELECT value_group FROM vote_list ORDER BY pos"_s), ElementsAre(1, 2, 3));
    EXPECT_THAT(integers(u"SELECT pos FROM vote_list ORDER BY pos"_s), ElementsAre(10, 11, 12));
}

TEST_F(PollsTest, AnswersGoLastAndDeleteTakesSeveralRows)
{
    const qint64 a = content::addAnswer(db, 1, {u"Да"_s, {}, 0, 1});
    const qint64 b = content::addAnswer(db, 1, {u"Нет"_s, {}, 1, 4});
    const qint64 c = content::addAnswer(db, 1, {u"Может быть"_s, {}, 2, 1});
    // Each added answer takes the next position, so ordering by pos gives the order they were
    // added.
    EXPECT_THAT(integers(u"SELECT id FROM vote_list ORDER BY pos"_s), ElementsAre(a, b, c));
    EXPECT_EQ(content::readAnswer(db, b), (content::VoteAnswer{u"Нет"_s, {}, 1, 4}));
    // deleteAnswers removes several ids in one call, leaving only b.
    content::deleteAnswers(db, {a, c});
    EXPECT_THAT(integers(u"SELECT id FROM vote_list"_s), ElementsAre(b));
}

} // namespace
