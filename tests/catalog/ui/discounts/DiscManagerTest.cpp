// The discount manager and the buyer categories driven offscreen.
#include "tests/catalog/CatalogRows.h"
#include "tests/catalog/currencies/CurrencyRows.h"
#include "tests/catalog/discounts/DiscountRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/core/widgets/ObjectNames.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/discounts/UnitCategory.h"
#include "catalog/ui/discounts/UnitDiscManager.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::TFCategory;
using catalog::TFCategoryName;
using catalog::TFDiscManager;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Each test starts from a new shop with wholesale discounts, the dealer and VIP categories, no
// currencies and the category_pos counter raised with 100. A manager window exists only after
// show().
class DiscManagerTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Clears whatever the shared scripted responder recorded or was told to answer in an
        // earlier test.
        testsupport::responder().reset();
        db = openNewShop();
        ASSERT_TRUE(discountrows::addWholesaleDiscounts(db));
        ASSERT_TRUE(discountrows::addDealersAndVip(db));
        ASSERT_TRUE(currencyrows::clear(db));
        ASSERT_TRUE(catalogrows::raiseCounters(db, {u"category_pos"_s}, 100));
    }
    void TearDown() override
    {
        // The window is destroyed first, while the database it was given is still open.
        manager.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // Makes a new manager on every call and drops any earlier one. The discount is chosen before
    // showing, so the window opens on it. Waiting for exposure lets the visibility checks below
    // hold.
    void show(qint64 discountId)
    {
        manager =
            std::make_unique<TFDiscManager>(kept, core::ListWindowHost{}, core::OpenShop{.database = db});
        manager->setCurrentId(discountId);
        manager->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    // The tree is looked up by object name on every call, so it follows whichever manager show()
    // made last.
    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(manager.get(), "TVTree"); }
    // Walks every tree item and makes the one with this id current; an unknown id leaves the
    // current item as it was. Moving away from a discount is what makes the manager store its
    // typed texts, as the first test reads back after select(2).
    void select(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }

    QSqlDatabase db;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<TFDiscManager> manager;
};

TEST_F(DiscManagerTest, OpensOnTheWantedDiscountAndStoresTypedTextsAsTheirDefaults)
{
    show(3);
    EXPECT_EQ(manager->currentId(), 3);
    EXPECT_EQ(testsupport::repeatedObjectNames(manager.get()), QStringList());
    EXPECT_TRUE(child<QWidget>(manager.get(), "PValues")->isVisible());
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EProc")->text(), u"7,50"_s);
    EXPECT_EQ(child<QLineEdit>(manager.get(), "ESuma")->text(), u"100,00"_s);
    EXPECT_FALSE(child<QPushButton>(manager.get(), "BCategoryRemove")->isEnabled());

    // Texts that are not numbers are stored as defaults when discount 3 is left: "abc" becomes a
    // percent of 0 and "x" a from-quantity of 1.
    child<QLineEdit>(manager.get(), "EProc")->setText(u"abc"_s);
    child<QLineEdit>(manager.get(), "EFromHow")->setText(u"x"_s);
    select(2);
    EXPECT_EQ(discountrows::percent(db, 3), 0.0);
    EXPECT_EQ(discountrows::fromQuantity(db, 3), 1);
    // With no currencies the currency stays as it was.
    EXPECT_EQ(discountrows::sumCurrency(db, 3), 7);
    select(3);
    // Back on discount 3, the fields show those stored values, the percent with a comma and two
    // decimals.
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EProc")->text(), u"0,00"_s);
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EFromHow")->text(), u"1"_s);
}

