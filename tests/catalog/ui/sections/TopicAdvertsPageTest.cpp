// The section page "Рекламные группы товаров" driven offscreen over a small shop.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/sections/UnitTopicAdverts.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using catalog::AdvertPlacement;
using catalog::PlacementRequest;
using testsupport::child;
using testsupport::responder;

namespace {

// Each test gets a new shop with advert groups 1 to 3, two store links for group 1, and section 2
// holding placements of groups 1, 2 and 3 in that order; the page is built on that shop and shown
// before the test body runs.
class TopicAdvertsPageTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Reset first so scripted answers and recorded messages start empty; the delete test reads
        // the second recorded message by its index.
        responder().reset();
        shop.folder = newShop();
        db = open(shop.folder);
        shop.database = db;
        for (int id : {1, 2, 3})
            ASSERT_TRUE(
                exec(db, u"INSERT INTO advert (id, name) VALUES (?, ?)"_s, {id, u"Группа %1"_s.arg(id)}));
        // These links are what the list's how column shows as 2 for group 1 and 0 for the others;
        // the delete test checks that they survive.
        ASSERT_TRUE(exec(db, u"INSERT INTO adv_store (adv_id, store_id) VALUES (1, 10), (1, 11)"_s));
        // Each line is key=caption; the stored LEFT and центр match left and Центр regardless of
        // letter case and show as Слева and В центре, while nowhere matches no line and shows as
        // stored.
        options.placesAdvert = {u"left=Слева"_s, u"Центр=В центре"_s};
        // Keys as older shops stored them: other letter case, and one no line has.
        place(2, 1, u"LEFT"_s);
        place(2, 2, u"центр"_s);
        place(2, 3, u"nowhere"_s);
        page = std::make_unique<catalog::TFTopicAdverts>(shop, options);
        page->resize(600, 300);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Group N gets the name Блок N; an ASSERT inside this void helper only returns from the
    // helper, so SetUp goes on after a failed insert.
    void place(qint64 topicId, qint64 advId, const QString &code)
    {
        AdvertPlacement p;
        p.advId = advId;
        p.newName = u"Блок %1"_s.arg(advId);
        p.placeCode = code;
        ASSERT_TRUE(catalog::addPlacement(db, topicId, p));
    }
    // Finds the column by field name and returns every row's displayed text in row order.
    QStringList column(const QString &field) const
    {
        QStringList texts;
        const auto *model = child<core::DataGrid>(page.get(), "DBAdv")->gridModel();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, model->columnOf(field)).data().toString());
        return texts;
    }
    // Reads a section's placements from the database, so order and presence are checked apart from
    // what the grid shows.
    QList<qint64> groups(qint64 topicId) const
    {
        QList<qint64> ids;
        for (const AdvertPlacement &p : catalog::readPlacements(db, topicId))
            ids.append(p.advId);
        return ids;
    }
    // A placement dialog that records what it was shown and answers with `answer`.
    void connectDialog(const AdvertPlacement &answer, bool ok = true)
    {
        // The dialog callback records each request, then overwrites its placement with answer and
        // returns ok; answer is captured by value, so a test that changes its AdvertPlacement has
        // to connect again; the second callback only counts manager runs.
        page->connectAdvertWindows({[this, answer, ok](QWidget *, PlacementRequest &request) {
                                        shown.append(request);
                                        request.placement = answer;
                                        return ok;
                                    },
                                    [this] { ++managerRuns; }});
    }
    struct Buttons
    {
        bool add, edit, del, up, down, manager;
        friend bool operator==(const Buttons &, const Buttons &) = default;
    };
    Buttons buttons() const
    {
        return {child<QAction>(page.get(), "AdvAdd")->isEnabled(),
                child<QAction>(page.get(), "AdvEdit")->isEnabled(),
                child<QAction>(page.get(), "AdvDel")->isEnabled(),
                child<QAction>(page.get(), "AdvUp")->isEnabled(),
                child<QAction>(page.get(), "AdvDown")->isEnabled(),
                child<QAction>(page.get(), "AdvManager")->isEnabled()};
    }

    core::OpenShop shop;
    catalog::SectionOptions options;
    QSqlDatabase db;
    std::unique_ptr<catalog::TFTopicAdverts> page;
    QList<PlacementRequest> shown;
    int managerRuns = 0;
};

