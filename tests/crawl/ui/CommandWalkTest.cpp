// Every command of Vendcrawl's windows run once, each question declined and
// each dialog cancelled: the main window and its tray menu over an empty
// store's default profile and over a ready one, the profile editor over
// empty result grids and over a test run of one row, and the request log
// with no line and with the lines of one request. The program lives through
// all of it and says every failure as a message.
#include "tests/crawl/ui/CrawlFixture.h"
#include "tests/support/OpenedOnDesktop.h"
#include "tests/support/WindowWalk.h"

#include "core/channel/ui/UnitLogView.h"
#include "crawl/ui/UnitProfileEdit.h"

using namespace Qt::StringLiterals;

namespace crawltest {
namespace {

// The commands that end the program: walked by the tests of closing.
const QStringList kEndingCommands{u"AClose"_s, u"BClose"_s};

class CommandWalkTest : public CrawlFixture
{
protected:
    // The window as the walk starts each command from: shown, idle.
    void backToIdle()
    {
        if (main->agent().state() != crawl::PriceRunAgent::State::Idle)
            main->BAbortClick();
        main->AShowExecute();
    }

    // The site, the support page and the manual are recorded, not opened.
    testsupport::OpenedOnDesktop desktop;
};

// The walk ran each of the window's known commands: a walk that found no
// command, or lost some, does not pass as one that ran them all.
void expectWalked(const QList<testsupport::WalkStep> &steps, const QStringList &names)
{
    QStringList walked;
    for (const testsupport::WalkStep &step : steps)
        walked.append(step.command);
    for (const QString &name : names)
        EXPECT_TRUE(walked.contains(name))
            << name.toStdString() << " is not among " << walked.join(u' ').toStdString();
}

// A store never is without a profile: an empty one gets the default
// profile, which has no address and no files yet.
TEST_F(CommandWalkTest, TheMainWindowOverADefaultProfileAndOverAReadyOne)
{
    for (const int count : {0, 1}) {
        const QString where = count == 0 ? u"default profile"_s : u"ready profile"_s;
        SCOPED_TRACE(where.toStdString());
        writeStore(count);
        start();
        ASSERT_EQ(main->book().count(), 1);
        const QStringList commands = testsupport::windowCommands(*main, kEndingCommands);
        for (const char *name : {"BSelect", "BAdd", "BEdit", "BRemove", "BStart", "BAbort", "BLogClear",
                                 "AStartUpdate", "AConnectParam", "ALogView", "BHide"})
            EXPECT_TRUE(commands.contains(QString::fromLatin1(name))) << name;
        const QList<testsupport::WalkStep> steps =
            testsupport::walkCommands(*main, where, commands, [this] { backToIdle(); });
        SCOPED_TRACE(testsupport::describe(steps));
        testsupport::expectEveryFailureShown(steps);
        // A start with no address yet says so once, instead of every part
        // failing as unanswered again and again.
        const QString noAddress =
            u"[Error] Обновление не запущено: не указан адрес интернет-магазина в профайле "
            u"\"По умолчанию\". Адрес задается кнопкой \"Редактировать\"."_s;
        for (const testsupport::WalkStep &step : steps) {
            if (count == 0 && (step.command == u"BStart"_s || step.command == u"AStartUpdate"_s)) {
                EXPECT_EQ(step.shown, QStringList{noAddress}) << step.command.toStdString();
            }
        }
        EXPECT_EQ(standIn->requests().size(), count == 0 ? 0 : 2)
            << "each start of the ready profile sends once";
        EXPECT_EQ(main->book().count(), 1) << "a cancelled addition adds nothing, the last profile stays";
        main.reset();
    }
}

TEST_F(CommandWalkTest, TheProfileEditorOverEmptyGridsAndOverOneRow)
{
    writeStore(1);
    testsupport::writeFile(priceFile, "A1\t10\r\n");
    start();
    crawl::TFProfileEdit *editor = main->profileEdit();
    const auto open = [&] {
        if (!editor->isVisible()) {
            editor->EditMode = true;
            editor->setProfile(&main->book(), 0);
            editor->show();
        }
    };
    for (const bool oneRow : {false, true}) {
        const QString where = oneRow ? u"one row"_s : u"no row"_s;
        open();
        if (oneRow)
            editor->BTestingClick();
        ASSERT_EQ(editor->priceRows().rowCount(), oneRow ? 1 : 0);
        const QList<testsupport::WalkStep> steps =
            testsupport::walkCommands(*editor, where, testsupport::windowCommands(*editor, {}), open);
        SCOPED_TRACE(testsupport::describe(steps));
        expectWalked(steps,
                     {u"BUpdateFile"_s, u"BUpdateCurrency"_s, u"BTesting"_s, u"BSave"_s, u"BCancel"_s});
        testsupport::expectEveryFailureShown(steps);
        editor->hide();
    }
    EXPECT_EQ(main->book().count(), 1);
}

TEST_F(CommandWalkTest, TheRequestLogWithoutALineAndWithOneRequest)
{
    writeStore(1);
    start();
    core::TFLogView &log = *main->logView();
    for (const bool oneRequest : {false, true}) {
        const QString where = oneRequest ? u"one request"_s : u"no line"_s;
        if (oneRequest) {
            main->AStartUpdateExecute();
            ASSERT_FALSE(standIn->requests().isEmpty());
            main->BAbortClick();
        }
        const auto shown = [&] { log.showBeside(); };
        const QList<testsupport::WalkStep> steps =
            testsupport::walkCommands(log, where, testsupport::windowCommands(log, {}), shown);
        SCOPED_TRACE(testsupport::describe(steps));
        expectWalked(steps, {u"TBRD"_s, u"TBTD"_s});
        // Each indicator says what it shows, whatever the log holds.
        for (const testsupport::WalkStep &step : steps) {
            if (step.command == u"TBRD"_s) {
                EXPECT_TRUE(step.shown.join(u'\n').contains(u"Индикатор приема данных сервером"_s));
            }
            if (step.command == u"TBTD"_s) {
                EXPECT_TRUE(step.shown.join(u'\n').contains(u"Индикатор передачи данных серверу"_s));
            }
        }
        testsupport::expectEveryFailureShown(steps);
    }
}

} // namespace
} // namespace crawltest