// A discount whose settings cannot be read: the failure is shown and the busy
// cursor of the read does not outlive it.
TEST_F(DiscManagerTest, AFailedReadOfADiscountLeavesNoBusyCursor)
{
    // Reading discount 2 fails, so show() reports it as an error message through the responder.
    ASSERT_TRUE(discountrows::makeDescriptionsUnreadable(db));
    show(2);
    ASSERT_FALSE(testsupport::responder().messages().isEmpty());
    EXPECT_EQ(testsupport::responder().messages().first().kind, platform::MessageKind::Error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DiscManagerTest, RemovingTheCategoryThenClosingStoresNone)
{
    show(2);
    EXPECT_EQ(child<QComboBox>(manager.get(), "CBCategoryID")->currentText(), u"Дилеры"_s);
    ASSERT_TRUE(child<QPushButton>(manager.get(), "BCategoryRemove")->isEnabled());
    // Removing clears the chosen category and disables the button. The close then stores 0 as the
    // category of discount 2.
    child<QPushButton>(manager.get(), "BCategoryRemove")->click();
    EXPECT_FALSE(child<QPushButton>(manager.get(), "BCategoryRemove")->isEnabled());
    child<QPushButton>(manager.get(), "BClose")->click();
    EXPECT_EQ(discountrows::category(db, 2), 0);
    EXPECT_EQ(manager->currentId(), 2); // kept for the next opening
}

TEST_F(DiscManagerTest, ANewDiscountIsAFolderUntilTheTypeIsPressed)
{
    show(1);
    child<QAction>(manager.get(), "AAdd")->trigger();
    const qint64 id = manager->currentId();
    // The name of a new discount carries its id, so the expected text is built from the id the
    // manager gave it.
    EXPECT_EQ(tree()->currentItem()->text(0), u"Новая скидка "_s + QString::number(id));
    // Until TBType is triggered the new row is a folder and the values panel stays hidden; after
    // it, closing stores the row as a discount.
    EXPECT_FALSE(child<QWidget>(manager->panel(), "PValues")->isVisible());
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EFromHow")->text(), u"1"_s);
    child<QAction>(manager.get(), "TBType")->trigger();
    EXPECT_TRUE(child<QWidget>(manager->panel(), "PValues")->isVisible());
    child<QPushButton>(manager.get(), "BClose")->click();
    EXPECT_FALSE(discountrows::isFolder(db, id));
}

TEST_F(DiscManagerTest, TheCategoryManagerKeepsTheChosenCategory)
{
    show(2);
    // The category manager runs modally, so this handler checks it and closes it. Its grid holds
    // the two categories added in SetUp.
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *list = qobject_cast<TFCategory *>(dialog);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(child<core::DataGrid>(list, "DBCategory")->gridModel()->rowCount(), 2);
        child<QPushButton>(list, "BClose")->click();
    });
    child<QPushButton>(manager.get(), "BCategoryManager")->click();
    EXPECT_EQ(child<QComboBox>(manager.get(), "CBCategoryID")->currentText(), u"Дилеры"_s);
    // Closing without a new choice leaves discount 2 on category 5, the dealers shown in the combo
    // box.
    EXPECT_EQ(discountrows::category(db, 2), 5);
}

TEST_F(DiscManagerTest, CategoriesAreAddedLastAndDeletedOnlyWhenSelected)
{
    TFCategory list(core::ListWindowHost{}, core::OpenShop{.database = db});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *name = qobject_cast<TFCategoryName *>(dialog);
        ASSERT_NE(name, nullptr);
        child<QLineEdit>(name, "EName")->setText(u"Оптовики"_s);
        child<QPushButton>(name, "BOk")->click();
    });
    // The handler above names the new category. It is stored after the two existing ones and
    // becomes the current row, index 2.
    child<QAction>(&list, "ACategoryAdd")->trigger();
    EXPECT_THAT(discountrows::categoryNames(db), ElementsAre(u"Дилеры"_s, u"VIP"_s, u"Оптовики"_s));
    EXPECT_EQ(child<core::DataGrid>(&list, "DBCategory")->currentRow(), 2);

    // With nothing selected, the confirmation is still asked and answered Yes, yet all three
    // categories remain.
    child<core::DataGrid>(&list, "DBCategory")->selection()->clearSelection();
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(&list, "ACategoryDel")->trigger();
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Действительно удалить выбранные категории?"_s));
    EXPECT_EQ(discountrows::categoryNames(db).size(), 3);

    // Keys 5 and 6 are the dealers and VIP, so only the category just added survives.
    child<core::DataGrid>(&list, "DBCategory")->selectKeys({5, 6});
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(&list, "ACategoryDel")->trigger();
    EXPECT_THAT(discountrows::categoryNames(db), ElementsAre(u"Оптовики"_s));
}

} // namespace
