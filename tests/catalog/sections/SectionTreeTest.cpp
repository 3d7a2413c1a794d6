// The section tree's structure on the `topic` table, the pages each kind shows,
// and the dispatcher that saves the open page before the selection moves.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionPages.h"
#include "catalog/sections/SectionSettings.h"
#include "catalog/sections/SectionStructure.h"

#include <gmock/gmock.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include <random>

using namespace Qt::StringLiterals;
using namespace dbtest;
using catalog::SectionPage;
using core::TreeAdd;

namespace {

class SectionTreeTest : public ShopDbTest
{
protected:
    // Every test starts from a fresh default shop.
    void SetUp() override { db = openNewShop(); }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Used where ids and order must come only from the test's own adds.
    void clearSections() { ASSERT_TRUE(exec(db, u"DELETE FROM topic"_s)); }

    // The rows read by absindex must rebuild the tree in memory: positions
    // 0..n-1, each row's tlevel its depth, its tindex its parent's id.
    void expectTableMatches(const catalog::SectionStructure &structure)
    {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(u"SELECT id, tlevel, tindex, absindex FROM topic ORDER BY absindex"_s));
        const QList<core::TreeNode> &nodes = structure.nodes();
        // path holds the ids of the current row's ancestors, one per depth.
        QList<qint64> path;
        int i = 0;
        while (query.next()) {
            // Stops before at() runs past the nodes when the table has more rows than the tree.
            ASSERT_LT(i, nodes.size());
            const core::TreeNode &node = nodes.at(i);
            // Cutting path to the node's depth drops deeper entries, so path.at(depth-1) is its
            // parent. Example: after a depth-2 node, a depth-1 node cuts path to one entry, the
            // top-level id.
            path.resize(node.depth);
            EXPECT_EQ(query.value(0).toLongLong(), node.id) << "row " << i;
            EXPECT_EQ(query.value(1).toInt(), node.depth) << "row " << i;
            EXPECT_EQ(query.value(2).toLongLong(), node.depth ? path.at(node.depth - 1) : 0) << "row " << i;
            EXPECT_EQ(query.value(3).toInt(), i);
            path.append(node.id);
            ++i;
        }
        // Also catches a table with fewer rows than the tree.
        EXPECT_EQ(i, nodes.size());
        // A second reader builds the same tree from the table.
        catalog::SectionStructure again(db);
        again.load();
        ASSERT_EQ(again.nodes().size(), nodes.size());
        for (qsizetype k = 0; k < nodes.size(); ++k) {
            EXPECT_EQ(again.nodes().at(k).id, nodes.at(k).id);
            EXPECT_EQ(again.nodes().at(k).depth, nodes.at(k).depth);
        }
    }

    // Reads every column of one row by field name, so tests need not know the schema order. It
    // uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
    QVariantMap row(qint64 id)
    {
        QSqlQuery query(db);
        query.prepare(u"SELECT * FROM topic WHERE id=?"_s);
        query.addBindValue(id);
        EXPECT_TRUE(query.exec() && query.next());
        QVariantMap values;
        for (int c = 0; c < query.record().count(); ++c)
            values.insert(query.record().fieldName(c), query.value(c));
        return values;
    }

    QSqlDatabase db;
};

