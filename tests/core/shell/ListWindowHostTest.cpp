// The main window as the host of the list windows: a list window it owns takes
// its tables from the data module, and when it was opened from the main
// window, closing it leaves exactly the start-up tables open.
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/MessageService.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ListWindowHostTest : public dbtest::ShopDbTest
{
};

TEST_F(ListWindowHostTest, AListWindowOfTheMainWindowTakesItsTablesAndGivesTheSharedOnesBack)
{
    TDMMain module(nullptr, u"listwindow-test"_s);
    module.setRegistryFile(testsupport::freshDir(u"registry"_s) + u"/shop_reestr.db"_s);
    module.openShop(newShop());
    module.openStartupTables();
    const QStringList startup = module.openTableNames();
    {
        core::TFMain main;
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        auto *list = new QDialog(&main);
        new core::TagConvention(list, {u"info"_s, u"info_value"_s}, main.listWindowHost());
        module.table(u"store_add").open(); // taken by some other work before
        bool tablesWhileShown = false;
        testsupport::responder().onModal([&](QDialog *dialog) {
            tablesWhileShown = module.table(u"info").isOpen() && module.table(u"info_value").isOpen();
            dialog->reject();
        });
        platform::Messages::runModal(list);
        EXPECT_TRUE(tablesWhileShown);
        EXPECT_EQ(module.openTableNames(), startup) << "exactly the start-up tables are left open";
    }
    module.closeShop();
}

} // namespace
