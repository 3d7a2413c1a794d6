// The program object and the one frame of the main windows: the start-up of
// the first showing, guarded actions, the request channel lent with its log and
// connection dialog, the tray programs' failure reports, and the kept windows.
#include "core/frame/ProgramFrame.h"
#include "core/frame/Program.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

class ProgramFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::responder().reset(); }

    // Declared before the window: it outlives it, as core::runProgram's does.
    core::Program program{{.title = u"Программа"_s, .policy = core::channel::ChannelPolicy::vendwatch()}};
    QMainWindow window;
    core::ProgramFrame *frame = new core::ProgramFrame(window, program);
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
    QAction *action = frame->makeAction(
        u"ATest"_s, u"Проба"_s, [] { throw platform::Failure(u"Сбой."_s); }, QKeySequence(Qt::Key_F7));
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

// The small programs' help menu: the site, the licence and, after a line, the
// manual (where the program shows it) and the support.
TEST(ProgramFrameHelp, TheHelpMenuHoldsTheHelpActionsWithOrWithoutTheManual)
{
    struct Case
    {
        bool withManual;
        QStringList items;
    };
    const Case cases[] = {
        {true, {u"ASite"_s, u"ALicense"_s, u"-"_s, u"AHelp"_s, u"ASupport"_s}},
        {false, {u"ASite"_s, u"ALicense"_s, u"-"_s, u"ASupport"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.withManual);
        core::Program program({.title = u"Программа"_s, .policy = core::channel::ChannelPolicy::vendwatch()});
        QMainWindow window;
        auto *frame = new core::ProgramFrame(window, program);
        QMenu *menu = frame->addHelpMenu(frame->makeHelpActions(), c.withManual);
        EXPECT_EQ(menu->objectName(), u"MHelp"_s);
        EXPECT_EQ(menu->title(), u"Справка"_s);
        QStringList items;
        for (const QAction *item : menu->actions())
            items << (item->isSeparator() ? u"-"_s : item->objectName());
        EXPECT_EQ(items, c.items);
        // Without the item the manual still opens by its key.
        EXPECT_TRUE(window.actions().contains(frame->action(u"AHelp"_s)));
    }
}

// The tray programs' footer: the server button, the hide button and "Закрыть",
// each button's handler run guarded; hiding goes into the tray, or minimises
// where the desktop has none, and the tray's click brings the window back.
TEST_F(ProgramFrameTest, TheTrayFooterHidesIntoTheTrayOrMinimisesAndShowsItsFailures)
{
    bool trayAvailable = true;
    core::channel::StorefrontFooter *footer = frame->makeTrayFooter(
        &window, frame->storefront(), u"Спрятать"_s, [&] { frame->hideToTray(trayAvailable); },
        [] { throw platform::Failure(u"Сбой."_s); });
    window.setCentralWidget(footer);
    EXPECT_EQ(child<QPushButton>(footer, "BHide")->text(), u"Спрятать"_s);
    EXPECT_EQ(child<QPushButton>(footer, "BClose")->text(), u"Закрыть"_s);
    EXPECT_EQ(child<QToolButton>(footer, "TBServer")->menu(), frame->serverMenu());

    window.show();
    child<QPushButton>(footer, "BHide")->click();
    EXPECT_FALSE(window.isVisible());
    frame->showFromTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    trayAvailable = false;
    child<QPushButton>(footer, "BHide")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    frame->showFromTray();
    EXPECT_FALSE(window.isMinimized());

    child<QPushButton>(footer, "BClose")->click();
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages()[0].text, u"Сбой."_s);
}

