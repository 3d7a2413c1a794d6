// The conventions of the windows opened from the main window: the shared tables
// given back by a list window opened from the main window, and the pattern
// around the group operations on the selected goods.
#include "core/shopdb/AdvertAssignment.h"
#include "core/widgets/ListWindow.h"
#include "core/shell/ui/MainActions.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shell/ui/UnitMain.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/MessageService.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;

namespace {

// Fixture for the list-window convention. Each test gets its own data module on a new shop with
// the start-up tables open, a plain widget registered as the list-window host, and a list dialog
// parented to that widget that carries the tag convention over the info and info_value tables.
class ListWindowTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        module = std::make_unique<TDMMain>(nullptr, u"listwindow-test"_s);
        module->setRegistryFile(testsupport::freshDir(u"registry"_s) + u"/shop_reestr.db"_s);
        module->openShop(newShop());
        module->openStartupTables();
        // This snapshot is taken only after openStartupTables, so it is the baseline that the
        // first test compares against once the list window has closed.
        startup = module->openTableNames();
        host.setWindowTitle(u"Главное окно"_s);
        // The callback closes the module's shared tables. The first test expects it to run when a
        // list window opened from the host is closed, which is why store_add, opened beforehand,
        // is gone afterwards.
        core::setListWindowHost(&host, [this] { module->closeSharedTables(); });
        list = new QDialog(&host);
        convention = new core::TagConvention(list, {u"info"_s, u"info_value"_s});
    }
    void TearDown() override
    {
        // The host is unregistered first, so nothing reaches this fixture's module through it
        // while the list, the shop and the module are torn down.
        core::setListWindowHost(nullptr, {});
        delete list;
        module->closeShop();
        module.reset();
        dbtest::ShopDbTest::TearDown();
    }
    // The convention's behaviour depends on which window is active when the list runs, so each
    // test makes its chosen window active before calling runList.
    static void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Runs the list window modally; while it is up, records whether its tables are open.
    void runList()
    {
        // The responder takes over the modal run. The lambda sees the dialog while it is up,
        // records the tag and the state of both tables, then rejects the dialog so runModal
        // returns.
        testsupport::responder().onModal([this](QDialog *dialog) {
            tagWhileShown = convention->Tag;
            tablesWhileShown = module->table(u"info").isOpen() && module->table(u"info_value").isOpen();
            dialog->reject();
        });
        platform::Messages::runModal(list);
    }

    std::unique_ptr<TDMMain> module;
    QStringList startup;
    QWidget host;
    QDialog *list = nullptr;
    core::TagConvention *convention = nullptr;
    // Starts at -1, so a test can tell a run where the responder never fired from one where the
    // tag was 0.
    int tagWhileShown = -1;
    bool tablesWhileShown = false;
};

TEST_F(ListWindowTest, OpenedFromTheMainWindowItGivesTheSharedTablesBack)
{
    activate(&host);
    module->table(u"store_add").open(); // taken by some other work before
    runList();
    // Opened from the active host, the tag is 1 while the list is shown and back to 0 afterwards.
    EXPECT_EQ(tagWhileShown, 1);
    EXPECT_TRUE(tablesWhileShown);
    EXPECT_EQ(convention->Tag, 0);
    EXPECT_EQ(module->openTableNames(), startup) << "exactly the start-up tables are left open";
}

// With another dialog active instead of the host, the tag stays 0 and the list's tables remain
// open after it closes.
TEST_F(ListWindowTest, OpenedFromAnotherWindowItLeavesTheTablesOpen)
{
    QDialog card(&host);
    card.setWindowTitle(u"Карточка товара"_s);
    activate(&card);
    runList();
    EXPECT_EQ(tagWhileShown, 0);
    EXPECT_TRUE(tablesWhileShown);
    EXPECT_TRUE(module->table(u"info").isOpen());
    EXPECT_TRUE(module->table(u"info_value").isOpen());
    card.hide();
}

} // namespace

namespace {

class AdvertAssignmentTest : public dbtest::ShopDbTest
{
};

// Good 102 is already in advert group 5 at position 40, and the store_adv_pos counter stands at
// 70. Goods 101 and 103 are appended at positions 71 and 72 in id order. Good 102 keeps position
// 40 but takes every other field of the new assignment.
TEST_F(AdvertAssignmentTest, EditsTheGoodsAlreadyInTheGroupAndAppendsTheOthers)
{
    QSqlDatabase db = openNewShop();
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store_adv (store_id, adv_id, new_name, col_num, iscompare, pos) "
                                 u"VALUES (102, 5, 'старое', 3, 0, 40)"_s));
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE \"values\" SET key_value = '70' WHERE key_name = 'store_adv_pos'"_s));
    core::AdvertAssignment assignment;
    assignment.advertId = 5;
    assignment.newName = u"Акция"_s;
    assignment.placeCode = u"left"_s;
    assignment.dirName = u"adv1"_s;
    assignment.columns = 2;
    assignment.compare = true;
    core::assignAdvertToGoods(db, {101, 102, 103}, assignment);

    EXPECT_EQ(dbtest::column(db, u"SELECT store_id || ':' || pos || ':' || new_name || ':' || place_code || ':' || "
                                 u"dir_name || ':' || col_num || ':' || iscompare FROM store_adv ORDER BY store_id"_s),
              (QVariantList{u"101:71:Акция:left:adv1:2:1"_s, u"102:40:Акция:left:adv1:2:1"_s,
                            u"103:72:Акция:left:adv1:2:1"_s}));
    // An empty id list appends nothing, so the table still holds the three rows.
    core::assignAdvertToGoods(db, {}, assignment);
    EXPECT_EQ(dbtest::rowCount(db, u"store_adv"_s), 3);
    db = QSqlDatabase();
}

} // namespace