TEST_F(SectionTreeTest, RandomEditsKeepTableAndTreeTogether)
{
    catalog::SectionStructure structure(db);
    structure.load();
    // A fixed seed replays the same steps, and SCOPED_TRACE names the step, operation and node of
    // any failure.
    std::mt19937 random(20261213);
    // How often each kind of change really changed the tree: a run that never
    // moves or deletes would prove nothing.
    int ups = 0, downs = 0, drops = 0, deletes = 0;
    for (int step = 0; step < 200; ++step) {
        const QList<core::TreeNode> &nodes = structure.nodes();
        // With an empty tree the selection is 0, and add then places the section at top level.
        const qint64 selected = nodes.isEmpty() ? 0 : nodes.at(random() % nodes.size()).id;
        const int operation = int(random() % 6);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << operation << " on " << selected);
        switch (operation) {
        case 0:
            structure.add(selected, TreeAdd::Sibling);
            break;
        case 1:
            structure.add(selected, TreeAdd::Child);
            break;
        case 2: {
            // moveUp must report true exactly when the tree had a previous sibling before the
            // call.
            const bool possible = structure.tree().hasPreviousSibling(selected);
            EXPECT_EQ(structure.moveUp(selected), possible);
            ups += possible;
            break;
        }
        case 3: {
            const bool possible = structure.tree().hasNextSibling(selected);
            EXPECT_EQ(structure.moveDown(selected), possible);
            downs += possible;
            break;
        }
        case 4: {
            // The target may be the node itself or one of its descendants. A drop on itself is
            // accepted yet returns false, so moved implies accepted but not the reverse.
            const qint64 target = nodes.isEmpty() ? 0 : nodes.at(random() % nodes.size()).id;
            const auto kind = random() % 2 ? core::TreeDropKind::LastChild : core::TreeDropKind::Before;
            const bool accepted = structure.acceptsDrop(selected, target);
            const bool moved = structure.drop(selected, target, kind);
            drops += moved;
            if (moved) {
                EXPECT_TRUE(accepted);
                EXPECT_NE(selected, target);
            }
            // LastChild makes target the new parent. Before leaves selected's whole branch ending
            // just above target: a node at 3 whose branch is itself and one child leaves target at
            // 5.
            if (moved && kind == core::TreeDropKind::LastChild) {
                EXPECT_EQ(structure.tree().parentId(selected), target);
            } else if (moved) {
                EXPECT_EQ(structure.tree().parentId(selected), structure.tree().parentId(target));
                EXPECT_EQ(structure.tree().indexOf(selected) + structure.tree().branchIds(selected).size(),
                          structure.tree().indexOf(target));
            }
            break;
        }
        case 5:
            // Deleting is rarer than adding, so the tree keeps growing.
            if (random() % 3 == 0) {
                // The branch includes the node itself, so the row count drops by exactly its size,
                // and by 0 when nothing was selected.
                const QList<qint64> branch = structure.tree().branchIds(selected);
                const int before = rowCount(db, u"topic"_s);
                structure.remove(selected);
                deletes += !branch.isEmpty();
                EXPECT_EQ(rowCount(db, u"topic"_s), before - branch.size());
            }
            break;
        }
        // Checked after every step. The test returns on the first failure, since later steps on a
        // broken tree would only repeat it.
        expectTableMatches(structure);
        if (HasFailure())
            return;
    }
    // With the fixed seed these counts are deterministic, and they show every operation really
    // changed the tree several times.
    EXPECT_GT(ups, 5);
    EXPECT_GT(downs, 5);
    EXPECT_GT(drops, 5);
    EXPECT_GT(deletes, 5);
    EXPECT_GT(structure.nodes().size(), 20);
}

TEST_F(SectionTreeTest, UpAndDownStayAmongSiblings)
{
    clearSections();
    catalog::SectionStructure structure(db);
    structure.load();
    const qint64 a = structure.add(0, TreeAdd::Sibling);
    const qint64 a1 = structure.add(a, TreeAdd::Child);
    const qint64 b = structure.add(a, TreeAdd::Sibling);
    const qint64 c = structure.add(b, TreeAdd::Sibling);
    using Actions = catalog::SectionTreeActions;
    // Only the first flag stays on with no selection (0). The second and third follow whether up
    // and down are possible.
    EXPECT_EQ(catalog::sectionTreeActions(structure, a), (Actions{true, false, true, true}));
    EXPECT_EQ(catalog::sectionTreeActions(structure, b), (Actions{true, true, true, true}));
    EXPECT_EQ(catalog::sectionTreeActions(structure, c), (Actions{true, true, false, true}));
    EXPECT_EQ(catalog::sectionTreeActions(structure, 0), (Actions{true, false, false, false}));
    EXPECT_FALSE(structure.moveUp(a));
    EXPECT_FALSE(structure.moveDown(c));
    EXPECT_FALSE(structure.moveUp(a1)); // the only child: no sibling to pass
    EXPECT_TRUE(structure.moveDown(b)); // next-to-last goes to the end
    QList<qint64> order;
    for (const core::TreeNode &node : structure.nodes())
        order.append(node.id);
    // b passes c alone, while a1 stays under a.
    EXPECT_EQ(order, (QList<qint64>{a, a1, c, b}));
    EXPECT_TRUE(structure.moveUp(c)); // carries nothing, passes a with its child
    order.clear();
    for (const core::TreeNode &node : structure.nodes())
        order.append(node.id);
    // c moves above a and a1 together.
    EXPECT_EQ(order, (QList<qint64>{c, a, a1, b}));
    expectTableMatches(structure);
}

