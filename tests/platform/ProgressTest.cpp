/*
 * Checks platform::report and platform::progressPart, two helpers over the Progress callback,
 * which gets done and total and answers whether the work should go on.
 */
#include "platform/Progress.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Report = std::pair<qint64, qint64>;

TEST(Progress, ReportGoesOnWithoutAListenerAndPassesTheAnswerOtherwise)
{
    // With an empty Progress, report answers true, so the work goes on.
    EXPECT_TRUE(platform::report({}, 3, 10));
    std::vector<Report> told;
    for (const bool answer : {true, false}) {
        const platform::Progress progress = [&](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            return answer;
        };
        EXPECT_EQ(platform::report(progress, 3, 10), answer);
    }
    // Both calls passed the numbers through unchanged; only the answer differed.
    EXPECT_EQ(told, (std::vector<Report>{{3, 10}, {3, 10}}));
}

TEST(Progress, APartReportsItsShareOfTheWhole)
{
    struct Case
    {
        qint64 from, to, wholeTotal;
        Report step;     // the part's own done of total
        qint64 expected; // done of the whole
    };
    // The whole's done is from + (to − from) · done / total, capped at to, and from when the total
    // is 0. For 10..100 at 50/100 that is 10 + 90 · 0.5 = 55. For a range of 10^12 at 3/4 it is
    // 750'000'000'000.
    const Case cases[] = {
        {0, 10, 100, {0, 50}, 0}, // a backup's snapshot: its first tenth
        {0, 10, 100, {50, 50}, 10},
        {10, 100, 100, {0, 100}, 10}, // the archive after it
        {10, 100, 100, {50, 100}, 55},
        {10, 100, 100, {100, 100}, 100},
        {10, 100, 100, {150, 100}, 100}, // past its end: the part's end
        {0, 80, 100, {7, 0}, 0},         // total not known: the part's start
        {0, 1'000'000'000'000, 1'000'000'000'000, {3, 4}, 750'000'000'000},
    };
    for (const Case &c : cases) {
        std::vector<Report> told;
        const platform::Progress part = platform::progressPart(
            [&](qint64 done, qint64 total) {
                told.emplace_back(done, total);
                // The listener says stop once the whole is done, so each case checks that its
                // answer reaches the part's caller.
                return done < c.wholeTotal;
            },
            c.from, c.to, c.wholeTotal);
        const bool answer = part(c.step.first, c.step.second);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.front(), (Report{c.expected, c.wholeTotal}))
            << c.from << ".." << c.to << " at " << c.step.first << "/" << c.step.second;
        EXPECT_EQ(answer, c.expected < c.wholeTotal) << "the whole's answer is the part's";
    }
    // An empty listener gives an empty Progress, which tests false.
    EXPECT_FALSE(platform::progressPart({}, 0, 10, 100)) << "no listener, no part";
}

} // namespace
