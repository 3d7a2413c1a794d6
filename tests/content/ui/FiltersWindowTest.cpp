// The filters window and its dialog driven offscreen: a filter added through
// the characteristic picker, the dialog's rules, and the delete of the list.
#include "tests/content/ContentFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "content/ui/filters/UnitFilters.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;
using testsupport::child;

namespace {

class FiltersWindowTest : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        contenttest::ContentDbTest::SetUp();
        // Two places and two directory styles, so the stored codes show which line was picked.
        writeList(u"PlacesFilters.txt"_s, "left=Левая колонка\nright=Правая колонка\n");
        writeList(u"DirFilters.txt"_s, "standard=Стандартный\ncompact=Компактный\n");
        // Characteristics 1 "Цвет" and 2 "Размер" for the picker to offer.
        ASSERT_TRUE(dbtest::exec(db,
                                 u"INSERT INTO info (id, name, isfolder, tlevel, tindex, absindex) VALUES "
                                 u"(1, 'Цвет', 0, 0, 0, 0), (2, 'Размер', 0, 0, 0, 1)"_s));
    }
    void TearDown() override
    {
        window.reset();
        contenttest::ContentDbTest::TearDown();
    }
    void open()
    {
        // An empty host; the window's pickers go through kept, owned by mainWindow.
        window = std::make_unique<content::TFFilters>(kept, core::ListWindowHost{});
        window->setShop(shop());
        window->setLists(content::PlaceList::read(shopDir, u"PlacesFilters.txt"_s),
                         content::PlaceList::read(shopDir, u"DirFilters.txt"_s));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBFilter"); }
    // Every filter row is named "ф"; infoId ties it to a characteristic, and pos sets the grid
    // order.
    void filter(qint64 id, qint64 infoId, qint64 pos)
    {
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO filters (id, info_id, name, pos) VALUES (?, ?, 'ф', ?)"_s,
                                 {id, infoId, pos}));
    }

    // Plays the main window, whose kept windows the window's pickers use.
    QWidget mainWindow;
    // mainWindow is declared before kept, so kept's pointer refers to a constructed widget.
    platform::KeptWindows kept{&mainWindow};
    std::unique_ptr<content::TFFilters> window;
};

TEST_F(FiltersWindowTest, AFilterAddedThroughThePickerTakesTheDialogsChoices)
{
    // An existing filter at pos 1 lets the test check that the added one comes after it.
    filter(1, 2, 1);
    open();
    testsupport::responder().onModal([](QDialog *picker) {
        ASSERT_EQ(picker->objectName(), u"TFInfoSelect"_s);
        auto *tree = child<QTreeWidget>(picker, "TVInfo");
        // The picker's tree is searched item by item for "Цвет", whose info id is 1.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == u"Цвет"_s)
                tree->setCurrentItem(*it);
        QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
    });
    testsupport::responder().onModal([](QDialog *dialog) {
        // The dialog starts with the characteristic's name, no place selected and the first
        // directory style.
        EXPECT_EQ(child<QLineEdit>(dialog, "EName")->text(), u"Цвет"_s);
        EXPECT_TRUE(child<QListWidget>(dialog, "LBPlace")->selectedItems().isEmpty());
        EXPECT_EQ(child<QComboBox>(dialog, "CBDir")->currentIndex(), 0);
        auto *columns = child<QSpinBox>(dialog, "SECol");
        EXPECT_TRUE(columns->isEnabled());
        // 4 is set before the type is toggled, and the stored values_col of 4 shows that disabling
        // the box did not lose it.
        columns->setValue(4);
        // Columns count only for a table of values.
        child<QRadioButton>(dialog, "RGType1")->click();
        EXPECT_FALSE(columns->isEnabled());
        child<QRadioButton>(dialog, "RGType0")->click();
        EXPECT_TRUE(columns->isEnabled());
        auto *oneMore = child<QCheckBox>(dialog, "CBOneMore");
        oneMore->click();
        // "Первая страница" shows all values and nothing else, and locks the four boxes...
        child<QRadioButton>(dialog, "RGArea1")->click();
        EXPECT_TRUE(child<QCheckBox>(dialog, "CBAllValues")->isChecked());
        EXPECT_FALSE(oneMore->isChecked());
        EXPECT_FALSE(oneMore->isEnabled());
        // ...and "Каталог" again leaves them so, unlocked.
        child<QRadioButton>(dialog, "RGArea0")->click();
        EXPECT_TRUE(child<QCheckBox>(dialog, "CBAllValues")->isChecked());
        EXPECT_FALSE(oneMore->isChecked());
        EXPECT_TRUE(oneMore->isEnabled());
        child<QLineEdit>(dialog, "EName")->setText(u"Выберите цвет"_s);
        // Return in the name field accepts the dialog.
        QTest::keyClick(child<QLineEdit>(dialog, "EName"), Qt::Key_Return);
    });
    child<QAction>(window.get(), "AFilterAdd")->trigger();
    EXPECT_TRUE(testsupport::responder().scriptUsed()) << testsupport::responder().describe().toStdString();
    const qint64 id = value(u"SELECT MAX(id) FROM filters"_s).toLongLong();
    // Trace of the expected row: info 1 from the picker, the typed name, left and standard as the
    // first lines of the two lists, 4 columns, list type 0, then in_firstpage 0, all_values 1 and
    // one_more 0 run together as "010".
    EXPECT_EQ(
        texts(
            u"SELECT info_id || '|' || name || '|' || place_code || '|' || dir_name || '|' || values_col || "
            u"'|' || list_type || '|' || in_firstpage || all_values || one_more FROM filters WHERE id = ?"_s,
            {id}),
        QStringList{u"1|Выберите цвет|left|standard|4|0|010"_s});
    // The new filter is the last row and the current one.
    EXPECT_EQ(grid()->currentKey(), id);
    // Current row equals rowCount - 1, so the new filter is shown last.
    EXPECT_EQ(grid()->currentRow(), grid()->gridModel()->rowCount() - 1);
}

TEST_F(FiltersWindowTest, DeleteTakesTheSelectionOrElseTheCurrentRow)
{
    filter(1, 1, 1);
    filter(2, 1, 2);
    filter(3, 2, 3);
    filter(4, 2, 4);
    open();
    auto *remove = child<QAction>(window.get(), "AFilterDel");
    // With no selection, delete acts on the current row, filter 2 only.
    grid()->selection()->clearSelection();
    grid()->setCurrentKey(2);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    remove->trigger();
    // The delete asks first; with Yes the three other rows keep their pos order.
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{u"Удалить выбранные фильтры?"_s});
    EXPECT_THAT(integers(u"SELECT id FROM filters ORDER BY pos"_s), ElementsAre(1, 3, 4));

    // With a selection, the selected 1 and 4 go and the current row 3 stays.
    grid()->selectKeys({1, 4});
    grid()->setCurrentKey(3);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    remove->trigger();
    EXPECT_THAT(integers(u"SELECT id FROM filters ORDER BY pos"_s), ElementsAre(3));

    // "No" keeps the rows; an empty list asks nothing.
    remove->trigger();
    EXPECT_EQ(dbtest::rowCount(db, u"filters"_s), 1);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    remove->trigger();
    // Resetting clears the recorded messages, so the check below sees only the delete on the empty
    // grid.
    testsupport::responder().reset();
    remove->trigger();
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());
}

} // namespace