// A tray program's failures, the channel's and those met outside it: while
// the window shows, an error box titled as the request log, not as the window;
// while it is hidden, the program's balloon. When the window goes, the channel
// has its own hooks back and reaches nothing of it.
TEST(TrayFailures, AreToldInABoxTitledAsTheLogOrInTheBalloonAndLeaveWithTheWindow)
{
    testsupport::responder().reset();
    // Declared before the window: it outlives it, as core::runProgram's does.
    core::Program program{{.title = u"Программа"_s,
                           .policy = core::channel::ChannelPolicy::vendcrawl(),
                           .connection = core::ProgramOptions::Connection::None}};
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(u"Программа v1 [Первый]"_s);
    auto *frame = new core::ProgramFrame(*window, program);
    bool showing = true;
    QStringList balloons;
    frame->reportFailuresFromTray(
        [&] { return showing; },
        [&](const QString &title, const QString &message) { balloons << title + u": "_s + message; });

    // A password that cannot be read and is not given: the request fails
    // before anything is sent.
    core::channel::RequestChannel &channel = program.channel();
    channel.setConnectionSource([] {
        core::channel::ConnectionSettings settings;
        settings.url = u"http://127.0.0.1:9/"_s;
        settings.passwordUnread = true;
        return settings;
    });
    const QString missing = channel.policy().failureMessage(core::channel::kPasswordMissing, {});
    const auto failedRequest = [&] {
        EXPECT_EQ(channel.send({.scriptPath = u"/admin/spider.php"_s}).errorCode,
                  core::channel::kPasswordMissing);
    };
    const auto failedElsewhere = [&] { frame->reportFailure(missing); };

    const std::pair<const char *, std::function<void()>> failures[] = {{"request", failedRequest},
                                                                       {"elsewhere", failedElsewhere}};
    for (const bool shown : {true, false}) {
        for (const auto &[label, fail] : failures) {
            SCOPED_TRACE(std::string(label) + (shown ? ", shown" : ", hidden"));
            testsupport::responder().reset();
            balloons.clear();
            showing = shown;
            fail();
            if (shown) {
                EXPECT_TRUE(balloons.isEmpty());
                ASSERT_EQ(testsupport::responder().messages().size(), 1);
                const auto &box = testsupport::responder().messages()[0];
                EXPECT_EQ(box.kind, platform::MessageKind::Error);
                EXPECT_EQ(box.caption, u"Журнал Интернет-соединений"_s);
                EXPECT_EQ(box.text, missing);
            } else {
                EXPECT_TRUE(testsupport::responder().messages().isEmpty())
                    << testsupport::responder().describe().toStdString();
                EXPECT_EQ(balloons, QStringList{u"Ошибка при работе с сервером: "_s + missing});
            }
        }
    }

    balloons.clear();
    window.reset();
    failedRequest();
    EXPECT_TRUE(balloons.isEmpty()) << "nothing of the window that went is reached";
}

} // namespace

namespace {

// The program object made before its main window, as core::runProgram makes
// it: the window attaches once, the program's windows are the window's
// children, and the value lent to the windows is the program's.
TEST(ProgramObject, TheMainWindowAttachesOnceAndHoldsTheProgramsWindows)
{
    core::Program program({.title = u"Программа"_s, .policy = core::channel::ChannelPolicy::vendwatch()});
    core::channel::RequestChannel &channel = program.channel();
    {
        QMainWindow window;
        auto *frame = new core::ProgramFrame(window, program);
        EXPECT_EQ(&frame->program(), &program);
        EXPECT_EQ(program.mainWindow(), &window);
        ASSERT_NE(program.logView(), nullptr);
        EXPECT_EQ(program.logView()->parentWidget(), &window);
        EXPECT_EQ(program.connectParam()->parentWidget(), &window);
        EXPECT_EQ(&program.storefront().channel(), &channel);
        EXPECT_EQ(program.storefront().serverMenu(), program.serverMenu());
        EXPECT_EQ(program.keptWindows()->owner(), &window);
        QMainWindow second;
        EXPECT_THROW(program.attach(second), std::logic_error);
    }
    // The channel outlives the main window and its log.
    EXPECT_EQ(program.logView(), nullptr);
    channel.note(u"после окна"_s);
}

// Windows kept by type, tag and shop, made as the main window's children; a
// shop change closes all but those kept across shops, and each is made again
// when next asked for.
TEST(KeptWindows, AreKeptByTypeTagAndShopAndClosedOnAShopChange)
{
    QMainWindow window;
    auto *kept = new platform::KeptWindows(&window);
    int made = 0;
    const auto make = [&made](QWidget *owner) {
        ++made;
        return new QDialog(owner);
    };
    QDialog *plain = kept->get<QDialog>(make);
    EXPECT_EQ(plain->parentWidget(), &window);
    EXPECT_EQ(kept->get<QDialog>(make), plain);
    QDialog *tagged = kept->get<QDialog>(make, u"второй"_s);
    EXPECT_NE(tagged, plain);
    EXPECT_EQ(made, 2);

    QPointer<QMainWindow> forShopA =
        kept->getFor<QMainWindow>(u"/shops/a"_s, [](QWidget *owner) { return new QMainWindow(owner); });
    EXPECT_EQ(kept->getFor<QMainWindow>(u"/shops/a"_s, [](QWidget *) { return new QMainWindow; }),
              forShopA.data());
    kept->getFor<QMainWindow>(u"/shops/b"_s, [](QWidget *owner) { return new QMainWindow(owner); });
    EXPECT_TRUE(forShopA.isNull()) << "the window of the other shop is deleted";

    kept->keepAcrossShops(tagged);
    QPointer<QDialog> gone = plain;
    kept->closeShopWindows();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(kept->existing<QDialog>(u"второй"_s), tagged);
    EXPECT_EQ(kept->existing<QMainWindow>(), nullptr);
    EXPECT_NE(kept->get<QDialog>(make), nullptr);
    EXPECT_EQ(made, 3) << "made again after the shop change";
}

} // namespace
