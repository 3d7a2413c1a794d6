// Every command of Vendwatch's main window and its menus run once, each
// question declined and each dialog cancelled, with no shop to watch and with
// one shop (whose storefront does not answer), and the visitor log's line
// copy with no line chosen: the agent lives through all of it and says every
// failure as a message.
#include "WatchFixture.h"

#include "tests/support/OpenedOnDesktop.h"
#include "tests/support/WindowWalk.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class CommandWalk : public watchtest::WatchFixture
{
protected:
    // "Закрыть" ends the program (walked by the tests of closing). With a
    // shop chosen, the reports and their designer open the web engine: the
    // report suite walks them.
    static QStringList skipped(bool shopChosen)
    {
        QStringList names{u"AClose"_s, u"BClose"_s};
        if (shopChosen)
            for (const QString &kind : watch::statKindKeys())
                names << u"A"_s + kind << u"B"_s + kind << u"BDesign"_s + kind;
        return names;
    }

    // The site, the support page and the manual are recorded, not opened.
    testsupport::OpenedOnDesktop desktop;
};

TEST_F(CommandWalk, TheMainWindowWithNoShopAndWithOne)
{
    for (const bool oneShop : {false, true}) {
        const QString where = oneShop ? u"one shop"_s : u"no shop"_s;
        SCOPED_TRACE(where.toStdString());
        if (oneShop)
            addShop({u"Чайная"_s, u"http://127.0.0.1:9/"_s, true, u"secret"_s});
        start();
        main->TMainTimerTimer();
        if (oneShop)
            pickShop(0);
        for (const char *name : {"TTimeStat", "TTimeLog"})
            timer(name)->stop();
        ASSERT_EQ(shops()->count(), oneShop ? 1 : 0);
        const QStringList commands = testsupport::windowCommands(*main, skipped(oneShop));
        for (const char *name : {"ATimeRefresh", "AConnectParam", "ALogView", "AHide", "AEditOptions",
                                 "BLogClear", "BTimeRefresh", "AStatReload"})
            EXPECT_TRUE(commands.contains(QString::fromLatin1(name))) << name;
        const QList<testsupport::WalkStep> steps = testsupport::walkCommands(*main, where, commands, [this] {
            main->show();
            timer("TTimeStat")->stop();
            timer("TTimeLog")->stop();
        });
        SCOPED_TRACE(testsupport::describe(steps));
        testsupport::expectEveryFailureShown(steps);
        // With no shop the commands that poll it or open its windows say that none is chosen.
        if (!oneShop) {
            for (const testsupport::WalkStep &step : steps) {
                if (QStringList{u"ATimeRefresh"_s, u"BTimeRefresh"_s, u"AStatReload"_s, u"BLogClear"_s,
                                u"AConnectParam"_s, u"ALogView"_s, u"AEditOptions"_s, u"TBServer"_s}
                        .contains(step.command) ||
                    step.command.startsWith(u"BDesign"_s)) {
                    EXPECT_EQ(step.shown, QStringList{u"[Error] Ошибка! Не выбран интернет-магазин!"_s})
                        << step.command.toStdString();
                }
            }
        }
        main.reset();
    }
}

TEST_F(CommandWalk, CopyingAVisitorLineWithNoLineChosenDoesNothing)
{
    start();
    main->TMainTimerTimer();
    auto *tree = main->logPage().findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->currentItem(), nullptr);
    main->logPage().TVLogDblClick();
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

} // namespace
