// Every action of Vendbase's catalogue, content, publishing and exchange
// windows, clicked with nothing to act on (every list empty) and with the one
// row there is, each window it opens cancelled and each question declined:
// the program lives through it, says each failure in its own words and
// changes nothing in the shop.
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/ShopDatabase.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/WindowTreeWalk.h"
#include "tests/vendbase/BoundProgramFixture.h"
#include "tests/vendbase/WalkShop.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::responder;

namespace {

enum class Lists { Empty, OneRow };

struct Family
{
    const char *name;
    QStringList openers; // the main window's actions that open the family's windows
};

// What changes the shop at a click by design: a tree editor makes its new
// node at once, named by its id (a section too), pasting copied values writes
// them, and the section's filter page adds or takes away a filter row.
const QStringList kChangeAtOnce{
    u"catalog::SectionArea/AddTopic"_s,
    u"catalog::SectionArea/AddSubTopic"_s,
    u"catalog::SectionArea/ATopicFilterSet"_s,
    u"catalog::SectionArea/ATopicFilterUnset"_s,
    u"catalog::SectionArea/ATopicFilterAreaSet"_s,
    u"catalog::SectionArea/ATopicFilterAreaUnset"_s,
    u"catalog::TFAdvert/AAdd"_s,
    u"catalog::TFAdvert/AAddSub"_s,
    u"catalog::TFConf/AAdd"_s,
    u"catalog::TFConf/AAddSub"_s,
    u"catalog::TFConf/PasteValues"_s,
    u"catalog::TFInfoManager/AAdd"_s,
    u"catalog::TFInfoManager/AAddSub"_s,
    u"catalog::TFParamManager/AAdd"_s,
    u"catalog::TFParamManager/AAddSub"_s,
    u"catalog::TFParamManager/PasteValues"_s,
    u"catalog::TFDiscManager/AAdd"_s,
    u"catalog::TFDiscManager/AAddSub"_s,
    u"content::TFTextBlock/AAddSec"_s,
    u"content::TFTextBlock/AAddSubSec"_s,
    u"content::TFNews/AAddSec"_s,
    u"content::TFNews/AAddSubSec"_s,
    u"content::TFVoting/AAddSec"_s,
    u"content::TFVoting/AAddSubSec"_s,
};

const Family kFamilies[] = {
    {"Catalogue",
     {u"ANewGoods"_s, u"AHitsGoods"_s, u"AGiftGoods"_s, u"AAdvert"_s, u"SetAdvertToGoods"_s, u"AAutoCalc"_s,
      u"AConf"_s, u"InfoManager"_s, u"SetInfoToGoods"_s, u"ParamManager"_s, u"SetParamToGoods"_s,
      u"DiscountManager"_s, u"SetDiscountToGoods"_s, u"ACategory"_s, u"AProvider"_s, u"ACurrency"_s,
      u"ADescrMaker"_s, u"AFormDesignGoods"_s}},
    {"Content",
     {u"ATextBlock"_s, u"AFilters"_s, u"ANews"_s, u"AVoting"_s, u"AMessenger"_s, u"AParnter"_s,
      u"AGoodsVoice"_s}},
    {"PublishingAndExchange",
     {u"DataTransfer"_s, u"APriceUpdate"_s, u"APriceList"_s, u"APlaceCode"_s, u"ATemplateEditor"_s,
      u"ATerminal"_s, u"AServerSetup"_s, u"AServerDBMakeBackup"_s, u"AServerDBRestore"_s, u"AGoodsImport"_s,
      u"AGoodsExport"_s, u"AGoodsExportKX6"_s, u"AImport"_s, u"AExport"_s}},
};

class ActionWalkTest : public vendbasetest::BoundProgram
{
protected:
    // Opens the program on a shop whose lists are as `lists` says.
    void startOn(Lists lists)
    {
        const QString shop = vendbasetest::makeShop(u"walk"_s, u"Стол"_s, u"руб."_s);
        {
            const QString connection = u"action-walk-fixture"_s;
            const QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shop), connection);
            if (lists == Lists::Empty)
                vendbasetest::emptyEveryList(db);
            else
                vendbasetest::oneRowInEveryList(db);
        }
        core::db::closeShopDatabase(u"action-walk-fixture"_s);
        rememberShop(shop, u"Обход"_s);
        startUp();
    }

    // The shop's rows, which the walk compares around each action.
    std::function<QStringList()> shopRows() const
    {
        return [db = main->openShop().database] { return vendbasetest::shopRows(db); };
    }

    static QString listsName(Lists lists) { return lists == Lists::Empty ? u"пусто"_s : u"одна строка"_s; }

    static void expectNoFaults(const testsupport::WindowTreeWalk &walk)
    {
        EXPECT_FALSE(walk.steps().isEmpty()) << "the walk reached the actions";
        SCOPED_TRACE(testsupport::describe(walk.steps()));
        testsupport::expectEveryFailureShown(walk.steps(), kChangeAtOnce);
    }
};

class WindowFamilyWalk : public ActionWalkTest,
                         public ::testing::WithParamInterface<std::tuple<Family, Lists>>
{
};

// Each window opened by its main-window action and walked: a modal window
// while it runs, a window shown beside the main window once it shows.
TEST_P(WindowFamilyWalk, EveryActionLivesThroughNothingOrOneRowToActOn)
{
    const auto &[family, lists] = GetParam();
    startOn(lists);
    testsupport::WindowTreeWalk walk(shopRows(), kChangeAtOnce);
    for (const QString &name : family.openers) {
        QAction *opener = action(name);
        ASSERT_NE(opener, nullptr) << name.toStdString();
        const bool enabled = opener->isEnabled();
        const bool walked = walk.walkWindowsOf(opener, name + u" ("_s + listsName(lists) + u')');
        // An enabled opener opens its window or says why it does not.
        if (enabled) {
            EXPECT_TRUE(walked || !responder().messages().isEmpty() || !responder().fileDialogs().isEmpty())
                << name.toStdString() << " did nothing";
        }
        // The next opener's messages are its own.
        responder().reset();
    }
    expectNoFaults(walk);
}

INSTANTIATE_TEST_SUITE_P(, WindowFamilyWalk,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::Values(Lists::Empty, Lists::OneRow)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Lists::Empty ? "Empty" : "OneRow");
                         });

class SectionAreaWalk : public ActionWalkTest, public ::testing::WithParamInterface<Lists>
{
};

// The section tree's and goods list's actions in the main window, and each
// section page's own.
TEST_P(SectionAreaWalk, EveryActionLivesThroughNothingOrOneRowToActOn)
{
    startOn(GetParam());
    const QString where = u"Разделы ("_s + listsName(GetParam()) + u')';
    testsupport::WindowTreeWalk walk(shopRows(), kChangeAtOnce);
    auto *area = main->findChild<QWidget *>(u"PTopicPages"_s);
    ASSERT_NE(area, nullptr);
    // The goods list's and the tree's actions stand in the main window's menus.
    testsupport::chooseFirstRows(area);
    QList<QAction *> listActions;
    for (const char *menu : {"PMGoods", "PMTopic"})
        listActions += main->findChild<QMenu *>(QString::fromLatin1(menu))->actions();
    walk.triggerEach(listActions, where, area);
    walk.walk(area, where);
    expectNoFaults(walk);
}

INSTANTIATE_TEST_SUITE_P(, SectionAreaWalk, ::testing::Values(Lists::Empty, Lists::OneRow),
                         [](const auto &info) { return info.param == Lists::Empty ? "Empty" : "OneRow"; });

} // namespace