TEST_F(SectionTreeTest, NewSectionsTakeDefaultsAtTopAndTheParentsSettingsBelow)
{
    clearSections();
    catalog::SectionStructure structure(db);
    structure.load();
    EXPECT_TRUE(structure.nodes().isEmpty());
    EXPECT_EQ(catalog::sectionTreeActions(structure, 0), catalog::SectionTreeActions{});

    // Empty table: a top-level goods section with the defaults.
    const qint64 top = structure.add(0, TreeAdd::Sibling);
    QVariantMap values = row(top);
    // The default name is built from the new row's id.
    EXPECT_EQ(values.value(u"name"_s).toString(), u"Новый раздел %1"_s.arg(top));
    for (const auto &[column, expected] :
         std::initializer_list<std::pair<QString, QVariant>>{{u"active"_s, 1},
                                                             {u"istype"_s, 0},
                                                             {u"template_name"_s, u"main.htm"_s},
                                                             {u"templates_goods"_s, u"dir"_s},
                                                             {u"main_goods_col"_s, 1},
                                                             {u"new_goods_col"_s, 1},
                                                             {u"hit_goods_col"_s, 1},
                                                             {u"hit_goods_how"_s, 1},
                                                             {u"step_goods"_s, 10},
                                                             {u"in_cat_left"_s, 1},
                                                             {u"in_cat_center"_s, 1},
                                                             {u"in_cat_menu"_s, 1},
                                                             {u"in_cat_down"_s, 1},
                                                             {u"in_xml"_s, 1},
                                                             {u"div_before"_s, 0}})
        EXPECT_EQ(values.value(column).toString(), expected.toString()) << column.toStdString();
    // Unlike the columns above, these two stay NULL for a new top-level section.
    EXPECT_TRUE(values.value(u"order_by_voice"_s).isNull());
    EXPECT_TRUE(values.value(u"new_goods_how"_s).isNull());
    EXPECT_EQ(structure.picture(top), 0);

    // A front page whose settings differ from the defaults everywhere.
    ASSERT_TRUE(
        exec(db,
             u"UPDATE topic SET istype=3, active=0, template_name='first.htm', templates_goods='x', "
             "main_goods_col=4, new_goods_col=5, hit_goods_col=6, hit_goods_how=7, step_goods=8, "
             "in_cat_left=0, in_cat_center=0, in_cat_menu=0, in_cat_down=0, in_xml=0, order_by_voice=1, "
             "div_before=1, new_goods_how=9, title='t' WHERE id=?"_s,
             {top}));
    // Reloaded so the structure sees the kind and state written straight to the table.
    structure.load();
    const qint64 child = structure.add(top, TreeAdd::Child);
    // The child's sibling shares top as parent, so it inherits too.
    const qint64 nextToChild = structure.add(child, TreeAdd::Sibling);
    // A sibling of top sits at top level and gets the defaults, not top's values.
    const qint64 nextToTop = structure.add(top, TreeAdd::Sibling);
    const QVariantMap parent = row(top);
    for (qint64 id : {child, nextToChild}) {
        values = row(id);
        // Only the listed columns are copied: div_before, new_goods_how and title stay unset
        // though the parent has them.
        for (const QString &column : catalog::inheritedSectionColumns())
            EXPECT_EQ(values.value(column), parent.value(column)) << column.toStdString() << " of " << id;
        EXPECT_EQ(values.value(u"div_before"_s).toInt(), 0);
        EXPECT_TRUE(values.value(u"new_goods_how"_s).isNull());
        EXPECT_TRUE(values.value(u"title"_s).isNull());
        EXPECT_EQ(structure.picture(id), 7); // an inactive front page, like its parent
    }
    EXPECT_EQ(row(nextToTop).value(u"istype"_s).toInt(), 0);
    EXPECT_EQ(row(nextToTop).value(u"template_name"_s).toString(), u"main.htm"_s);
    expectTableMatches(structure);
}

TEST_F(SectionTreeTest, DropsAndDeletion)
{
    clearSections();
    catalog::SectionStructure structure(db);
    structure.load();
    const qint64 a = structure.add(0, TreeAdd::Sibling);
    const qint64 a1 = structure.add(a, TreeAdd::Child);
    const qint64 a11 = structure.add(a1, TreeAdd::Child);
    const qint64 a111 = structure.add(a11, TreeAdd::Child);
    const qint64 b = structure.add(a, TreeAdd::Sibling);

    // A drop onto its own descendant would make a cycle, so both the check and the drop refuse it.
    EXPECT_FALSE(structure.acceptsDrop(a, a11)); // own descendant
    EXPECT_FALSE(structure.drop(a, a11, core::TreeDropKind::LastChild));
    // Dropping onto itself passes the check, though drop itself returns false for it, as the next
    // test shows.
    EXPECT_TRUE(structure.acceptsDrop(a, a));
    expectTableMatches(structure);

    // Deleting by position would hit other rows once the positions the tree
    // knows are stale; the branch goes by the ids its nodes carry.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET absindex=4-absindex"_s));
    structure.remove(a1);
    // Only a1's branch goes, and a and b remain whatever their stored positions.
    EXPECT_THAT(column(db, u"SELECT id FROM topic"_s), testing::UnorderedElementsAre(a, b));
    // a111 only deepens the branch that is removed.
    Q_UNUSED(a111);
}

