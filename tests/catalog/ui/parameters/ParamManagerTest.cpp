// The parameters manager driven offscreen over a small shop.
#include "tests/catalog/CatalogRows.h"
#include "tests/catalog/parameters/ParamRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/parameters/UnitParamManager.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/UnitCalc.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

// Lets gtest print QString values in failure messages as quoted UTF-8 text; without it a failed
// EXPECT_EQ on two QStrings would not show their text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using catalog::TFParamManager;
using catalog::TFParamValue;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Each test gets a new shop database holding the clothes parameter tree, and a manager only once
// show() is called, so tests can set up rows first.
class ParamManagerTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Scripts queued for modal dialogs by an earlier test are dropped, so they cannot answer
        // this test's dialogs.
        testsupport::responder().reset();
        shop = newShop();
        db = open(shop);
        // The tests below rely on this tree: parameter 2 shows the values M and S (keys 10 and
        // 11), and parameter 3 shows Коробка.
        ASSERT_TRUE(paramrows::addClothesTree(db));
        ASSERT_TRUE(catalogrows::raiseCounters(db, {u"param_value_pos"_s}, 20));
    }
    void TearDown() override
    {
        // The manager goes first, while the database handle and kept windows it was made with
        // still exist.
        manager.reset();
        // A calculator opened through the manager is held in kept, which outlives the manager; it
        // is deleted here so it does not carry over to the next test.
        delete kept.existing<core::TFCalc>();
        // The connection handle is released before the base teardown runs.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Builds a new manager on the test shop, sets the parameter and value to show, then shows it;
    // valueId 0 leaves no value chosen.
    void show(qint64 paramId, qint64 valueId = 0)
    {
        manager = std::make_unique<TFParamManager>(kept, core::ListWindowHost{},
                                                   core::OpenShop{.folder = shop, .database = db});
        // Both ids are set before show() so the first display already uses them.
        manager->setCurrentId(paramId);
        manager->CurrentValueId = valueId;
        manager->show();
        // A fatal assertion inside a void helper only leaves the helper, so a window that never
        // appears shows up as this failure and the test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }

    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(manager.get(), "TVTree"); }
    // Walks every tree item and makes the one with this id current; an unknown id changes nothing.
    // Changing the current item is what makes the manager save the parameter it leaves and load
    // the new one.
    void select(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }

    // Reads the name column of the values grid row by row, so ElementsAre checks the order as well
    // as the names.
    QStringList shown() const
    {
        QStringList names;
        const auto *model = child<core::DataGrid>(manager.get(), "DBValues")->gridModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->value(row, u"name"_s).toString());
        return names;
    }

    QSqlDatabase db;
    QString shop;
    // The program's kept windows the manager is made with (the calculator).
    platform::KeptWindows kept{nullptr};
    // Null until show() is called.
    std::unique_ptr<TFParamManager> manager;
};

} // namespace

TEST_F(ParamManagerTest, ShowsTheParameterSettingsAndWritesThemBackOnLeaving)
{
    // Parameter 3 with value 12: the list radio is on, the position group is hidden and the kind
    // box sits at index 3.
    show(3, 12);
    EXPECT_EQ(manager->windowTitle(), u"Менеджер параметров"_s);
    EXPECT_TRUE(child<QRadioButton>(manager->panel(), "RBList")->isChecked());
    EXPECT_FALSE(child<QGroupBox>(manager->panel(), "GBPos")->isVisible());
    EXPECT_EQ(child<QComboBox>(manager->panel(), "CBPhisType")->currentIndex(), 3);
    EXPECT_THAT(shown(), ElementsAre(u"Коробка"_s));
    // The chosen value id is kept as given.
    EXPECT_EQ(manager->CurrentValueId, 12);

    // On parameter 2 the position group is shown with its column number 2 from the table.
    select(2);
    EXPECT_TRUE(child<QGroupBox>(manager->panel(), "GBPos")->isVisible());
    EXPECT_EQ(child<QLineEdit>(manager->panel(), "EColNum")->text(), u"2"_s);
    // A column number that is not a number is written back as 0, while the width 640 is kept,
    // giving "0 640".
    child<QLineEdit>(manager->panel(), "EColNum")->setText(u"abc"_s);
    child<QLineEdit>(manager->panel(), "EW")->setText(u"640"_s);
    // Leaving for parameter 1 both hides the panel and writes parameter 2's edits to the table.
    select(1);
    EXPECT_FALSE(manager->panel()->isVisible());
    EXPECT_EQ(paramrows::columnAndWidth(db, 2), u"0 640"_s);
}

