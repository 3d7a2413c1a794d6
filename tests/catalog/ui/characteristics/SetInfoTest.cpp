// The characteristic picker and the bulk assignment driven offscreen.
#include "tests/catalog/characteristics/InfoRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/core/widgets/ObjectNames.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/characteristics/UnitInfoSelect.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

// Lets gtest and gmock print a QString in a failed expectation as quoted text; the global overload
// is found through QString's namespace when the assertion messages are built.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using catalog::TFInfoSelect;
using catalog::TFSetInfo;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Each test gets a new shop database holding the colour characteristic and three goods, and a
// responder with no leftover answers, messages or modal scripts.
class SetInfoTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Cleared first, so messages and answers queued by an earlier test are not counted here.
        testsupport::responder().reset();
        shop = newShop();
        db = open(shop);
        // 101 holds the other value: it is replaced, not added to.
        ASSERT_TRUE(inforows::addColourAndThreeGoods(db));
    }
    void TearDown() override
    {
        // The windows are destroyed first and the database handle is dropped next, so no window
        // still holds the shop's connection when the base fixture's own tear-down runs.
        bulk.reset();
        picker.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    QSqlDatabase db;
    QString shop;
    // Registry the picker is built against; it is constructed with nullptr.
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<TFSetInfo> bulk;
    std::unique_ptr<TFInfoSelect> picker;
};

} // namespace

// The same picker is reused for three calls, so state left by one call is visible in the next: the
// caption chosen first survives a folder choice, and a cancel gives id 0.
TEST_F(SetInfoTest, PickerGivesTheCharacteristicAndZeroForAFolder)
{
    picker = std::make_unique<TFInfoSelect>(kept, core::ListWindowHost{});
    const core::OpenShop open{.folder = shop, .database = db};
    // The script runs once choose() shows its dialog modally, and Return on the tree accepts its
    // current item.
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_TRUE(child<QPushButton>(dialog, "BOk")->isEnabled());
        QTest::keyClick(child<QTreeWidget>(dialog, "TVInfo"), Qt::Key_Return);
    });
    catalog::InfoChoice choice = picker->choose(open);
    EXPECT_TRUE(choice.accepted);
    // With the tree's first item current, the choice is characteristic 1.
    EXPECT_EQ(choice.selectedId, 1);
    EXPECT_EQ(choice.selectedName, u"Цвет"_s);

    testsupport::responder().onModal([](QDialog *dialog) {
        auto *tree = child<QTreeWidget>(dialog, "TVInfo");
        // Item 1 is a folder, so OK turns off, yet Return below still closes the dialog and yields
        // id 0.
        tree->setCurrentItem(tree->topLevelItem(1));
        EXPECT_FALSE(child<QPushButton>(dialog, "BOk")->isEnabled());
        QTest::keyClick(tree, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    });
    choice = picker->choose(open);
    EXPECT_TRUE(choice.accepted);
    EXPECT_EQ(choice.selectedId, 0);
    EXPECT_EQ(choice.selectedName, u"Цвет"_s); // a folder keeps the previous caption

    // Cancelled: no characteristic.
    testsupport::responder().onModal([](QDialog *dialog) { child<QPushButton>(dialog, "BCancel")->click(); });
    // A cancel is reported as not accepted and also resets the id to 0.
    choice = picker->choose(open);
    EXPECT_FALSE(choice.accepted);
    EXPECT_EQ(choice.selectedId, 0);
}

// Without a checked scope, assigning shows the warning and leaves store_info at the one row the
// setup made; with scope 2 the highlighted value reaches all three goods, replacing 101's other
// value.
TEST_F(SetInfoTest, AssignWarnsWithoutAScopeAndGivesTheHighlightedValueToTheWholeShop)
{
    bulk = std::make_unique<TFSetInfo>();
    bulk->setShop(core::OpenShop{.folder = shop, .database = db});
    bulk->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bulk.get()));
    // checkedId() of -1 means no scope button is checked when the window opens.
    EXPECT_EQ(child<QButtonGroup>(bulk.get(), "RGScope")->checkedId(), -1);
    // Repeated names would make the name lookups used below ambiguous.
    EXPECT_EQ(testsupport::repeatedObjectNames(bulk.get()), QStringList());
    EXPECT_TRUE(child<QWidget>(bulk.get(), "PValues")->isVisible());

    child<core::DataGrid>(bulk.get(), "DBValues")->setFocus();
    // Down moves the grid from its first row to the next one, whose key is 11; the value assigned
    // is taken from this current row.
    QTest::keyClick(child<core::DataGrid>(bulk.get(), "DBValues"),
                    Qt::Key_Down); // the chosen value follows the keyboard
    EXPECT_EQ(child<core::DataGrid>(bulk.get(), "DBValues")->currentKey(), 11);
    // The slot is called directly instead of clicking the button.
    bulk->BAssignClick();
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Необходимо указать к каким товарам надо установить характеристику!"_s));
    EXPECT_EQ(rowCount(db, u"store_info"_s), 1);

    // Scope button 2 is the whole shop: after assigning, goodsValues lists each of goods 100, 101
    // and 102 as id:value with value 11.
    child<QButtonGroup>(bulk.get(), "RGScope")->button(2)->setChecked(true);
    bulk->BAssignClick();
    EXPECT_EQ(testsupport::responder().messageTexts().last(), u"Назначение характеристики выполнено!"_s);
    EXPECT_EQ(inforows::goodsValues(db), u"100:11 101:11 102:11"_s);

    // After a finished run the progress bar is hidden and no override cursor remains.
    EXPECT_FALSE(child<QProgressBar>(bulk.get(), "PBProgress")->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Item 1 is a folder: the values panel hides and assigning is turned off.
    child<QTreeWidget>(bulk.get(), "TVInfo")
        ->setCurrentItem(child<QTreeWidget>(bulk.get(), "TVInfo")->topLevelItem(1));
    EXPECT_FALSE(child<QWidget>(bulk.get(), "PValues")->isVisible());
    EXPECT_FALSE(child<QPushButton>(bulk.get(), "BAssign")->isEnabled());
}

// The shop is made to refuse removing goods values, so the confirmed reset fails; the one
// store_info row must survive and the bar and cursor must still be cleaned up on this failure
// path.
TEST_F(SetInfoTest, AFailedResetIsShownWithTheBarHiddenAndTheCursorRestored)
{
    ASSERT_TRUE(inforows::refuseRemovingGoodsValues(db));
    bulk = std::make_unique<TFSetInfo>();
    bulk->setShop(core::OpenShop{.folder = shop, .database = db});
    bulk->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bulk.get()));
    child<QButtonGroup>(bulk.get(), "RGScope")->button(2)->setChecked(true);
    // The queued Yes answers the reset's question; the failure then appears as the second message.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    bulk->BResetClick();
    ASSERT_EQ(testsupport::responder().messages().size(), 2); // the question, then the failure
    EXPECT_EQ(testsupport::responder().messages().first().kind, platform::MessageKind::WarningYesNo)
        << "the reset is asked with the warning icon";
    EXPECT_EQ(testsupport::responder().messages().last().kind, platform::MessageKind::Error);
    EXPECT_EQ(rowCount(db, u"store_info"_s), 1);
    EXPECT_FALSE(child<QProgressBar>(bulk.get(), "PBProgress")->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