TEST_F(TopicAdvertsPageTest, ListShowsPlaceCaptionsAndWaitsForTheAdvertWindows)
{
    page->loadSection(2);
    EXPECT_EQ(column(u"name"_s), (QStringList{u"Группа 1"_s, u"Группа 2"_s, u"Группа 3"_s}));
    EXPECT_EQ(column(u"place_code"_s), (QStringList{u"Слева"_s, u"В центре"_s, u"nowhere"_s}));
    EXPECT_EQ(column(u"how"_s), (QStringList{u"2"_s, u"0"_s, u"0"_s}));
    // Without the advert windows: delete and moves work, add, edit and the manager wait.
    EXPECT_EQ(buttons(), (Buttons{false, false, true, false, true, false}));

    connectDialog({});
    // Connecting the advert windows turns on add, edit and the manager; the first row is still
    // current, so up stays off.
    EXPECT_EQ(buttons(), (Buttons{true, true, true, false, true, true}));
    child<core::DataGrid>(page.get(), "DBAdv")->selection()->setCurrentRow(2);
    EXPECT_EQ(buttons(), (Buttons{true, true, true, true, false, true}));

    // The manager runs with the current group kept current over the refresh.
    child<QAction>(page.get(), "AdvManager")->trigger();
    EXPECT_EQ(managerRuns, 1);
    EXPECT_EQ(page->currentGroupId(), 3);

    page->loadSection(3); // a section without placements
    // With no rows only add and the manager stay on.
    EXPECT_EQ(buttons(), (Buttons{true, false, false, false, false, true}));
    page->loadSection(0);
    EXPECT_FALSE(child<QAction>(page.get(), "AdvAdd")->isEnabled());
}

TEST_F(TopicAdvertsPageTest, AddingAGroupTwiceKeepsTheFirstAndEditKeepsTheGroup)
{
    page->loadSection(3);
    AdvertPlacement chosen;
    chosen.advId = 2;
    chosen.newName = u"Первый заголовок"_s;
    chosen.placeCode = u"left"_s;
    connectDialog(chosen);
    child<QAction>(page.get(), "AdvAdd")->trigger();
    ASSERT_EQ(shown.size(), 1);
    // A new placement lets the user choose the group and the place type and starts from a default
    // placement.
    EXPECT_TRUE(shown.at(0).chooseGroup);
    EXPECT_TRUE(shown.at(0).typeEditable);
    EXPECT_EQ(shown.at(0).placement, AdvertPlacement{});

    chosen.newName = u"Второй заголовок"_s;
    connectDialog(chosen);
    child<QAction>(page.get(), "AdvAdd")->trigger();
    const QList<AdvertPlacement> stored = catalog::readPlacements(db, 3);
    ASSERT_EQ(stored.size(), 1);
    // The second add of group 2 leaves one placement with the first name: a group already placed
    // is neither added again nor overwritten.
    EXPECT_EQ(stored.at(0).newName, u"Первый заголовок"_s);

    // Editing shows the stored placement and cannot move it to another group.
    chosen.advId = 1;
    chosen.newName = u"Новый"_s;
    chosen.colNum = 4;
    shown.clear();
    connectDialog(chosen);
    child<QAction>(page.get(), "AdvEdit")->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.at(0).chooseGroup);
    EXPECT_EQ(shown.at(0).groupName, u"Группа 2"_s);
    EXPECT_EQ(shown.at(0).placement.newName, u"Первый заголовок"_s);
    // The answer names group 1, yet the placement stays on group 2 while its name and column count
    // take the new values.
    EXPECT_EQ(groups(3), QList<qint64>{2});
    EXPECT_EQ(catalog::readPlacements(db, 3).at(0).newName, u"Новый"_s);
    EXPECT_EQ(catalog::readPlacements(db, 3).at(0).colNum, 4);

    // On the front page the place type and the one-time box cannot be changed.
    shown.clear();
    page->loadSection(9);
    child<QAction>(page.get(), "AdvAdd")->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.at(0).typeEditable);
}

