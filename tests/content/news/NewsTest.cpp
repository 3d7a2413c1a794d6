// News blocks and items: the block's controls by kind, the items' order and
// time, and the attachment copies in "Files".
#include "tests/content/ContentFixture.h"

#include "content/news/News.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QFile>
#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;

namespace {

using NewsTest = contenttest::ContentDbTest;

// Each case pairs a block kind and a ticked or clear hidden box with the expected controls: kinds
// 1 and 4 gray the box, show the period and disable RSS, for-buyer and place, while kind 0 leaves
// the box live and a tick there disables only the place.
TEST(NewsControls, AnAutomaticBlockGraysTheHiddenBoxAndStoresItOff)
{
    struct Case
    {
        int kind;
        bool hiddenSet;
        bool grayed, periodVisible, rssEnabled, placeEnabled, stored;
    };
    const Case cases[] = {
        {0, false, false, false, true, true, false},
        {0, true, false, false, true, false, true}, // placement and count kept, only disabled
        {1, true, true, true, false, false, false}, // the grayed box stores false
        {4, false, true, true, false, false, false},
    };
    for (const Case &c : cases) {
        const content::NewsControls controls = content::newsControls(c.kind, c.hiddenSet);
        EXPECT_EQ(controls.hiddenGrayed, c.grayed) << c.kind;
        EXPECT_EQ(controls.hiddenEnabled, !c.grayed) << c.kind;
        EXPECT_EQ(controls.periodVisible, c.periodVisible) << c.kind;
        EXPECT_EQ(controls.rssEnabled, c.rssEnabled) << c.kind;
        // For-buyer is expected to follow the RSS switch in every case.
        EXPECT_EQ(controls.forBuyerEnabled, c.rssEnabled) << c.kind;
        EXPECT_EQ(controls.placeEnabled, c.placeEnabled) << c.kind << c.hiddenSet;
        // A grayed box stores false even when ticked, as in the kind 1 case; for kind 0 the tick
        // is stored as given.
        EXPECT_EQ(content::storedHidden(c.kind, c.hiddenSet), c.stored) << c.kind << c.hiddenSet;
    }
}

TEST(NewsAttachName, TheExtensionRunsFromTheLastDot)
{
    // The extension runs from the last dot with its case kept, so "прайс.2024.PDF" keeps only
    // ".PDF"; a name with no dot gets no extension.
    EXPECT_EQ(content::newsAttachName(7, u"прайс.2024.PDF"_s), u"news_attach7.PDF"_s);
    EXPECT_EQ(content::newsAttachName(7, u"README"_s), u"news_attach7"_s);
    EXPECT_EQ(content::newsAttachPath(u"/shop"_s, 3, u"a.doc"_s), u"/shop/Files/news_attach3.doc"_s);
    // A stored name that would leave the folder gives no path at all.
    EXPECT_EQ(content::newsAttachPath(u"/shop"_s, 3, u"x./../../etc"_s), QString());
}

TEST_F(NewsTest, ItemsListNewestFirstToTheMinute)
{
    // Block 5, which the items below are filed under.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO news (id, name, isfolder, tlevel, tindex, absindex) VALUES (5, 'Б', 0, 0, 0, 0)"_s));
    const auto add = [&](const QString &name, const QDateTime &when) {
        // The row is created first and then filled, so the id exists before storeNewNewsItem
        // writes to it.
        const qint64 id = content::addNewsItemRow(db);
        content::storeNewNewsItem(db, id, 5, {when, name, {}, {}, {}});
        return id;
    };
    // Given with 42 seconds; the list expects "09:05" and the stored value "09:05:00", so seconds
    // are dropped on storing.
    add(u"Старая"_s, QDateTime(QDate(2024, 1, 10), QTime(9, 5, 42)));
    add(u"Новая"_s, QDateTime(QDate(2024, 3, 1), QTime(18, 30)));
    add(u"Добавлена позже, но датой раньше"_s, QDateTime(QDate(2024, 2, 1), QTime(12, 0)));
    QStringList shown;
    // The query takes the block id as its only bound value.
    QSqlQuery query = core::db::runSql(db, content::newsItemsSql(), {5});
    while (query.next())
        shown.append(query.value(u"name"_s).toString() + u" "_s + query.value(u"date_text"_s).toString());
    // Order follows the date, not insertion: the item added last sits between the other two.
    EXPECT_THAT(shown, ElementsAre(u"Новая 01.03.2024 18:30"_s, u"Добавлена позже, но датой раньше 01.02.2024 12:00"_s,
                                   u"Старая 10.01.2024 09:05"_s));
    EXPECT_THAT(texts(u"SELECT date_time FROM news_content WHERE name = 'Старая'"_s),
                ElementsAre(u"2024-01-10 09:05:00"_s));
}

TEST_F(NewsTest, TheAttachmentReachesFilesOnlyWhenTheDialogIsConfirmed)
{
    // The source name holds a space; only its extension reaches the copy's name, news_attach4.xls.
    const QString source = testsupport::freshDir(u"attach"_s) + u"/price list.xls"_s;
    testsupport::writeFile(source, "new");
    const QString old = filePath(u"news_attach4.doc"_s);
    struct Case
    {
        const char *what;
        content::AttachmentEdit edit;
        QStringList present; // copies of item 4 afterwards
    };
    const Case cases[] = {
        {"a new file replaces the old copy", {u"a.doc"_s, u"price list.xls"_s, source}, {u"news_attach4.xls"_s}},
        {"a removed attachment loses its copy", {u"a.doc"_s, {}, {}}, {}},
        {"nothing changed keeps the copy", {u"a.doc"_s, u"a.doc"_s, {}}, {u"news_attach4.doc"_s}},
        {"a new item whose chosen file was removed copies nothing", {{}, {}, {}}, {u"news_attach4.doc"_s}},
    };
    // Each case restarts with the old .doc copy present and no .xls copy, so one case's files
    // cannot carry into the next.
    for (const Case &c : cases) {
        QFile::remove(filePath(u"news_attach4.xls"_s));
        testsupport::writeFile(old, "old");
        // A new file swaps the .doc for an .xls copy, an emptied attachment removes the copy, and
        // an unchanged name or an entirely empty edit leaves the .doc as it was.
        content::commitAttachment(shopDir, 4, c.edit);
        QStringList present;
        for (const QString &name : {u"news_attach4.doc"_s, u"news_attach4.xls"_s})
            if (QFile::exists(filePath(name)))
                present.append(name);
        EXPECT_EQ(present, c.present) << c.what;
    }
    // After the last case no .xls exists; readFile is expected to give "<missing>" for an absent
    // file.
    EXPECT_EQ(testsupport::readFile(filePath(u"news_attach4.xls"_s)), QByteArray("<missing>"));

    // A copy that fails keeps the copy there was and says why.
    testsupport::writeFile(old, "old");
    // The source path does not exist, so the copy fails and commitAttachment throws.
    EXPECT_THROW(content::commitAttachment(shopDir, 4, {u"a.doc"_s, u"b.doc"_s, source + u".gone"_s}),
                 platform::Failure);
    // The failed copy leaves the old file's content as it was.
    EXPECT_EQ(testsupport::readFile(old), QByteArray("old"));
}

TEST_F(NewsTest, DeletingItemsOrBlocksRemovesTheirCopies)
{
    // Item 2's attachment has no extension, so its copy is plain news_attach2; items 3 and 4 sit
    // in blocks 11 and 12.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO news_content (id, news_id, name, attach) VALUES "
                                 u"(1, 10, 'a', 'a.pdf'), (2, 10, 'b', 'b'), (3, 11, 'c', 'c.txt'), (4, 12, 'd', 'd.txt')"_s));
    for (const QString &name : {u"news_attach1.pdf"_s, u"news_attach2"_s, u"news_attach3.txt"_s, u"news_attach4.txt"_s})
        testsupport::writeFile(filePath(name), "x");
    content::deleteNewsItems(db, shopDir, {1, 2});
    EXPECT_THAT(integers(u"SELECT id FROM news_content ORDER BY id"_s), ElementsAre(3, 4));
    EXPECT_FALSE(QFile::exists(filePath(u"news_attach1.pdf"_s)));
    EXPECT_FALSE(QFile::exists(filePath(u"news_attach2"_s)));
    // A block's items keep their rows for the cleanup; only the copies go.
    content::deleteBlockAttachments(db, shopDir, {11});
    EXPECT_THAT(integers(u"SELECT id FROM news_content ORDER BY id"_s), ElementsAre(3, 4));
    EXPECT_FALSE(QFile::exists(filePath(u"news_attach3.txt"_s)));
    EXPECT_TRUE(QFile::exists(filePath(u"news_attach4.txt"_s)));
}

} // namespace
