// What the program binds into its main window, and what still waits for its window.
#include "core/shell/ui/MainActions.h"
#include "core/shell/ui/UnitMain.h"
#include "vendbase/BindMainWindow.h"

#include <QAction>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

struct Waiting
{
    const char16_t *action;
    const char16_t *window; // the window (or part) that brings the action
};

// The actions of the main window that no window binds yet. This list only
// shrinks: the change that brings a window binds its actions and removes them
// here; nothing is ever added.
const Waiting kWaiting[] = {
    {u"AGoodsVoice", u"TFGoodsVoice"},
};

TEST(VendbaseBinding, EverythingButTheListedActionsIsBoundAtStart)
{
    TFMain main;
    ASSERT_NO_THROW(vendbase::bindMainWindow(main));
    QStringList expected;
    for (const Waiting &w : kWaiting)
        expected.append(QString::fromUtf16(w.action));
    const core::MainActionHub *hub = core::MainActionHub::of(&main);
    ASSERT_NE(hub, nullptr);
    // In table order, so a mismatch reads as a list of names.
    EXPECT_EQ(hub->waitingActions(), expected);
    // Bound actions are enabled, except the tree actions that need a section:
    // with no shop open the tree is empty and they wait for one.
    const QStringList needSection = {u"DelTopic"_s, u"UpTopic"_s, u"DownTopic"_s};
    for (const core::MainActionDef &def : core::mainActions()) {
        const QString name = def.name.toString();
        EXPECT_EQ(hub->action(def.name)->isEnabled(), !expected.contains(name) && !needSection.contains(name))
            << name.toStdString();
    }
}

TEST(VendbaseBinding, BindingTwiceIsRefused)
{
    // Two pieces of the program claiming one action end the start instead of
    // one silently replacing the other.
    TFMain main;
    vendbase::bindMainWindow(main);
    EXPECT_THROW(vendbase::bindMainWindow(main), core::BindError);
}

} // namespace