TEST_F(SectionTreeTest, DropOnItselfStillRewritesThePositions)
{
    // Positions an older writer left with gaps and a wrong parent.
    clearSections();
    // Gapped absindex values, and row 2 claims parent 9, which does not exist. Load places 2 under
    // 1 by order and level.
    for (const auto &[id, abs, level, parent] :
         {std::array<int, 4>{1, 10, 0, 0}, std::array<int, 4>{2, 20, 1, 9}, std::array<int, 4>{3, 30, 0, 0}})
        ASSERT_TRUE(exec(db, u"INSERT INTO topic (id, name, absindex, tlevel, tindex) VALUES (?,'x',?,?,?)"_s,
                         {id, abs, level, parent}));
    catalog::SectionStructure structure(db);
    structure.load();
    // The drop is refused yet rewrites positions to 0..2 and sets row 2's tindex to 1.
    EXPECT_FALSE(structure.drop(1, 1, core::TreeDropKind::LastChild));
    expectTableMatches(structure);
    EXPECT_EQ(scalar(db, u"SELECT tindex FROM topic WHERE id=2"_s).toInt(), 1);
}

TEST(SectionPagesTest, TabsByPicture)
{
    using Row = std::array<bool, 5>;
    // Five flags per picture, one for each page. Each kind's active and inactive pictures show the
    // same pages.
    const std::pair<int, Row> cases[] = {
        {0, {true, true, true, true, true}},     {1, {true, true, true, true, true}},
        {2, {false, true, true, true, true}},    {3, {false, true, true, true, true}},
        {4, {false, false, false, false, true}}, {5, {false, false, false, false, true}},
        {6, {false, true, true, false, true}},   {7, {false, true, true, false, true}},
    };
    for (const auto &[picture, shown] : cases) {
        EXPECT_EQ(catalog::visiblePages(picture), shown) << picture;
    }
    EXPECT_EQ(catalog::sectionPicture(3, false), 7);
    // pageFor keeps the asked page where the picture shows it. Otherwise it falls back: Settings
    // for picture 4, Text for picture 6, which hides Filter.
    EXPECT_EQ(catalog::pageFor(2, SectionPage::Adverts), SectionPage::Adverts);
    EXPECT_EQ(catalog::pageFor(4, SectionPage::Adverts), SectionPage::Settings);
    EXPECT_EQ(catalog::pageFor(6, SectionPage::Filter), SectionPage::Text);
}

TEST_F(SectionTreeTest, DispatcherSavesTheOpenPageForTheSectionStillSelected)
{
    const catalog::SectionOptions options;
    catalog::SectionStructure structure(db);
    structure.load();
    // The settings page as the window will hold it: values between load and save.
    catalog::SectionSettings page;
    QStringList calls;
    catalog::SectionPageDispatcher dispatcher;
    dispatcher.setPage(
        SectionPage::Settings,
        [&](qint64 id) {
            calls.append(u"load %1"_s.arg(id));
            page = catalog::loadSectionSettings(db, id, options).settings;
        },
        [&](qint64 id) {
            calls.append(u"save %1"_s.arg(id));
            catalog::saveSectionSettings(db, id, page, options);
        });
    // The goods page has no save function, so leaving it writes nothing.
    dispatcher.setPage(SectionPage::Goods, [&](qint64 id) { calls.append(u"goods %1"_s.arg(id)); }, {});

    // No tab was opened yet, so the goods page loads first, as the calls list shows.
    dispatcher.select(2, structure.picture(2));
    dispatcher.openTab(SectionPage::Settings);
    page.title = u"Заголовок второго"_s;
    // Moving to 3 saves 2 with the edited title before loading 3.
    dispatcher.select(3, structure.picture(3));
    EXPECT_EQ(page.title, QString()) << "the new section loads its own values";
    EXPECT_EQ(scalar(db, u"SELECT title FROM topic WHERE id=2"_s).toString(), u"Заголовок второго"_s);
    EXPECT_EQ(dispatcher.selectedTopicId(), 3);

    // A deleted section's page is not saved.
    page.title = u"потеряно"_s;
    structure.remove(3);
    // Clears the selection so the next select skips saving the removed section 3; the calls end
    // with load 2 and no save 3.
    dispatcher.forgetSelected();
    dispatcher.select(2, structure.picture(2));
    EXPECT_EQ(calls, (QStringList{u"goods 2"_s, u"load 2"_s, u"save 2"_s, u"load 3"_s, u"load 2"_s}));

    // A link shows only the settings page, which opens for it.
    dispatcher.openTab(SectionPage::Goods);
    // A link hides the goods page, so the dispatcher switches to Settings.
    dispatcher.select(7, structure.picture(7));
    EXPECT_EQ(dispatcher.openPage(), SectionPage::Settings);

    // A failed save keeps the selection where it was.
    dispatcher.setPage(SectionPage::Settings, {}, [](qint64) { throw std::runtime_error("disk full"); });
    EXPECT_THROW(dispatcher.select(2, 0), std::runtime_error);
    EXPECT_EQ(dispatcher.selectedTopicId(), 7);
}

} // namespace
