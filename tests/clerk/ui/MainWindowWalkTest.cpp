// Every action of the order desk's main window, on each tab of its order
// file, with no order listed and with one: each question declined and each
// modal window cancelled, the desk keeps running and what went wrong was said.
#include "tests/clerk/ui/DeskFixture.h"
#include "tests/orders/ui/ActionWalk.h"

#include "platform/ui/DesktopOpener.h"

#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

class DeskMainWindowWalk : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite() { startStandIn(); }
    void SetUp() override
    {
        DeskFixture::SetUp();
        platform::setDesktopOpener([](const QUrl &) { return true; });
    }
    void TearDown() override
    {
        DeskFixture::TearDown();
        platform::setDesktopOpener({});
    }
    QTabBar *tabs() const { return testsupport::child<QTabBar>(main.get(), "TCOrders"); }
    // The actions a user reaches; "Выход" ends the program and is left out.
    QStringList actionNames() const
    {
        QStringList names;
        for (const QAction *action : main->findChildren<QAction *>()) {
            const QString name = action->objectName();
            if (name.startsWith(u'A') && name != u"AClose"_s && !names.contains(name))
                names << name;
        }
        return names;
    }
    // The tab listed again from the tables as they are now.
    void showTab(int tab)
    {
        tabs()->setCurrentIndex((tab + 1) % tabs()->count());
        tabs()->setCurrentIndex(tab);
    }
};

TEST_F(DeskMainWindowWalk, EveryActionOnEveryTabEmptyOrWithOneOrderEndsInAMessageOrNothing)
{
    signInAsAnna();
    start();
    const QStringList names = actionNames();
    ASSERT_GE(names.size(), 30) << names.join(u", "_s).toStdString();
    QList<orderstest::WalkStep> steps;
    for (const bool oneOrder : {false, true}) {
        for (int tab = orders::archive::PlacedTab; tab <= orders::archive::DraftTab; ++tab) {
            steps << orderstest::walkActions(
                *main, u"tab %1, %2"_s.arg(tab).arg(oneOrder ? u"one order"_s : u"empty"_s), names,
                [this](const QString &name) { return main->action(name); },
                [&] {
                    orderstest::seedWalkOrders(db(), oneOrder);
                    showTab(tab);
                },
                [this] { return db(); });
            ASSERT_TRUE(main->isVisible());
        }
    }
    // The storefront's answer replaces the orders (the placed order it does
    // not hold goes).
    orderstest::expectEveryFailureShown(steps, {u"ARefreshData"_s});
}

} // namespace
