// The news window driven offscreen: a new block's settings, the controls that
// follow the kind, and the items with their staged attachment.
#include "tests/content/ContentFixture.h"
#include "tests/content/news/NewsRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "content/ui/news/UnitNews.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/htmleditor/UnitEditor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;
using testsupport::child;

namespace {

class NewsWindowTest : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        contenttest::ContentDbTest::SetUp();
        writeList(u"PlacesNews.txt"_s, "left=Левая колонка\nright=Правая колонка\n");
        // A fresh source folder per test holds the files handed to the file dialog.
        source = testsupport::freshDir(u"attach"_s);
    }
    void TearDown() override
    {
        window.reset();
        contenttest::ContentDbTest::TearDown();
    }
    void open()
    {
        // The news window gets the shop at construction, unlike the other windows here.
        window = std::make_unique<content::TFNews>(kept, core::ListWindowHost{}, shop());
        window->setPlaces(content::PlaceList::read(shopDir, u"PlacesNews.txt"_s));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <class W> W *control(const char *name) { return child<W>(window.get(), name); }
    // Each file's content is its own name, so every source file differs.
    QString newFile(const QString &name)
    {
        const QString path = QDir(source).filePath(name);
        testsupport::writeFile(path, name.toUtf8());
        return path;
    }
    // Only copies named news_attach* in the shop's Files folder count, so the source files in the
    // attach folder are never seen.
    QStringList attachCopies()
    {
        return QDir(shopDir + u"/Files"_s).entryList({u"news_attach*"_s}, QDir::Files);
    }

    // Plays the main window, whose kept windows the window's pickers use.
    QWidget mainWindow;
    // kept holds the program's one HTML editor, which the memos' buttons reuse.
    platform::KeptWindows kept{&mainWindow};
    std::unique_ptr<content::TFNews> window;
    QString source;
};

