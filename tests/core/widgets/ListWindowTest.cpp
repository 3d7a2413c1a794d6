// The conventions of the windows a program's main window opens: a list window
// takes its tables through the host its main window lends, and gives the
// shared tables back only when it was opened from the main window itself.
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/MessageService.h"
#include "tests/support/ScriptedResponder.h"

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands for a program's main window: records the tables its list windows
// take and how often they give the shared ones back.
class HostWindow : public QWidget, public core::MainWindowBinder
{
public:
    void bind(QStringView, std::function<void()>) override {}
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return shop; }
    core::ListWindowHost listWindowHost() override
    {
        return {this, [this](const QStringList &tables) { opened << tables; }, [this] { ++closes; }};
    }

    core::OpenShop shop;
    QStringList opened;
    int closes = 0;
};

class ListWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.setWindowTitle(u"Главное окно"_s);
        list = new QDialog(&host);
        convention = new core::TagConvention(list, {u"info"_s, u"info_value"_s}, host.listWindowHost());
    }
    static void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // Runs the list window modally, noting its Tag and the tables taken while it is up.
    void runList(QDialog *window)
    {
        testsupport::responder().onModal([this](QDialog *dialog) {
            tagWhileShown = convention->tag();
            openedWhileShown = host.opened;
            closesWhileShown = host.closes;
            dialog->reject();
        });
        platform::Messages::runModal(window);
    }

    HostWindow host;
    QDialog *list = nullptr;
    core::TagConvention *convention = nullptr;
    int tagWhileShown = -1;
    QStringList openedWhileShown;
    int closesWhileShown = -1;
};

TEST_F(ListWindowTest, OpenedFromTheMainWindowItGivesTheSharedTablesBack)
{
    activate(&host);
    runList(list);
    EXPECT_EQ(tagWhileShown, 1);
    EXPECT_EQ(openedWhileShown, (QStringList{u"info"_s, u"info_value"_s}));
    EXPECT_EQ(closesWhileShown, 0);
    EXPECT_EQ(host.closes, 1) << "closing gives the shared tables back";
    EXPECT_EQ(convention->tag(), 0);
}

TEST_F(ListWindowTest, OpenedFromAnotherWindowItLeavesTheTablesOpen)
{
    // A picker made by another window of the program (the goods card) is
    // handed its maker's host, and leaves the tables to that window.
    QDialog card(&host);
    card.setWindowTitle(u"Карточка товара"_s);
    activate(&card);
    auto *picker = new QDialog(&card);
    convention = new core::TagConvention(picker, {u"param_value"_s}, host.listWindowHost());
    runList(picker);
    EXPECT_EQ(tagWhileShown, 0);
    EXPECT_EQ(openedWhileShown, QStringList{u"param_value"_s});
    EXPECT_EQ(host.closes, 0);
    card.hide();
}

TEST_F(ListWindowTest, AWindowMadeOutsideAProgramTakesNoTables)
{
    // Made with an empty host (a test, a window of no program) over a window
    // that is not the main window.
    QWidget stranger;
    activate(&stranger);
    auto *window = new QDialog(&stranger);
    convention = new core::TagConvention(window, {u"info"_s}, {});
    runList(window);
    EXPECT_EQ(tagWhileShown, 0);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(host.closes, 0);
}

TEST_F(ListWindowTest, AHostHandedInServesTheWindowWhateverItsParents)
{
    // The maker hands the host in: the window needs no main window among its
    // parents to take the tables and give them back.
    activate(&host);
    QWidget stranger;
    auto *window = new QDialog(&stranger);
    convention = new core::TagConvention(window, {u"info"_s}, host.listWindowHost());
    runList(window);
    EXPECT_EQ(tagWhileShown, 1);
    EXPECT_EQ(openedWhileShown, QStringList{u"info"_s});
    EXPECT_EQ(host.closes, 1);
}

TEST_F(ListWindowTest, AnEmptyHostHandedInTakesNoTablesEvenUnderTheMainWindow)
{
    activate(&host);
    auto *window = new QDialog(&host);
    convention = new core::TagConvention(window, {u"info"_s}, core::ListWindowHost{});
    runList(window);
    EXPECT_EQ(tagWhileShown, 0);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(host.closes, 0);
}

} // namespace
