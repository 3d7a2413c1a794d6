// The partner chart's date axis: labels on whole days only, the same number
// of days apart, no more than the width holds, and the last day reached.
#include "content/partners/PartnerStats.h"

#include <gtest/gtest.h>

namespace {

namespace cp = content::partners;

TEST(DayAxis, LabelsWholeDaysAtAnEvenStepUpToTheLastDay)
{
    struct Case
    {
        const char *what;
        QDate first, last;
        int maxLabels;
        QDate axisLast;
        int labels, step;
    };
    const QDate apr1(2024, 4, 1);
    const Case cases[] = {
        {"every day when they fit", apr1, apr1.addDays(19), 25, apr1.addDays(19), 20, 1},
        {"exactly as many labels as days", apr1, apr1.addDays(9), 10, apr1.addDays(9), 10, 1},
        {"every third day, stretched to the next label", apr1, apr1.addDays(19), 8, apr1.addDays(21), 8, 3},
        {"a narrow chart: first and a label past the last", apr1, apr1.addDays(19), 2, apr1.addDays(19), 2,
         19},
        {"one day spans to the next", apr1, apr1, 10, apr1.addDays(1), 2, 1},
        {"yesterday and today", apr1.addDays(-1), apr1, 10, apr1, 2, 1},
        {"a year at a dozen labels", QDate(2024, 1, 1), QDate(2024, 12, 31), 12, QDate(2025, 1, 9), 12, 34},
        {"no room at all still gives two", apr1, apr1.addDays(30), 0, apr1.addDays(30), 2, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const cp::DayAxis axis = cp::dayAxis(c.first, c.last, c.maxLabels);
        EXPECT_EQ(axis.first, c.first);
        EXPECT_EQ(axis.last, c.axisLast);
        EXPECT_EQ(axis.labels, c.labels);
        EXPECT_EQ(axis.step, c.step);
        // Whatever the case: the labels fall on whole days and reach the last one.
        EXPECT_EQ(axis.first.daysTo(axis.last), qint64(axis.step) * (axis.labels - 1));
        EXPECT_GE(axis.last, c.last);
        EXPECT_LE(axis.labels, std::max(2, c.maxLabels));
    }
}

} // namespace
