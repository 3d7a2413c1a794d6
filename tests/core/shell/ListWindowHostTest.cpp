// The main window as the host of the list windows: a list window it owns takes
// its tables from the data module, and when it was opened from the main
// window, closing it leaves exactly the start-up tables open.
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/MessageService.h"
#include "tests/core/shell/ProgramWindowFixture.h"
#include "tests/core/shell/StartupFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ListWindowHostTest = shelltest::ProgramWindowTest;

TEST_F(ListWindowHostTest, AListWindowOfTheMainWindowTakesItsTablesAndGivesTheSharedOnesBack)
{
    // The program's window, shown: its start-up opens the shop of a first
    // start, and the window is the active one the list windows open from.
    testsupport::child<QTimer>(main->enterWindow(), "TimerEnter")->setInterval(0);
    testsupport::responder().onModal(startuptest::waitUntilClosed);
    main->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->shopOpen(); }, 20000))
        << testsupport::responder().describe().toStdString();
    // Active again once the start-up window has gone.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return main->isActiveWindow(); }));
    testsupport::responder().reset();

    TDMMain &module = *DMMain;
    const QStringList startup = module.openTableNames();
    auto *list = new QDialog(main.get());
    new core::TagConvention(list, {u"info"_s, u"info_value"_s}, main->listWindowHost());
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

} // namespace
