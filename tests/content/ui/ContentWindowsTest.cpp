// Opening the content windows: a list that cannot be read is reported and
// the window stays closed; the five actions open their windows.
#include "tests/content/ContentFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "content/ui/ContentWindows.h"
#include "platform/ui/KeptWindow.h"

#include <QDialog>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

class ContentWindowsTest : public contenttest::ContentDbTest
{
protected:
    // The responder is reset before the fixture's own setup; every list the windows read gets the
    // same single "left" line.
    void SetUp() override
    {
        testsupport::responder().reset();
        contenttest::ContentDbTest::SetUp();
        for (const char *name : {"PlacesTextBlock.txt", "DirTextBlock.txt", "PlacesFilters.txt",
                                 "DirFilters.txt", "PlacesNews.txt", "PlacesVoting.txt"})
            writeList(QString::fromLatin1(name), "left=Слева\n");
    }
    void TearDown() override
    {
        // The owner widget is destroyed before the fixture's teardown.
        owner.reset();
        contenttest::ContentDbTest::TearDown();
    }
    // Declared before kept, so it already exists when kept is constructed over it.
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    // The program's kept windows, their owner the main window.
    platform::KeptWindows &kept = *new platform::KeptWindows(owner.get());
};

TEST_F(ContentWindowsTest, AListThatCannotBeReadOpensNothing)
{
    struct Case
    {
        const char *list;
        bool (*run)(platform::KeptWindows &, const core::ListWindowHost &, const core::OpenShop &);
        const char *window;
    };
    // Each case pairs the list a window reads with the window's object name, so a failure is
    // reported per list.
    const Case cases[] = {
        {"DirTextBlock.txt", content::runTextBlocks, "TFTextBlock"},
        {"PlacesFilters.txt", content::runFilters, "TFFilters"},
        {"DirFilters.txt", content::runFilters, "TFFilters"},
        {"PlacesNews.txt", content::runNews, "TFNews"},
        {"PlacesVoting.txt", content::runVoting, "TFVoting"},
    };
    // The responder is reset per case so the one message and the modal counts belong to that case
    // alone.
    for (const Case &c : cases) {
        testsupport::responder().reset();
        const QString path = shopDir + u'/' + QString::fromLatin1(c.list);
        ASSERT_TRUE(QFile::rename(path, path + u".away"_s));
        // With the list renamed away the call returns false, reports exactly one error naming the
        // file and opens no modal window.
        EXPECT_FALSE(c.run(kept, {}, shop())) << c.list;
        ASSERT_EQ(testsupport::responder().messages().size(), 1) << c.list;
        EXPECT_EQ(testsupport::responder().messages().constFirst().kind, platform::MessageKind::Error);
        EXPECT_THAT(testsupport::responder().messages().constFirst().text.toStdString(),
                    testing::HasSubstr(c.list));
        EXPECT_TRUE(testsupport::responder().modals().isEmpty()) << c.list;
        // The list is put back before the next case, so every other case still finds its own list.
        ASSERT_TRUE(QFile::rename(path + u".away"_s, path));
        // With the list back the window opens.
        EXPECT_TRUE(c.run(kept, {}, shop())) << c.list;
        ASSERT_EQ(testsupport::responder().modals().size(), 1) << c.list;
        EXPECT_EQ(testsupport::responder().modals().constFirst().objectName, QString::fromLatin1(c.window));
    }
    // runMessenger has no list among the cases; it is only checked to open.
    EXPECT_TRUE(content::runMessenger(kept, {}, shop()));
}

// A window opens the shop tables it shows through the list-window host it
// was made over, the program's.
TEST_F(ContentWindowsTest, EveryWindowOpensItsTablesThroughTheHostItWasMadeOver)
{
    QStringList opened;
    // The host's callback keeps only the last table list it received, and opened is cleared before
    // each run.
    const core::ListWindowHost host{
        owner.get(), [&opened](const QStringList &tables) { opened = tables; }, {}};
    struct Case
    {
        bool (*run)(platform::KeptWindows &, const core::ListWindowHost &, const core::OpenShop &);
        QStringList tables;
    };
    const Case cases[] = {
        {content::runTextBlocks, {u"text_block"_s}},
        {content::runFilters, {u"info"_s, u"filters"_s}},
        {content::runNews, {u"news"_s, u"news_content"_s}},
        {content::runVoting, {u"voting"_s, u"vote_list"_s}},
        {content::runMessenger, {u"messenger"_s}},
    };
    for (const Case &c : cases) {
        opened.clear();
        // Each modal is rejected at once; run still returns true, and the tables must already have
        // been reported by then.
        testsupport::responder().onModal([](QDialog *window) { window->reject(); });
        EXPECT_TRUE(c.run(kept, host, shop()));
        EXPECT_EQ(opened, c.tables) << testsupport::responder().modals().constLast().objectName.toStdString();
    }
}

TEST_F(ContentWindowsTest, EveryOpeningStartsOnTheFirstNode)
{
    // Two top-level text blocks, so the first node and the second can be told apart by name.
    ASSERT_TRUE(dbtest::exec(db,
                             u"INSERT INTO text_block (id, name, isfolder, tlevel, tindex, absindex) VALUES "
                             u"(1, 'Первый', 0, 0, 0, 0), (2, 'Второй', 0, 0, 0, 1)"_s));
    // Handlers are consumed in order: the first opening moves to the second node before closing,
    // the second opening must show the first node again.
    testsupport::responder().onModal([](QDialog *window) {
        auto *tree = testsupport::child<QTreeWidget>(window, "TVTable");
        tree->setCurrentItem(tree->topLevelItem(1));
        window->reject();
    });
    testsupport::responder().onModal([](QDialog *window) {
        EXPECT_EQ(testsupport::child<QTreeWidget>(window, "TVTable")->currentItem()->text(0), u"Первый"_s);
        window->reject();
    });
    content::runTextBlocks(kept, {}, shop());
    content::runTextBlocks(kept, {}, shop());
    // scriptUsed confirms both handlers were consumed, that is, that the window really opened
    // twice.
    EXPECT_TRUE(testsupport::responder().scriptUsed());
}

} // namespace