TEST_F(TopicAdvertsPageTest, DeleteTakesTheSelectedPlacementsOnlyOnYes)
{
    page->loadSection(2);
    child<core::DataGrid>(page.get(), "DBAdv")->selection()->selectRow(0);
    child<core::DataGrid>(page.get(), "DBAdv")->selection()->selectRow(2);
    // Rows 0 and 2 are selected; row 1 is current but not selected.
    child<core::DataGrid>(page.get(), "DBAdv")->selection()->setCurrentRow(1);

    responder().expectAnswer(platform::Answer::No);
    child<QAction>(page.get(), "AdvDel")->trigger();
    EXPECT_EQ(groups(2), (QList<qint64>{1, 2, 3}));

    // The current row goes with the selected ones; Delete on the grid asks the same.
    responder().expectAnswer(platform::Answer::Yes);
    child<core::DataGrid>(page.get(), "DBAdv")->setFocus();
    QTest::keyClick(child<core::DataGrid>(page.get(), "DBAdv"), Qt::Key_Delete);
    // The second message, asked on the Delete key; the first came from the action and was answered
    // No.
    EXPECT_EQ(responder().messageTexts().value(1), u"Удалить выбранные рекламные группы?"_s);
    EXPECT_TRUE(groups(2).isEmpty());
    EXPECT_EQ(rowCount(db, u"advert"_s), 3);
    // Only placements go; the groups and their store links stay.
    EXPECT_EQ(rowCount(db, u"adv_store"_s), 2);
    EXPECT_EQ(child<core::DataGrid>(page.get(), "DBAdv")->gridModel()->rowCount(), 0);
}

TEST_F(TopicAdvertsPageTest, MovesTradeTwoPositionsAndFollowTheRow)
{
    // Section 3's row shares topic_adv and its pos column with section 2's rows, so a move must
    // leave it alone.
    place(3, 1, u"left"_s); // another section's placement between them in `pos`
    page->loadSection(2);
    const auto positions = [this] { return dbtest::column(db, u"SELECT pos FROM topic_adv ORDER BY pos"_s); };
    const QVariantList before = positions();
    child<core::DataGrid>(page.get(), "DBAdv")->selection()->setCurrentRow(0);
    child<core::DataGrid>(page.get(), "DBAdv")->setFocus();
    QTest::keyClick(child<core::DataGrid>(page.get(), "DBAdv"), Qt::Key_Down, Qt::ControlModifier);
    // Ctrl+Down moves group 1 from row 0 to row 1, and the current row and selection follow it.
    EXPECT_EQ(groups(2), (QList<qint64>{2, 1, 3}));
    EXPECT_EQ(page->currentGroupId(), 1);
    EXPECT_EQ(child<core::DataGrid>(page.get(), "DBAdv")->selectedKeys(), QList<qint64>{1});
    // The sorted pos values are unchanged: the two rows swap their pos values instead of
    // renumbering, and section 3 keeps its row.
    EXPECT_EQ(positions(), before); // the same positions, traded
    EXPECT_EQ(groups(3), QList<qint64>{1});

    child<core::DataGrid>(page.get(), "DBAdv")->selection()->setCurrentRow(2);
    child<QAction>(page.get(), "AdvUp")->trigger();
    // Group 3 moves up past group 1 into the middle row, so both moves are enabled.
    EXPECT_EQ(groups(2), (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(page->currentGroupId(), 3);
    EXPECT_TRUE(child<QAction>(page.get(), "AdvUp")->isEnabled());
    EXPECT_TRUE(child<QAction>(page.get(), "AdvDown")->isEnabled());
}

TEST_F(TopicAdvertsPageTest, DragCopyOntoAnotherSectionRefreshesItsList)
{
    page->loadSection(2);
    EXPECT_FALSE(page->copyDraggedPlacements(3)); // nothing dragged yet

    QStringList statuses;
    QObject::connect(page.get(), &catalog::TFTopicAdverts::advertDragStarted,
                     [&](const QString &status) { statuses.append(status); });
    page->beginAdvertDrag({3, 1});
    EXPECT_EQ(statuses, QStringList{u"Копировать рекламные группы в ..."_s});
    // A drop onto the section the drag came from is refused and changes nothing.
    EXPECT_FALSE(page->copyDraggedPlacements(2)); // onto the section they come from
    EXPECT_EQ(groups(2), (QList<qint64>{1, 2, 3}));

    place(3, 1, u"Центр"_s);
    page->loadSection(3); // the tree selects the target before the drop
    EXPECT_TRUE(page->copyDraggedPlacements(3));
    // Section 3 already had group 1 at Центр; after the drop it holds groups 1 and 3 in that
    // order, with group 1 only once, and group 1 now shows Слева, the caption of its section 2
    // code LEFT.
    EXPECT_EQ(groups(3), (QList<qint64>{1, 3}));
    EXPECT_EQ(column(u"name"_s), (QStringList{u"Группа 1"_s, u"Группа 3"_s}));
    EXPECT_EQ(column(u"place_code"_s), (QStringList{u"Слева"_s, u"nowhere"_s}));
    EXPECT_EQ(page->advertDrag().advIds, (QList<qint64>{3, 1})); // kept after the drop
}

} // namespace