// A value added through the editor keeps the amounts typed, and one whose editor is cancelled
// writes no row.
TEST_F(ParamManagerTest, AddedValueKeepsItsAmountsAndACancelledOneLeavesNoRow)
{
    show(2);
    // The script runs when the next modal dialog opens; AddValueExecute blocks until that dialog
    // closes.
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *editor = qobject_cast<TFParamValue *>(dialog);
        ASSERT_NE(editor, nullptr);
        // A new value's percent starts at "0,00", with a comma as the decimal sign.
        EXPECT_EQ(child<QLineEdit>(editor, "EProc")->text(), u"0,00"_s);
        child<QLineEdit>(editor, "EName")->setText(u"XL"_s);
        // "2,5" is stored as 2.5, and the non-numeric sum "abc" as 0.0.
        child<QLineEdit>(editor, "EProc")->setText(u"2,5"_s);
        child<QLineEdit>(editor, "ESuma")->setText(u"abc"_s);
        child<QPushButton>(editor, "BOk")->click();
    });
    manager->AddValueExecute();
    EXPECT_THAT(shown(), ElementsAre(u"M"_s, u"S"_s, u"XL"_s));
    // The added value is appended after M and S and made the current row, index 2.
    EXPECT_EQ(child<core::DataGrid>(manager.get(), "DBValues")->currentRow(), 2);
    EXPECT_EQ(paramrows::amounts(db, u"XL"_s), u"2.5 0.0"_s);

    const int before = paramrows::valueCount(db);
    // Rejecting the editor must leave the number of value rows as it was before.
    testsupport::responder().onModal([](QDialog *dialog) { dialog->reject(); });
    manager->AddValueExecute();
    EXPECT_EQ(paramrows::valueCount(db), before);
}

// The "=" beside an amount runs the program's calculator, the one kept in the
// registry the manager was made with, and its text replaces the amount.
TEST_F(ParamManagerTest, TheAmountsCalculatorIsTheProgramsAndItsTextReplacesTheAmount)
{
    show(2);
    // Two scripts are queued in order: the first answers the value editor, the second the
    // calculator that opens while the editor is still modal.
    testsupport::responder().onModal([this](QDialog *dialog) {
        auto *editor = qobject_cast<TFParamValue *>(dialog);
        ASSERT_NE(editor, nullptr);
        child<QLineEdit>(editor, "EName")->setText(u"XL"_s);
        QToolButton *procCalc = nullptr;
        // The first "=" button in findChildren order is taken; its result lands in EProc, which is
        // the field checked after the click.
        for (QToolButton *button : editor->findChildren<QToolButton *>())
            if (button->text() == u"="_s && !procCalc)
                procCalc = button;
        ASSERT_NE(procCalc, nullptr);
        // The click runs the calculator modally, which the second script answers before this line
        // returns.
        procCalc->click();
        EXPECT_EQ(child<QLineEdit>(editor, "EProc")->text(), u"12"_s);
        child<QPushButton>(editor, "BOk")->click();
    });
    testsupport::responder().onModal([this](QDialog *dialog) {
        // The dialog shown must be the same calculator that kept holds, not a new one.
        EXPECT_EQ(dialog, kept.existing<core::TFCalc>());
        QTest::keyClick(dialog, Qt::Key_1);
        QTest::keyClick(dialog, Qt::Key_2);
        // Typing 1 then 2 and double-clicking the display PTablo ends the calculator with the text
        // "12".
        QTest::mouseDClick(child<QLabel>(dialog, "PTablo"), Qt::LeftButton);
    });
    manager->AddValueExecute();
    // Confirms that both queued scripts were used.
    EXPECT_TRUE(testsupport::responder().scriptUsed());
    // The "12" taken from the calculator is stored as 12.0, and the untouched sum stays 0.0.
    EXPECT_EQ(paramrows::amounts(db, u"XL"_s), u"12.0 0.0"_s);
}

