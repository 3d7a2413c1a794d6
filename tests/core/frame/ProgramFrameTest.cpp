// The frame piece of the small programs' main windows: the start-up of the
// first showing, guarded actions, and the request channel lent with its log and
// connection dialog.
#include "core/frame/ProgramFrame.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "platform/Failure.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

class ProgramFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::responder().reset(); }

    QMainWindow window;
    core::ProgramFrame *frame = new core::ProgramFrame(
        window, {.title = u"Программа"_s, .policy = core::channel::ChannelPolicy::vendwatch()});
};

TEST_F(ProgramFrameTest, TheStartUpRunsAtTheFirstShowingOnlyAndItsFailureIsShown)
{
    int runs = 0;
    frame->onFirstShow([&] {
        ++runs;
        window.setWindowTitle(u"Программа v1"_s);
        throw platform::Failure(u"Не удалось начать."_s);
    });
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages()[0].text, u"Не удалось начать."_s);
    EXPECT_EQ(testsupport::responder().messages()[0].caption, u"Программа v1"_s);
}

TEST_F(ProgramFrameTest, AnActionsFailureIsShownAndItsKeyIsTheWindows)
{
    QAction *action = frame->makeAction(u"ATest"_s, u"Проба"_s, [] { throw platform::Failure(u"Сбой."_s); },
                                        QKeySequence(Qt::Key_F7));
    EXPECT_EQ(frame->action(u"ATest"_s), action);
    EXPECT_TRUE(window.actions().contains(action));
    action->trigger();
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages()[0].text, u"Сбой."_s);
}

// The connection dialog is the channel's source, and taking the channel empties
// the log and makes the window's button the one that shows the requests.
TEST_F(ProgramFrameTest, TheWindowsAreLentTheChannelItsLogAndTheConnection)
{
    ASSERT_NE(frame->connectParam(), nullptr);
    frame->connectParam()->setSettings({u"https://shop.example"_s, u"pw"_s, {}, {}, {}, {}, {}});
    EXPECT_EQ(frame->channel().connection().url, u"https://shop.example"_s);

    const core::StorefrontServices storefront = frame->storefront();
    EXPECT_EQ(&storefront.channel(), &frame->channel());
    EXPECT_EQ(storefront.serverMenu(), frame->serverMenu());
    frame->channel().note(u"строка прошлого окна"_s);
    EXPECT_EQ(child<QPlainTextEdit>(frame->logView(), "MLog")->toPlainText(), u"строка прошлого окна"_s);
    QToolButton button;
    storefront.takeChannel(&button);
    EXPECT_EQ(child<QPlainTextEdit>(frame->logView(), "MLog")->toPlainText(), QString());
    EXPECT_EQ(frame->logView()->StatusButton, &button);
}

} // namespace
