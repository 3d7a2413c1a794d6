// The discount assignment rules window driven offscreen.
#include "tests/core/channel/QtPrinters.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/orders/ui/customers/rules/ClientRulesRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/widgets/DataGrid.h"
#include "orders/ui/customers/rules/UnitClientRules.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testsupport::child;

namespace {

// Fixture with two categories and two rules; rule 2 points at category 7, which is never added, so
// it stands for a rule whose category is lost.
class ClientRulesWindowTest : public ShopDbTest
{
protected:
    // The responder is reset first so that scripted answers and recorded messages from an earlier
    // test do not carry over. Category 2 is given pos 1 and category 1 pos 2.
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
        ASSERT_TRUE(clientrulesrows::addCategory(db, 1, u"Постоянные"_s, 2));
        ASSERT_TRUE(clientrulesrows::addCategory(db, 2, u"Оптовики"_s, 1));
        ASSERT_TRUE(clientrulesrows::addRule(db, 1, 5000, 1, 3, 0));
        ASSERT_TRUE(clientrulesrows::addRule(db, 2, 20000, 7, 5, 100));
        // The window is shown and the test waits until it is exposed, so that the key and mouse
        // clicks below reach real widgets.
        window = std::make_unique<orders::TFClientRules>(core::ListWindowHost{});
        window->setShop(core::OpenShop{.database = db});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window is destroyed and this copy of the connection cleared before the base teardown
    // runs, so neither still refers to the shop's database then.
    void TearDown() override
    {
        window.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // Answers the rule dialog: the threshold typed (null: left as shown), the category chosen by name.
    void answer(const QString &ordersSum, const QString &category = {}, QStringList *shown = nullptr)
    {
        // The handler runs later, when the window opens its modal dialog, so the arguments are
        // captured by value; the `shown` list the pointer refers to must outlive the triggering
        // call.
        testsupport::responder().onModal([=](QDialog *dialog) {
            QLineEdit *sum = child<QLineEdit>(dialog, "EOrdersSum");
            QComboBox *categories = child<QComboBox>(dialog, "DBCBDiscCat");
            // The threshold, percent and category are read before anything is typed, so they show
            // what the dialog was opened with.
            if (shown)
                *shown << sum->text() << child<QLineEdit>(dialog, "ESetProc")->text()
                       << categories->currentText();
            // A null string leaves the field as shown, while an empty one clears it; the first
            // test's empty threshold becomes a rule at 0.
            if (!ordersSum.isNull())
                sum->setText(ordersSum);
            // "X" is a marker meaning press the clear button; any other non-empty name selects
            // that combo entry, and an empty name leaves the combo alone.
            if (category == u"X"_s)
                QTest::mouseClick(child<QToolButton>(dialog, "BClearCat"), Qt::LeftButton);
            else if (!category.isEmpty())
                categories->setCurrentIndex(categories->findText(category));
            // OK is pressed after every edit, so the dialog's checks see the final values.
            QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
        });
    }
    // Each grid row becomes column 0 and column 3 joined by '|', for example "5
    // 000,00|Постоянные".
    QStringList rows()
    {
        QStringList shown;
        auto *model = grid()->gridModel();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row, 0)).toString() + u'|' +
                         model->data(model->index(row, 3)).toString();
        return shown;
    }
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBTable"); }
    QAction *action(const char *name) { return child<QAction>(window.get(), name); }

    QSqlDatabase db;
    std::unique_ptr<orders::TFClientRules> window;
};

TEST_F(ClientRulesWindowTest, TheListIsByThresholdWithLostCategoriesAndAddingGoesToTheLastRow)
{
    // Rule 2's category 7 does not exist, so its category column is empty.
    EXPECT_EQ(rows(), (QStringList{u"5 000,00|Постоянные"_s, u"20 000,00|"_s}));
    // An empty threshold is a rule at 0: listed first, the cursor on the last row.
    answer(u""_s, u"Оптовики"_s);
    action("ARulesAdd")->trigger();
    EXPECT_EQ(rows(), (QStringList{u"0,00|Оптовики"_s, u"5 000,00|Постоянные"_s, u"20 000,00|"_s}));
    // The new rule at 0 is listed first, yet the cursor is on row 2, the last row.
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_EQ(clientrulesrows::ruleCategoryForSum(db, 0).toInt(), 2);

    // A second one at 0 is refused with the window's caption; nothing is stored.
    answer(u"abc"_s);
    // The Insert key adds a rule just as ARulesAdd does; "abc" counts as 0 here, so it clashes
    // with the rule just added.
    QTest::keyClick(grid(), Qt::Key_Insert);
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages().first().text,
              u"Правило для данной суммы заказов уже определено!"_s);
    EXPECT_EQ(testsupport::responder().messages().first().caption,
              u"Правила автоназначения скидок и их категорий"_s);
    EXPECT_EQ(rowCount(db, u"client_rules"_s), 3);
}

TEST_F(ClientRulesWindowTest, EditingKeepsItsOwnThresholdAndTheDialogReturnsTheCategory)
{
    grid()->setCurrentKey(1);
    QStringList shown;
    // Null threshold: 5000 is kept. "X": the category is cleared. `shown` collects what the dialog
    // displayed.
    answer(QString(), u"X"_s, &shown);
    QTest::keyClick(grid(), Qt::Key_Return);
    // The dialog shows the threshold without the group space the grid uses ("5000,00" against "5
    // 000,00").
    EXPECT_EQ(shown, (QStringList{u"5000,00"_s, u"3,00"_s, u"Постоянные"_s}));
    EXPECT_THAT(testsupport::responder().messageTexts(), testing::IsEmpty());
    // Keeping its own threshold is no clash; the cleared category is stored as 0.
    EXPECT_EQ(clientrulesrows::ruleSumAndCategory(db, 1), u"5000.0/0"_s);
    EXPECT_EQ(grid()->currentKey(), 1);

    // Another rule's threshold is refused.
    answer(u"20000"_s);
    // 20000 belongs to rule 2, so the edit is refused and rule 1 keeps 5000.
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Правило для данной суммы заказов уже определено!"_s});
    EXPECT_EQ(clientrulesrows::ruleSum(db, 1).toDouble(), 5000.0);
}

TEST_F(ClientRulesWindowTest, DeletingTakesOnlyTheSelectedRows)
{
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    // Nothing is selected yet; the question is asked and answered Yes, but both rules remain.
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Действительно удалить выбранные правила?"_s});
    EXPECT_EQ(rowCount(db, u"client_rules"_s), 2);
    // Only rule 2 is selected; after the delete, rule 1 is left alone and the cursor falls to row
    // 0.
    grid()->selectKeys({2});
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    action("ARulesDel")->trigger();
    EXPECT_EQ(clientrulesrows::ruleIds(db), QVariantList{1});
    EXPECT_EQ(grid()->currentRow(), 0);
}

} // namespace