TEST_F(ParamManagerTest, EnterInTheValueDescriptionPressesOkAndAddsNoLineBreak)
{
    show(2);
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *editor = qobject_cast<TFParamValue *>(dialog);
        ASSERT_NE(editor, nullptr);
        child<QLineEdit>(editor, "EName")->setText(u"XL"_s);
        auto *descr = child<QPlainTextEdit>(editor, "MDescr");
        descr->setPlainText(u"Большой"_s);
        descr->moveCursor(QTextCursor::End);
        // Return in the description box closes the editor as accepted, and "Большой" keeps no
        // trailing line break.
        QTest::keyClick(descr, Qt::Key_Return);
        EXPECT_EQ(descr->toPlainText(), u"Большой"_s);
        EXPECT_EQ(editor->result(), int(QDialog::Accepted));
    });
    manager->AddValueExecute();
    EXPECT_THAT(shown(), ElementsAre(u"M"_s, u"S"_s, u"XL"_s));
}

TEST_F(ParamManagerTest, CopiedValuesPasteIntoAnyParameterAndTheBufferStays)
{
    show(2);
    // Values 10 and 11 of parameter 2 are selected and copied.
    child<core::DataGrid>(manager.get(), "DBValues")->selectKeys({10, 11});
    manager->CopyValuesExecute();
    // Paste is offered at once, even though the parameter shown is still the one copied from.
    EXPECT_TRUE(child<QAction>(manager.get(), "PasteValues")->isEnabled()); // also into the same parameter
    select(3);
    manager->PasteValuesExecute();
    // The pasted values follow the parameter's own value Коробка.
    EXPECT_THAT(shown(), ElementsAre(u"Коробка"_s, u"M"_s, u"S"_s));
    // Pasting leaves both values in the buffer, so they can be pasted again.
    EXPECT_EQ(manager->Buffer.count(), 2);
    EXPECT_TRUE(child<QAction>(manager.get(), "PasteValues")->isEnabled());
}

TEST_F(ParamManagerTest, SortsByAmountsAndEscClearsTheSelectionBeforeClosing)
{
    // Value 10 gets percent 3, so a sort by amounts ascending puts S before M.
    ASSERT_TRUE(paramrows::setPercent(db, 10, 3));
    show(2);
    manager->sortValues(catalog::ParamSort::AmountsAscending);
    EXPECT_THAT(shown(), ElementsAre(u"S"_s, u"M"_s));

    child<core::DataGrid>(manager.get(), "DBValues")->setFocus();
    child<core::DataGrid>(manager.get(), "DBValues")->selectKeys({10});
    // The first Esc only clears the grid selection and the window stays open; the second one
    // closes it.
    QTest::keyClick(child<core::DataGrid>(manager.get(), "DBValues"), Qt::Key_Escape);
    EXPECT_TRUE(manager->isVisible());
    QTest::keyClick(child<core::DataGrid>(manager.get(), "DBValues"), Qt::Key_Escape);
    EXPECT_FALSE(manager->isVisible());
}

// The goods card reads the parameter and value chosen after the window closed.
TEST_F(ParamManagerTest, TheChosenValueIsReadAfterClosing)
{
    show(2);
    // setCurrentKey reports whether key 11 was found in the grid.
    ASSERT_TRUE(child<core::DataGrid>(manager.get(), "DBValues")->setCurrentKey(11));
    // Closing hides the window but keeps the object, whose parameter and value ids the caller
    // reads afterwards.
    child<QPushButton>(manager.get(), "BClose")->click();
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(manager->currentId(), 2);
    EXPECT_EQ(manager->CurrentValueId, 11);
}
