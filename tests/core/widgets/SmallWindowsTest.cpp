// The shared small windows: the operation log, the column dialog and the about box.
#include "Version.h"
#include "core/widgets/UnitAbout.h"
#include "core/widgets/UnitFormDesign.h"
#include "core/widgets/UnitLogWindow.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::responder;

namespace {

// add appends each text as a new line, and text returns the lines joined with "\n". BCopy copies
// all of it.
TEST(LogWindowTest, ReadOnlyLinesCopiedWholeToTheClipboard)
{
    core::TFLogWindow window;
    EXPECT_EQ(window.windowTitle(), u"Журнал операций"_s);
    EXPECT_TRUE(child<QPlainTextEdit>(&window, "MLog")->isReadOnly());
    window.add(u"== Table data optimization =="_s);
    window.add(u"+ SQL: DELETE FROM store"_s);
    EXPECT_EQ(window.text(), u"== Table data optimization ==\n+ SQL: DELETE FROM store"_s);

    // The clipboard is preset so that the copy below visibly replaces its contents.
    QApplication::clipboard()->setText(u"before"_s);
    QTest::mouseClick(child<QPushButton>(&window, "BCopy"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), window.text());

    window.clear();
    // After clear, the copy still runs and replaces the clipboard with an empty text.
    QTest::mouseClick(child<QPushButton>(&window, "BCopy"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST(LogWindowTest, CloseButtonAndEscapeCloseTheModalWindow)
{
    core::TFLogWindow window;
    // Handlers are queued and used one per modal, in order: the first showModal is closed by the
    // button, the second by Esc.
    responder().onModal(
        [](QDialog *dialog) { QTest::mouseClick(child<QPushButton>(dialog, "BClose"), Qt::LeftButton); });
    responder().onModal([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    window.showModal();
    window.showModal();
    ASSERT_EQ(responder().modals().size(), 2);
    for (const auto &modal : responder().modals()) {
        EXPECT_TRUE(modal.handled);
        // Both ways of closing give Rejected.
        EXPECT_EQ(modal.result, int(QDialog::Rejected));
        EXPECT_EQ(modal.className, u"core::TFLogWindow"_s);
    }
}

class FormDesignTest : public ::testing::Test
{
protected:
    // Each column has a title, a visibility flag and a tag. Статус carries tag 1, which the tests
    // below treat as locked.
    QList<core::GridColumn> columns{
        {u"Код"_s, true, 0}, {u"Цена|Розница"_s, false, 0}, {u"Статус"_s, true, 1}, {u"Имя"_s, true, 0}};
    core::TFFormDesign dialog;

    QListWidget *fields() const { return child<QListWidget>(&dialog, "CLBFields"); }
    void SetUp() override
    {
        // Points the dialog at the fixture's columns; an accepted dialog writes the visibility
        // back into this list.
        dialog.GridColumns = &columns;
        dialog.show();
    }
    // Sets every item's check, including the disabled one, so the tests can show that a locked
    // column ignores it.
    void setAll(Qt::CheckState state)
    {
        for (int i = 0; i < fields()->count(); ++i)
            fields()->item(i)->setCheckState(state);
    }
};

TEST_F(FormDesignTest, ListsEveryColumnWithItsStateAndLocksTaggedOnes)
{
    EXPECT_EQ(dialog.windowTitle(), u"Дизайнер таблицы"_s);
    ASSERT_EQ(fields()->count(), 4);
    EXPECT_EQ(fields()->item(1)->text(), u"Цена|Розница"_s);
    EXPECT_EQ(fields()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(fields()->item(0)->checkState(), Qt::Checked);
    // The tag-1 column is listed but disabled.
    EXPECT_FALSE(fields()->item(2)->flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_TRUE(fields()->item(3)->flags().testFlag(Qt::ItemIsEnabled));
}

// Every item is unchecked, yet the locked column keeps its visibility.
TEST_F(FormDesignTest, DoneAppliesTheChecksExceptToLockedColumns)
{
    setAll(Qt::Unchecked);
    QTest::keyClick(fields(), Qt::Key_Return); // Enter presses "Готово"
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_FALSE(columns[0].visible);
    EXPECT_FALSE(columns[1].visible);
    EXPECT_TRUE(columns[2].visible); // tag 1 keeps its visibility
    EXPECT_FALSE(columns[3].visible);
}

// Esc rejects, and every column keeps its starting visibility, including column 1, which started
// hidden.
TEST_F(FormDesignTest, CancelLeavesTheGridAsItWas)
{
    setAll(Qt::Unchecked);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_TRUE(columns[0].visible);
    EXPECT_FALSE(columns[1].visible);
    EXPECT_TRUE(columns[3].visible);
}

TEST(FormDesignHeaderTest, EditsTheHeaderSectionsOfAGrid)
{
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({u"А"_s, u"Б"_s, u"В"_s, u"Г"_s});
    QTableView grid;
    grid.setModel(&model);
    // Б is hidden before the dialog opens, so its item must start unchecked.
    grid.horizontalHeader()->setSectionHidden(1, true);
    // The user moved "Г" to the front: the dialog lists the columns as the grid
    // shows them, and each item still switches its own column.
    grid.horizontalHeader()->moveSection(3, 0);
    responder().onModal([](QDialog *dialog) {
        auto *fields = child<QListWidget>(dialog, "CLBFields");
        QStringList titles;
        for (int i = 0; i < fields->count(); ++i)
            titles.append(fields->item(i)->text());
        EXPECT_EQ(titles, (QStringList{u"Г"_s, u"А"_s, u"Б"_s, u"В"_s}));
        EXPECT_EQ(fields->item(2)->checkState(), Qt::Unchecked);
        for (int i = 0; i < fields->count(); ++i)
            fields->item(i)->setCheckState(i == 2 ? Qt::Checked : Qt::Unchecked);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    // {2} is a logical section, В. The call returns true when OK is pressed. Г (3) and А (0)
    // become hidden, Б becomes shown, and В stays shown although its item was unchecked.
    EXPECT_TRUE(core::TFFormDesign::editHeaderColumns(nullptr, grid.horizontalHeader(), {2}));
    EXPECT_TRUE(grid.horizontalHeader()->isSectionHidden(0));
    EXPECT_FALSE(grid.horizontalHeader()->isSectionHidden(1));
    EXPECT_FALSE(grid.horizontalHeader()->isSectionHidden(2)); // locked
    EXPECT_TRUE(grid.horizontalHeader()->isSectionHidden(3));
}

TEST(AboutTest, ShowsTheProgramsPictureAndNameWhereGivenElseTheOwnersIcon)
{
    QPixmap logo(48, 48);
    logo.fill(Qt::darkGreen);
    // Every field is given, so the label shows the name and the picture shows the given pixmap at
    // its own size.
    core::TFAbout named({.title = u"О программе"_s,
                         .version = u"5.4.0"_s,
                         .extraLine = u"Программа."_s,
                         .name = u"Korvex Shop"_s,
                         .picture = logo});
    EXPECT_EQ(child<QLabel>(&named, "LName")->text(), u"Korvex Shop"_s);
    EXPECT_EQ(child<QLabel>(&named, "IPicture")->pixmap().size(), QSize(48, 48));
    named.show();
    auto *notice = child<QPlainTextEdit>(&named, "MNotice");
    // Scroll bar maximums of 0 mean the notice fits in its box in both directions.
    EXPECT_EQ(notice->verticalScrollBar()->maximum(), 0) << "every line of the notice is shown";
    EXPECT_EQ(notice->horizontalScrollBar()->maximum(), 0) << "no line of the notice is cut";

    // Programs set their icon on their main window, not on the application.
    QWidget main;
    QPixmap icon(32, 32);
    icon.fill(Qt::red);
    main.setWindowIcon(QIcon(icon));
    // The fields are given in order as title, version and extra line, with no name or picture. The
    // picture then comes from the parent's window icon.
    core::TFAbout plain({u"О программе"_s, u"5.4.0"_s, u"Агент."_s}, &main);
    EXPECT_FALSE(child<QLabel>(&plain, "IPicture")->pixmap().isNull());
    plain.show();
    // The name label is hidden rather than shown empty.
    EXPECT_FALSE(child<QLabel>(&plain, "LName")->isVisible()) << "no name given, no empty line";
}

TEST(AboutTest, ShowsTheProgramsTextsAndTheBuildAndClosesOnEnterOrPictureClick)
{
    core::TFAbout about({u"О программе"_s, u"9.8.7"_s, u"Программа для проверки."_s});
    EXPECT_EQ(about.windowTitle(), u"О программе"_s);
    EXPECT_EQ(child<QLabel>(&about, "LVersion")->text(), u"9.8.7"_s);
    // Without a fourth field, the build shown is vb::kBuildNumber; agentAbout's "77" replaces it.
    EXPECT_EQ(child<QLabel>(&about, "LEdition")->text(), QString::number(vb::kBuildNumber));
    core::TFAbout agentAbout({u"О программе"_s, u"5.4.0"_s, u"Агент."_s, u"77"_s});
    EXPECT_EQ(child<QLabel>(&agentAbout, "LEdition")->text(), u"77"_s) << "a program may name its own build";
    // The notice is the extra line followed by a fixed rights line.
    EXPECT_EQ(child<QPlainTextEdit>(&about, "MNotice")->toPlainText(),
              u"Программа для проверки.\nВсе права на программу защищены законом."_s);
    about.show();
    QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_EQ(about.result(), int(QDialog::Accepted));
    EXPECT_FALSE(about.isVisible());

    // The result is reset so that the picture click has to set Accepted afresh.
    about.setResult(0);
    about.show();
    // A click on the picture accepts and hides the box, just as Return does.
    QTest::mouseClick(child<QLabel>(&about, "IPicture"), Qt::LeftButton);
    EXPECT_EQ(about.result(), int(QDialog::Accepted));
    EXPECT_FALSE(about.isVisible());
}

} // namespace
