// The "code=caption" lists as the site content windows read and apply them.
#include "tests/content/ContentFixture.h"

#include "content/PlaceList.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

using PlaceListTest = contenttest::ContentDbTest;

TEST_F(PlaceListTest, CodesMatchIgnoringCaseAndAChoiceFallsBackToTheFirstLine)
{
    writeList(u"PlacesTextBlock.txt"_s, "\xEF\xBB\xBFleft=Слева\r\nTOP=Верх\n\nНиз=Подвал\n");
    const content::PlaceList list = content::PlaceList::read(shopDir, u"PlacesTextBlock.txt"_s);
    EXPECT_EQ(list.captions(), (QStringList{u"Слева"_s, u"Верх"_s, u"Подвал"_s}));
    struct Case
    {
        QString code;
        int index;
    };
    for (const Case &c : {Case{u"top"_s, 1}, Case{u"LEFT"_s, 0}, Case{u"нИЗ"_s, 2}, Case{u"center"_s, -1},
                          Case{QString(), -1}})
        EXPECT_EQ(list.indexOf(c.code), c.index) << c.code.toStdString();
    // A code no line has stores the first line's at the next store.
    EXPECT_EQ(list.codeToStore(list.indexOf(u"center"_s), u"center"_s), u"left"_s);
    EXPECT_EQ(list.codeToStore(2, u"left"_s), u"Низ"_s);
    EXPECT_EQ(list.indexOrFirst(u"NEWS"_s), 0);
}

TEST_F(PlaceListTest, AnEmptyListKeepsTheStoredCodeAndAMissingOneFailsWithItsName)
{
    writeList(u"PlacesNews.txt"_s, "\n\n");
    const content::PlaceList empty = content::PlaceList::read(shopDir, u"PlacesNews.txt"_s);
    EXPECT_TRUE(empty.isEmpty());
    // No line to choose: the row keeps what it held, a new row stays without a code.
    EXPECT_EQ(empty.codeToStore(-1, u"left"_s), u"left"_s);
    EXPECT_EQ(empty.codeToStore(-1, QString()), QString());
    EXPECT_EQ(empty.indexOrFirst(u"NEWS"_s), -1);
    try {
        content::PlaceList::read(shopDir, u"PlacesVoting.txt"_s);
        ADD_FAILURE() << "a missing list was read";
    } catch (const platform::Failure &failure) {
        EXPECT_THAT(failure.message().toStdString(), testing::HasSubstr("PlacesVoting.txt"));
    }
}

} // namespace
