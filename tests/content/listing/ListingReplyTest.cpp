// Listing replies loaded into a shop table: the section found by name, the
// counts read, the three modes, and a reply that cannot be loaded leaving the
// table as it was.
#include "tests/content/ContentFixture.h"

#include "content/listing/ListingReply.h"
#include "core/shopdb/ShopTables.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using content::listing::LoadMode;

namespace {

// Fixture on the content test database whose partner_account table starts every test holding
// exactly ids 1 and 2, so each case can compare what a load left behind against that pair.
class ListingReply : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        ContentDbTest::SetUp();
        // Clears whatever the base setup left in the table, so the two inserted rows are the only
        // ones held.
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM partner_account"_s));
        // Rows already held: ids 1 and 2.
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO partner_account (id, partner_id, suma) VALUES (1, 5, 10), (2, 5, 20)"_s));
    }
    // Loads an answer into the partner_account shop table from the section named LOG; the mode
    // decides whether held rows are replaced, kept and appended to, or only joined by ids not yet
    // present.
    content::listing::ListingLoad load(const QByteArray &answer, LoadMode mode)
    {
        return content::listing::loadListingReply(answer, u"LOG", db, *core::db::findShopTable(u"partner_account"),
                                                  mode);
    }
    // Sorted ascending, so comparisons do not depend on the order the loader inserted rows.
    QList<qint64> ids() { return integers(u"SELECT id FROM partner_account ORDER BY id"_s); }
};

// Puts an INFO element before LOG, so the loader must find its section by name, not by position;
// counts are spliced raw into the LOG tag, e.g. " total=\"1200\"" yields <LOG total="1200">.
QByteArray reply(const QByteArray &rows, const QByteArray &counts = {})
{
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?><RESULT><INFO/><LOG" + counts + ">" + rows +
           "</LOG></RESULT>";
}

TEST_F(ListingReply, ModesReplaceAppendOrAddOnlyWhatIsNew)
{
    struct Case
    {
        LoadMode mode;
        QByteArray rows;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {LoadMode::Replace, "<R id=\"7\" suma=\"1.50\"/><R id=\"8\"/>", {7, 8}},
        {LoadMode::Append, "<R id=\"3\"/>", {1, 2, 3}},
        // An overlapping reply (2 held, 4 twice) adds 3 and 4 once.
        {LoadMode::AppendNew, "<R id=\"2\"/><R id=\"3\"/><R id=\"4\"/><R id=\"4\"/>", {1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        // Each case starts from ids 1 and 2 again: Replace removed them, and INSERT OR IGNORE
        // restores them without clashing where they survived.
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM partner_account WHERE id > 2"_s));
        ASSERT_TRUE(dbtest::exec(db, u"INSERT OR IGNORE INTO partner_account (id) VALUES (1), (2)"_s));
        load(reply(c.rows), c.mode);
        EXPECT_EQ(ids(), c.expected) << int(c.mode);
        if (c.mode == LoadMode::Replace) {
            // Replace carries column values too: the reply's "1.50" reads back as 1.5.
            EXPECT_EQ(value(u"SELECT suma FROM partner_account WHERE id = 7"_s).toDouble(), 1.5);
        }
    }
}

TEST_F(ListingReply, CountsAreReadAndACutIsSeen)
{
    const auto counts = load(reply("<R id=\"9\"/>", " total=\"1200\" transfer=\"1000\""), LoadMode::Append).counts;
    // A total of 1200 against 1000 transferred means fewer rows came than exist, which counts as a
    // cut.
    EXPECT_TRUE(counts.cut());
    EXPECT_EQ(*counts.total, 1200);
    // Missing counts are no cut and no failure.
    EXPECT_FALSE(load(reply("<R id=\"10\"/>"), LoadMode::Append).counts.cut());
    // A zero total with no rows is also no cut.
    EXPECT_FALSE(load(reply("", " total=\"0\""), LoadMode::Append).counts.cut());
}

TEST_F(ListingReply, AReplyThatCannotBeLoadedKeepsTheOldRowsAndSaysWhy)
{
    struct Case
    {
        QByteArray answer;
        LoadMode mode;
        const char16_t *reason;
    };
    // Four failures: text that is not XML, XML without a LOG section, a Replace repeating id 5,
    // and an Append whose id 1 clashes with a held row; the last two must report that the previous
    // data were kept.
    const Case cases[] = {
        {"<html>Fatal error", LoadMode::Replace, u"XML"},
        {"<RESULT><PARTNERS/></RESULT>", LoadMode::Replace, u"LOG"},
        // A repeated key: the replace rolls back, the old rows stay.
        {reply("<R id=\"5\"/><R id=\"5\"/>"), LoadMode::Replace, u"прежние данные сохранены"},
        {reply("<R id=\"6\"/><R id=\"1\"/>"), LoadMode::Append, u"прежние данные сохранены"},
    };
    for (const Case &c : cases) {
        try {
            load(c.answer, c.mode);
            // Reached only when the load did not throw, i.e. it accepted a reply it should have
            // refused.
            ADD_FAILURE() << c.answer.toStdString() << " loaded";
        } catch (const platform::Failure &failure) {
            EXPECT_TRUE(failure.message().contains(QString::fromUtf16(c.reason))) << failure.message().toStdString();
        }
        // Whatever failed, ids 1 and 2 must be all that remain, so neither mode leaves part of a
        // reply behind.
        EXPECT_EQ(ids(), (QList<qint64>{1, 2})) << c.answer.toStdString();
    }
}

} // namespace
