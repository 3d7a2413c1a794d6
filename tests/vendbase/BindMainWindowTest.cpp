// What the program binds into its main window: every action of it.
#include "vendbase/BindMainWindow.h"
#include "core/frame/Program.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitMain.h"

#include <QAction>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

TEST(VendbaseBinding, EveryActionIsBoundAtStart)
{
    core::Program program(core::vendbaseProgramOptions());
    core::TFMain main(program);
    ASSERT_NO_THROW(vendbase::bindMainWindow(main));
    const core::MainActionHub *hub = main.actionHub();
    ASSERT_NE(hub, nullptr);
    // Every action of the main window has its window: none waits.
    EXPECT_EQ(hub->waitingActions(), QStringList());
    // Bound actions are enabled, except the tree actions that need a section:
    // with no shop open the tree is empty and they wait for one.
    const QStringList needSection = {u"DelTopic"_s, u"UpTopic"_s, u"DownTopic"_s};
    for (const core::MainActionDef &def : core::mainActions()) {
        const QString name = def.name.toString();
        EXPECT_EQ(hub->action(def.name)->isEnabled(), !needSection.contains(name)) << name.toStdString();
    }
}

TEST(VendbaseBinding, BindingTwiceIsRefused)
{
    // Two pieces of the program claiming one action end the start instead of
    // one silently replacing the other.
    core::Program program(core::vendbaseProgramOptions());
    core::TFMain main(program);
    vendbase::bindMainWindow(main);
    EXPECT_THROW(vendbase::bindMainWindow(main), core::BindError);
}

} // namespace