TEST_F(NewsWindowTest, ANewBlockHasTheDefaultSettingsAndTheKindGovernsTheControls)
{
    open();
    control<QAction>("AAddSec")->trigger();
    const qint64 id = newsrows::lastBlock(db);
    // "NEWS" is not in the list: the first line is taken.
    EXPECT_EQ(newsrows::newBlockSettings(db, id), u"1left11000100''"_s);
    EXPECT_FALSE(control<QWidget>("PAll")->isVisible());
    // The settings panel is hidden until TBType is triggered.
    control<QAction>("TBType")->trigger();
    EXPECT_TRUE(control<QWidget>("PAll")->isVisible());
    EXPECT_TRUE(control<QRadioButton>("RGType0")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("CBSubscribe")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("CBHtml")->isChecked());
    EXPECT_EQ(control<QSpinBox>("SEHow")->value(), 1);

    auto *hidden = control<QCheckBox>("CBHidden");
    // A hidden block disables the place and the count.
    QTest::mouseClick(hidden, Qt::LeftButton);
    EXPECT_FALSE(control<QComboBox>("CBPlace")->isEnabled());
    EXPECT_FALSE(control<QSpinBox>("SEHow")->isEnabled());
    // Kind 2 forces the hidden box into a partial, disabled state, shows the period group and
    // disables RSS and the buyer box.
    control<QRadioButton>("RGType2")->click();
    EXPECT_EQ(hidden->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(hidden->isEnabled());
    EXPECT_TRUE(control<QGroupBox>("RGPeriod")->isVisible());
    for (const char *name : {"CBRss", "CBForBuyer"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    // Back to manual: the box as the row last had it (not set).
    control<QRadioButton>("RGType0")->click();
    EXPECT_EQ(hidden->checkState(), Qt::Unchecked);
    EXPECT_TRUE(hidden->isEnabled());
    EXPECT_FALSE(control<QGroupBox>("RGPeriod")->isVisible());
    EXPECT_TRUE(control<QComboBox>("CBPlace")->isEnabled());
    // An automatic block stores "only mailed" off.
    QTest::mouseClick(hidden, Qt::LeftButton);
    control<QRadioButton>("RGType3")->click();
    // The settings are written when the window is closed.
    QTest::mouseClick(control<QPushButton>("BClose"), Qt::LeftButton);
    EXPECT_EQ(newsrows::blockKind(db, id), u"003"_s);

    // With "NEWS" in the list (in any case) a new block takes it.
    writeList(u"PlacesNews.txt"_s, "left=Левая колонка\nnews=Новости\n");
    // open() replaces the window, destroying the previous one, and the rewritten list is read
    // afresh.
    open();
    control<QAction>("AAddSec")->trigger();
    EXPECT_EQ(newsrows::place(db, newsrows::lastBlock(db)), u"news"_s);
}

// The block's description and both texts of an item are edited in the
// program's one HTML editor, the full text too (with its own links).
TEST_F(NewsWindowTest, EveryMemoEditsInTheProgramsHtmlEditor)
{
    ASSERT_TRUE(newsrows::addBlock(db, 1, 0));
    open();
    auto &script = testsupport::responder();
    QList<QDialog *> editors;
    // Records each editor opened and rejects it, so nothing is saved.
    const auto editor = [&editors](QDialog *dialog) {
        editors.append(dialog);
        dialog->reject();
    };
    // Handlers are consumed in order: the block's description editor, then the item dialog, then
    // two editors opened from inside it.
    script.onModal(editor);
    control<QToolButton>("BBHTML")->click();
    script.onModal([](QDialog *dialog) {
        child<QToolButton>(dialog, "BHtmlMDescr")->click();
        child<QToolButton>(dialog, "BHtmlMContent")->click();
        dialog->reject();
    });
    script.onModal(editor);
    script.onModal(editor);
    control<QAction>("AAddValue")->trigger();
    ASSERT_NE(kept.existing<core::TFEditor>(), nullptr);
    // All three modals are one and the same editor kept in kept.
    EXPECT_EQ(editors, QList<QDialog *>(3, kept.existing<core::TFEditor>()));
}

TEST_F(NewsWindowTest, TheAttachmentChangesFilesOnlyWhenTheItemIsDone)
{
    ASSERT_TRUE(newsrows::addBlock(db, 1, 0));
    open();
    auto *items = control<core::DataGrid>("DBValues");
    auto &script = testsupport::responder();

    // Chosen, then cancelled: nothing is copied and the new item leaves no row.
    script.queueFileName(newFile(u"price.pdf"_s));
    script.onModal([](QDialog *dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, "BSelect"), Qt::LeftButton);
        // Only the file name is shown, not its folder.
        EXPECT_EQ(child<QLineEdit>(dialog, "EFile")->text(), u"price.pdf"_s);
        EXPECT_TRUE(child<QPushButton>(dialog, "BDelete")->isEnabled());
        QTest::mouseClick(child<QPushButton>(dialog, "BCancel"), Qt::LeftButton);
    });
    control<QAction>("AAddValue")->trigger();
    // Cancelling a new item leaves no row and copies nothing, though a file was chosen.
    EXPECT_EQ(dbtest::rowCount(db, u"news_content"_s), 0);
    EXPECT_TRUE(attachCopies().isEmpty());

    // Chosen, then done: the copy is named by the item and the extension.
    script.queueFileName(newFile(u"отчет.final.pdf"_s));
    script.onModal([](QDialog *dialog) {
        child<QLineEdit>(dialog, "EName")->setText(u"Прайс"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BSelect"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    control<QAction>("AAddValue")->trigger();
    const qint64 first = newsrows::lastItem(db);
    // The item keeps the chosen file's own name.
    EXPECT_EQ(newsrows::items(db), QStringList{u"1|Прайс|отчет.final.pdf"_s});
    // The copy is named news_attach plus the item id, taking only the text after the last dot,
    // ".pdf", from "отчет.final.pdf".
    EXPECT_THAT(attachCopies(), ElementsAre(u"news_attach%1.pdf"_s.arg(first)));
    EXPECT_EQ(items->currentKey(), first);

    // Removed, then cancelled: the copy and the row stay.
    script.onModal([](QDialog *dialog) {
        // The answer is queued inside the handler because the question is asked from within the
        // item dialog.
        testsupport::responder().expectAnswer(platform::Answer::Yes);
        QTest::mouseClick(child<QPushButton>(dialog, "BDelete"), Qt::LeftButton);
        EXPECT_EQ(child<QLineEdit>(dialog, "EFile")->text(), QString());
        QTest::mouseClick(child<QPushButton>(dialog, "BCancel"), Qt::LeftButton);
    });
    control<QAction>("AEditValue")->trigger();
    // Cancel after removing the file keeps both the stored name and the copy.
    EXPECT_EQ(newsrows::attachments(db), QStringList{u"отчет.final.pdf"_s});
    EXPECT_THAT(attachCopies(), ElementsAre(u"news_attach%1.pdf"_s.arg(first)));

    // A name without a dot gets a copy without an extension.
    script.queueFileName(newFile(u"README"_s));
    script.onModal([](QDialog *dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, "BSelect"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    control<QAction>("AAddValue")->trigger();
    const qint64 second = newsrows::lastItem(db);
    // The README copy has no extension, beside the first item's .pdf copy.
    EXPECT_THAT(attachCopies(), testing::UnorderedElementsAre(u"news_attach%1.pdf"_s.arg(first),
                                                              u"news_attach%1"_s.arg(second)));
    EXPECT_TRUE(script.scriptUsed()) << script.describe().toStdString();

    // Delete with no row selected takes the current one, after the question.
    items->selection()->clearSelection();
    items->setCurrentKey(second);
    script.expectAnswer(platform::Answer::Yes);
    control<QAction>("ADelValue")->trigger();
    // The delete asks before removing the current item.
    EXPECT_EQ(script.messageTexts().constLast(), u"Дейстивтельно удалить выбранные новости?"_s);
    EXPECT_THAT(newsrows::itemIds(db), ElementsAre(first));
    // Deleting the item removes its copy, and the first item's copy stays.
    EXPECT_THAT(attachCopies(), ElementsAre(u"news_attach%1.pdf"_s.arg(first)));
}

TEST_F(NewsWindowTest, DeletingABlockRemovesTheCopiesOfItsBranchAndLeavesTheRows)
{
    ASSERT_TRUE(newsrows::addBlock(db, 1, 0));
    // As the result shows, block 2 lies in block 1's branch and block 3 outside it.
    ASSERT_TRUE(newsrows::addBlock(db, 2, 1, 1, 1));
    ASSERT_TRUE(newsrows::addBlock(db, 3, 2));
    ASSERT_TRUE(newsrows::addOneItemToEachOfBlocks1To3(db));
    // One copy per item, each with a different extension, so each can be traced to its block.
    for (const QString &name : {u"news_attach1.pdf"_s, u"news_attach2.doc"_s, u"news_attach3.txt"_s})
        testsupport::writeFile(filePath(name), "x");
    open();
    auto *tree = control<QTreeWidget>("TVTable");
    // The first top-level node is block 1, the root of the branch to delete.
    tree->setCurrentItem(tree->topLevelItem(0));
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    control<QAction>("ADelSec")->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Внимание! Удаление раздела новостей влечет за собой и удаление его подписчиков!\n"
                          u"Удалить раздел?"_s});
    EXPECT_THAT(newsrows::blockIds(db), ElementsAre(3));
    // The three news_content rows all remain, while only the copies of the deleted branch are
    // gone.
    EXPECT_EQ(dbtest::rowCount(db, u"news_content"_s), 3);
    EXPECT_THAT(attachCopies(), ElementsAre(u"news_attach3.txt"_s));
}

} // namespace
