// Every action of the order desk's main window, on each tab of its order
// file, with no order listed and with one: each question declined and each
// modal window cancelled, the desk keeps running and what went wrong was said.
#include "tests/clerk/ui/DeskFixture.h"
#include "tests/orders/ui/WalkOrders.h"
#include "tests/support/OpenedOnDesktop.h"

#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

class DeskMainWindowWalk : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite() { startStandIn(); }
    QTabBar *tabs() const { return testsupport::child<QTabBar>(main.get(), "TCOrders"); }
    // The tab listed again from the tables as they are now.
    void showTab(int tab)
    {
        tabs()->setCurrentIndex((tab + 1) % tabs()->count());
        tabs()->setCurrentIndex(tab);
    }

    testsupport::OpenedOnDesktop desktop;
};

TEST_F(DeskMainWindowWalk, EveryActionOnEveryTabEmptyOrWithOneOrderEndsInAMessageOrNothing)
{
    signInAsAnna();
    start();
    // "Выход" ends the program and is left out.
    const QStringList names = orderstest::actionNames(*main, {u"AClose"_s});
    ASSERT_GE(names.size(), 30) << names.join(u", "_s).toStdString();
    const testsupport::WalkOptions walk = orderstest::orderWalk(
        [this](const QString &name) { return main->action(name); }, [this] { return db(); });
    QList<testsupport::WalkStep> steps;
    ASSERT_NO_FATAL_FAILURE(steps = orderstest::walkEveryTab(*main, names, walk, [this] { return db(); },
                                                             [this](int tab) { showTab(tab); }));
    ASSERT_TRUE(main->isVisible());
    SCOPED_TRACE(testsupport::describe(steps));
    // The storefront's answer replaces the orders (the placed order it does
    // not hold goes).
    testsupport::expectEveryFailureShown(steps, {u"ARefreshData"_s});
}

} // namespace
