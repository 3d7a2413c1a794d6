// The text blocks window driven offscreen: a new node's row, the details
// stored on every change and on closing, and the lists' code rule.
#include "tests/content/ContentFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "content/ui/textblocks/UnitTextBlock.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

class TextBlockWindowTest : public contenttest::ContentDbTest
{
protected:
    // Resets the shared responder before the base setup, so messages and scripted answers left by
    // an earlier test do not reach this one.
    void SetUp() override
    {
        testsupport::responder().reset();
        contenttest::ContentDbTest::SetUp();
        // The first line of each list is what a new node gets: the test below expects place "left"
        // and direction "standard" on a fresh folder.
        writeList(u"PlacesTextBlock.txt"_s, "left=Слева\nright=Справа\n");
        writeList(u"DirTextBlock.txt"_s, "standard=Стандартный\nframe=В рамке\n");
    }
    void TearDown() override
    {
        // The window is released first, while the fixture's database is still there.
        window.reset();
        contenttest::ContentDbTest::TearDown();
    }
    void open()
    {
        // Each call replaces the previous window and reads both lists from the files again, so a
        // list rewritten between two calls is what the next window sees.
        window = std::make_unique<content::TFTextBlock>(kept, core::ListWindowHost{}, shop());
        window->setLists(content::PlaceList::read(shopDir, u"PlacesTextBlock.txt"_s),
                         content::PlaceList::read(shopDir, u"DirTextBlock.txt"_s));
        window->show();
        // A failed ASSERT here only leaves open(); the calling test goes on unless it checks for a
        // fatal failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QAction *action(const char *name) { return child<QAction>(window.get(), name); }
    QTreeWidget *tree() { return child<QTreeWidget>(window.get(), "TVTable"); }
    void close() { QTest::mouseClick(child<QPushButton>(window.get(), "BClose"), Qt::LeftButton); }
    // Reads ten columns of one text_block row. A missing row is reported with a non-fatal EXPECT,
    // and every value then comes back as an invalid QVariant.
    QVariantMap row(qint64 id)
    {
        QVariantMap values;
        QSqlQuery query(db);
        query.prepare(u"SELECT * FROM text_block WHERE id = ?"_s);
        query.addBindValue(id);
        EXPECT_TRUE(query.exec() && query.next());
        for (const QString &c :
             {u"name"_s, u"isfolder"_s, u"content"_s, u"in_firstpage"_s, u"in_catalog"_s, u"in_preview"_s,
              u"in_techpage"_s, u"place_code"_s, u"dir_name"_s, u"tindex"_s})
            values.insert(c, query.value(c));
        return values;
    }

    // Plays the main window, whose kept windows the window's pickers use.
    QWidget mainWindow;
    // Declared after mainWindow and before window, so it is built after the main window and
    // destroyed after the text blocks window.
    platform::KeptWindows kept{&mainWindow};
    std::unique_ptr<content::TFTextBlock> window;
};

TEST_F(TextBlockWindowTest, AnEmptyTableAddsAFolderWhoseRowIsCompleteAtOnce)
{
    open();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(child<QWidget>(window.get(), "PValues")->isVisible());
    // With no rows nothing is current, so deleting, moving and switching the type stay disabled.
    for (const char *name : {"ADelSec", "AUpSec", "ADownSec", "TBType"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;

    action("AAddSec")->trigger();
    EXPECT_EQ(tree()->topLevelItemCount(), 1) << "one press adds one node";
    // The table was empty before the press, so the highest id is the new folder's id.
    const qint64 id = value(u"SELECT MAX(id) FROM text_block"_s).toLongLong();
    ASSERT_GT(id, 0);
    const QVariantMap stored = row(id);
    // The default name carries the id: with id 1 the name is "Новый раздел 1".
    EXPECT_EQ(stored.value(u"name"_s).toString(), u"Новый раздел %1"_s.arg(id));
    EXPECT_EQ(stored.value(u"tindex"_s).toInt(), 0);
    EXPECT_EQ(stored.value(u"isfolder"_s).toInt(), 1);
    EXPECT_EQ(stored.value(u"dir_name"_s).toString(), u"standard"_s);
    EXPECT_EQ(stored.value(u"place_code"_s).toString(), u"left"_s);
    // The content is stored as an empty string, never NULL. The next line tells the two apart, and
    // the flags below are checked the same way.
    EXPECT_EQ(stored.value(u"content"_s).toString(), QString());
    EXPECT_FALSE(stored.value(u"content"_s).isNull());
    for (const char *flag : {"in_firstpage", "in_catalog", "in_preview", "in_techpage"}) {
        EXPECT_FALSE(stored.value(QString::fromLatin1(flag)).isNull()) << flag;
        EXPECT_EQ(stored.value(QString::fromLatin1(flag)).toInt(), 0) << flag;
    }
    // A folder: the details stay hidden until the toggle makes it a block.
    EXPECT_FALSE(child<QWidget>(window.get(), "PValues")->isVisible());
    // Switching the type shows the details panel at once, before anything is stored.
    action("TBType")->trigger();
    EXPECT_TRUE(child<QWidget>(window.get(), "PValues")->isVisible());
    // Toggled and closed at once: the row is a block.
    close();
    EXPECT_EQ(row(id).value(u"isfolder"_s).toInt(), 0);
}

TEST_F(TextBlockWindowTest, RenamesAndEditedTextSurviveMovesAndClosing)
{
    // Ordered by absindex, "Второй" (id 2) is the second top-level item.
    ASSERT_TRUE(dbtest::exec(
        db, u"INSERT INTO text_block (id, name, isfolder, tlevel, tindex, absindex, content) VALUES "
            u"(1, 'Первый', 0, 0, 0, 0, 'a'), (2, 'Второй', 0, 0, 0, 1, 'b')"_s));
    open();
    tree()->setCurrentItem(tree()->topLevelItem(1));
    auto *memo = child<QPlainTextEdit>(window.get(), "MContent");
    EXPECT_EQ(memo->toPlainText(), u"b"_s);
    memo->setPlainText(u"<p>новый текст</p>"_s);
    QTest::mouseClick(child<QCheckBox>(window.get(), "CBCatalog"), Qt::LeftButton);
    // Moving the node up stores the current node's edits first. The memo text and the catalogue
    // box reach row 2, and "Второй" becomes the first item.
    action("AUpSec")->trigger();
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), u"Второй"_s);
    EXPECT_EQ(row(2).value(u"content"_s).toString(), u"<p>новый текст</p>"_s);
    EXPECT_EQ(row(2).value(u"in_catalog"_s).toInt(), 1);
    EXPECT_EQ(memo->toPlainText(), u"<p>новый текст</p>"_s);

    // A rename is stored at once, and kept when the window closes right after.
    tree()->topLevelItem(0)->setText(0, u"Переименован"_s);
    // Editing the item's text writes the name straight away, with no close or move in between.
    EXPECT_EQ(row(2).value(u"name"_s).toString(), u"Переименован"_s);
    close();
    EXPECT_EQ(row(2).value(u"name"_s).toString(), u"Переименован"_s);
}

TEST_F(TextBlockWindowTest, CodesFollowTheListsRule)
{
    // Neither stored code matches a list line exactly. "FRAME" differs from "frame" only in case,
    // and "gone" matches no line.
    ASSERT_TRUE(
        dbtest::exec(db, u"INSERT INTO text_block (id, name, isfolder, tlevel, tindex, absindex, place_code, "
                         u"dir_name) VALUES (1, 'Блок', 0, 0, 0, 0, 'gone', 'FRAME')"_s));
    open();
    // "FRAME" is "frame" ignoring case; "gone" is in no line.
    EXPECT_EQ(child<QComboBox>(window.get(), "CBDir")->currentIndex(), 1);
    EXPECT_TRUE(child<QListWidget>(window.get(), "LBPlace")->selectedItems().isEmpty());
    close();
    // On close the unmatched place falls back to the first line's code, "left". The direction is
    // stored as the list spells it, "frame".
    EXPECT_EQ(row(1).value(u"place_code"_s).toString(), u"left"_s);
    EXPECT_EQ(row(1).value(u"dir_name"_s).toString(), u"frame"_s);

    // An empty list offers no line to choose: the block keeps its placement.
    writeList(u"PlacesTextBlock.txt"_s, "");
    open();
    close();
    // With no place line to pick, the stored "left" stays as it was.
    EXPECT_EQ(row(1).value(u"place_code"_s).toString(), u"left"_s);
    EXPECT_EQ(row(1).value(u"dir_name"_s).toString(), u"frame"_s);
}

} // namespace
