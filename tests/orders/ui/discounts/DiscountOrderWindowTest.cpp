// The order-sum discounts window driven offscreen: edits are never lost
// without the user's answer.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/widgets/DataGrid.h"
#include "orders/ui/discounts/UnitDiscountOrder.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testsupport::child;

namespace {

// Each test gets a new shop with discount 1 (from 1000, 3) and discount 2 (from 10000, 7), and the
// window already shown on the first row.
class DiscountOrderWindowTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Cleared before the window opens, so no answer or message from another test is left over.
        testsupport::responder().reset();
        db = openNewShop();
        ASSERT_TRUE(exec(db, u"INSERT INTO discount_order (id, name, descr, from_sum, proc) VALUES "
                             u"(1, 'Малая', '', 1000, 3), (2, 'Большая', '', 10000, 7)"_s));
        show();
    }
    void TearDown() override
    {
        window.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    void show()
    {
        // The window is built once per test and a later show() reuses it, so widget pointers taken
        // before a close stay valid after it reopens.
        if (!window)
            window = std::make_unique<orders::TFDiscountOrder>(core::ListWindowHost{});
        window->setShop(core::OpenShop{.baseCurrencyName = u"руб."_s, .database = db});
        window->show();
        // Waits until the window is on screen, so mouse clicks reach the grid.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBTable"); }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(window.get(), name); }
    void clickRow(int row)
    {
        // Clicks the centre of the row's first cell in the grid viewport.
        const QPoint at = grid()->visualRect(grid()->model()->index(row, 0)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    void typeInto(const char *name, const QString &text)
    {
        // Typed as one key press carrying the text (QTest types ASCII only).
        edit(name)->selectAll();
        // Carries text such as Cyrillic names or "1000,004" in a single event; the selectAll above
        // makes it replace the field.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit(name), &press);
    }
    QVariant stored(const char *column, qint64 id)
    {
        // The column name is pasted into the SQL, and the id is bound as a parameter.
        return scalar(db, u"SELECT "_s + QLatin1String(column) + u" FROM discount_order WHERE id = ?"_s,
                      {id});
    }

    QSqlDatabase db;
    std::unique_ptr<orders::TFDiscountOrder> window;
};

TEST_F(DiscountOrderWindowTest, ClickingAnotherRowAsksAboutTheEdits)
{
    EXPECT_EQ(edit("EName")->text(), u"Малая"_s);
    EXPECT_FALSE(child<QAction>(window.get(), "ASave")->isEnabled());

    // No drops the edits and shows the clicked row.
    typeInto("EProc", u"4"_s);
    EXPECT_TRUE(child<QAction>(window.get(), "ASave")->isEnabled());
    testsupport::responder().expectAnswer(platform::Answer::No);
    // Answered No, the question leaves discount 1 still storing 3 and shows row 2.
    clickRow(1);
    EXPECT_EQ(testsupport::responder().messages().last().text,
              u"Сохранить измения в текущих параметрах скидки?"_s);
    EXPECT_EQ(edit("EName")->text(), u"Большая"_s);
    EXPECT_EQ(stored("proc", 1).toDouble(), 3.0);

    // Yes stores them; the edited row stays current and shown.
    typeInto("EName", u"Оптовая"_s);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    // Answered Yes, the edit is stored on row 2, the row that was edited, even though row 0 was
    // clicked, and row 2 stays current.
    clickRow(0);
    EXPECT_EQ(stored("name", 2), u"Оптовая"_s);
    EXPECT_EQ(grid()->currentKey(), 2);
    EXPECT_EQ(edit("EName")->text(), u"Оптовая"_s);
    EXPECT_FALSE(child<QAction>(window.get(), "ASave")->isEnabled());

    // A refused save keeps the edited row shown and modified.
    typeInto("EFromSum", u"1000,004"_s);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    clickRow(0);
    EXPECT_EQ(testsupport::responder().messages().last().text,
              u"Скидка действующая при такой сумме заказа уже есть!"_s);
    EXPECT_EQ(grid()->currentKey(), 2);
    EXPECT_EQ(edit("EFromSum")->text(), u"1000,004"_s);
    EXPECT_TRUE(child<QAction>(window.get(), "ASave")->isEnabled());
    EXPECT_EQ(stored("from_sum", 2).toDouble(), 10000.0);
}

TEST_F(DiscountOrderWindowTest, DeleteAnsweredNoAndARefusedSaveAtClosingLoseNothing)
{
    // ADel answered No keeps the unsaved -5 and leaves the save action on.
    typeInto("EFromSum", u"-5"_s);
    testsupport::responder().expectAnswer(platform::Answer::No);
    child<QAction>(window.get(), "ADel")->trigger();
    EXPECT_TRUE(child<QAction>(window.get(), "ASave")->isEnabled());
    EXPECT_EQ(edit("EFromSum")->text(), u"-5"_s);

    // Closing asks; the save is refused, so the window stays open with the edits.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    // The close asks about the edits. Yes tries the save, the negative sum is refused, and the
    // window stays visible.
    window->reject();
    EXPECT_EQ(testsupport::responder().messages().last().text,
              u"Сумма заказа не может быть отрицательной!"_s);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(edit("EFromSum")->text(), u"-5"_s);

    // Answered No at closing, the edits are dropped and the window closes.
    testsupport::responder().expectAnswer(platform::Answer::No);
    // Answered No, the close drops the -5 and the window shuts, with discount 1 still at 1000.
    window->reject();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored("from_sum", 1).toDouble(), 1000.0);
}

TEST_F(DiscountOrderWindowTest, TheDiscountSystemIsStoredAtClosingAndSetsTheCaptions)
{
    // The box starts checked. Unchecking it changes the header of grid column 1 at once, and
    // closing stores "False" under main_disc_type, which show() reads back into the box and the
    // label.
    auto *type = child<QCheckBox>(window.get(), "CBDiscountType");
    EXPECT_TRUE(type->isChecked());
    EXPECT_EQ(child<QLabel>(window.get(), "LFromSum")->text(),
              u"Cумма всех заказов + сумма текущего заказа от "_s);
    type->click();
    EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal).toString(), u"Cумма текущего заказа от "_s);
    window->reject();
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_disc_type'"_s),
              u"False"_s);
    show();
    EXPECT_FALSE(type->isChecked());
    EXPECT_EQ(child<QLabel>(window.get(), "LFromSum")->text(), u"Cумма текущего заказа от "_s);
}

TEST_F(DiscountOrderWindowTest, AfterTheLastRowIsDeletedSaveAddsARow)
{
    // All rows are selected and deleted with Yes. The name is then blank and the sum reads "0,00",
    // with both Save and Delete off.
    grid()->selection()->selectAll();
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(window.get(), "ADel")->trigger();
    EXPECT_EQ(rowCount(db, u"discount_order"_s), 0);
    EXPECT_EQ(edit("EName")->text(), QString());
    EXPECT_EQ(edit("EFromSum")->text(), u"0,00"_s);
    EXPECT_FALSE(child<QAction>(window.get(), "ASave")->isEnabled());
    EXPECT_FALSE(child<QAction>(window.get(), "ADel")->isEnabled());
    typeInto("EName", u"Всем"_s);
    // Typing a name is enough for ASave to add a row "Всем" with sum 0, which becomes the one
    // selected row.
    child<QAction>(window.get(), "ASave")->trigger();
    EXPECT_EQ(column(db, u"SELECT name || '/' || from_sum FROM discount_order"_s),
              QVariantList{u"Всем/0.0"_s});
    EXPECT_EQ(grid()->selectedKeys().size(), 1);
}

} // namespace
