// Feedback topics: new ones go last, texts are kept as typed (cut to their columns).
#include "tests/content/ContentFixture.h"

#include "content/feedback/Feedback.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;

namespace {

using FeedbackTest = contenttest::ContentDbTest;

TEST_F(FeedbackTest, TopicsGoLastAndKeepWhatWasTyped)
{
    const qint64 a = content::addFeedbackTopic(db, {u"Заказ"_s, u"shop@example.ru"_s, u"Windows-1251"_s});
    // Nothing is checked for form or emptiness; a typed charset is kept up to 20 characters.
    const qint64 b = content::addFeedbackTopic(db, {QString(), QString(), u"ISO-8859-5-and-some-more"_s});
    EXPECT_THAT(integers(u"SELECT id FROM messenger ORDER BY pos"_s), ElementsAre(a, b));
    EXPECT_EQ(content::readFeedbackTopic(db, b),
              (content::FeedbackTopic{QString(), QString(), u"ISO-8859-5-and-some-more"_s.left(20)}));
    content::writeFeedbackTopic(db, a, {u"Доставка"_s, u"d@example.ru"_s, u"KOI8-R"_s});
    EXPECT_EQ(content::readFeedbackTopic(db, a), (content::FeedbackTopic{u"Доставка"_s, u"d@example.ru"_s, u"KOI8-R"_s}));
    content::deleteFeedbackTopics(db, {a, b});
    EXPECT_EQ(dbtest::rowCount(db, u"messenger"_s), 0);
}

} // namespace
