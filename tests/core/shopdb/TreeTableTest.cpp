// Tree tables: loading the flat pre-order list, the save walk and the node
// operations of the tree editors, on the characteristics table `info`.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeDrop.h"
#include "core/shopdb/TreeTable.h"
#include "platform/Failure.h"

#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::TreeAdd;
using core::TreeDropKind;
using core::TreeTable;

namespace {

const core::db::TableDef &infoTable()
{
    return *core::db::findShopTable(u"info");
}

class TreeTableTest : public ShopDbTest
{
protected:
    void SetUp() override { db = openNewShop(); }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Rows named "A", "B", ... with the given stored levels, `absindex` 0.. in
    // order (or the given positions), ids 1.. in order.
    void seed(const QList<int> &levels, const QList<int> &positions = {})
    {
        ASSERT_TRUE(exec(db, u"DELETE FROM info"_s));
        for (qsizetype i = 0; i < levels.size(); ++i) {
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO info (id, name, tlevel, tindex, absindex, isfolder) VALUES (?,?,?,0,?,1)"_s,
                             {qint64(i + 1), QString(QChar(char16_t(u'A' + i))), levels.at(i),
                              positions.isEmpty() ? int(i) : positions.at(i)}));
        }
    }

    // The table as stored, in `absindex` order: name, level and the parent's
    // name ("-" at the top), e.g. "B1A".
    QStringList stored() const
    {
        QStringList rows;
        QSqlQuery q(db);
        q.exec(u"SELECT i.name, i.tlevel, coalesce(p.name, '-'), i.absindex FROM info i "
               "LEFT JOIN info p ON p.id = i.tindex ORDER BY i.absindex"_s);
        while (q.next())
            rows.append(q.value(0).toString() + q.value(1).toString() + q.value(2).toString());
        return rows;
    }

    // The tree in memory in the same form, so a test can see both agree.
    static QStringList shown(const TreeTable &tree)
    {
        QStringList rows;
        for (const core::TreeNode &node : tree.nodes()) {
            const core::TreeNode *parent = tree.node(tree.parentId(node.id));
            rows.append(node.name + QString::number(node.depth) + (parent ? parent->name : u"-"_s));
        }
        return rows;
    }

    // absindex runs 0..n-1 without gaps.
    void expectPositionsDense() const
    {
        const QVariantList positions = column(db, u"SELECT absindex FROM info ORDER BY absindex"_s);
        for (qsizetype i = 0; i < positions.size(); ++i)
            EXPECT_EQ(positions.at(i).toInt(), i);
    }

    qint64 idOf(const QString &name) const { return scalar(db, u"SELECT id FROM info WHERE name=?"_s, {name}).toLongLong(); }

    QSqlDatabase db;
};

} // namespace

TEST(TreeParents, ShallowerRowsClimbAtLeastOnce)
{
    const struct
    {
        QList<int> levels;
        QList<int> parents;
    } cases[] = {
        {{}, {}},
        {{0, 1, 2, 1, 0}, {-1, 0, 1, 0, -1}},
        // Two levels deeper is a child of the row before it; the next shallower
        // row then climbs past that row's parent, which has a depth of 0.
        {{0, 2, 1}, {-1, 0, -1}},
        {{0, 2, 2, 0}, {-1, 0, 0, -1}},
        {{0, 1, 2, 3, 1}, {-1, 0, 1, 2, 0}},
        {{0, 1, 2, 0}, {-1, 0, 1, -1}},
        // The tree may start deeper than 0.
        {{1, 1, 2}, {-1, -1, 1}},
        {{1, 0}, {-1, -1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::treeParents(c.levels), c.parents) << QList<int>(c.levels).size();
}

TEST_F(TreeTableTest, LoadsByStoredLevelsAndTheSaveWalkStoresTheBuiltDepths)
{
    seed({0, 1, 2, 1, 0});
    TreeTable tree(db, infoTable());
    tree.load();
    EXPECT_EQ(shown(tree), (QStringList{u"A0-"_s, u"B1A"_s, u"C2B"_s, u"D1A"_s, u"E0-"_s}));
    // The stored tindex (0 everywhere) is wrong; the walk writes it, and only
    // for the rows that have a parent.
    tree.save();
    EXPECT_EQ(tree.lastSaveWrites(), 3);
    EXPECT_EQ(stored(), shown(tree));
    tree.save();
    EXPECT_EQ(tree.lastSaveWrites(), 0);

    seed({0, 2, 1});
    tree.load();
    tree.save();
    EXPECT_EQ(stored(), (QStringList{u"A0-"_s, u"B1A"_s, u"C0-"_s}));
}

TEST_F(TreeTableTest, AddsFoldersNamedByTheirIdLastAmongSiblings)
{
    seed({});
    TreeTable tree(db, infoTable());
    tree.load();
    EXPECT_TRUE(tree.isEmpty());
    const qint64 first = tree.add(0, TreeAdd::Child, u"Новая характеристика "_s,
                                  {{u"in_main"_s, false}, {u"in_preview"_s, true}});
    const qint64 second = tree.add(0, TreeAdd::Sibling, u"Новая характеристика "_s);
    EXPECT_EQ(tree.node(first)->name, u"Новая характеристика "_s + QString::number(first));
    EXPECT_EQ(scalar(db, u"SELECT name || '/' || isfolder || in_main || in_preview FROM info WHERE id=?"_s, {first}),
              u"Новая характеристика %1/101"_s.arg(first));

    // A sub-node under an item; the item stays an item.
    tree.writeFields(first, {{u"isfolder"_s, false}});
    const qint64 child = tree.add(first, TreeAdd::Child, u"Новый параметр "_s);
    // Adding next to the first node puts the new one after the second, not
    // right after the first.
    const qint64 sibling = tree.add(first, TreeAdd::Sibling, u"Новый параметр "_s);
    const QList<qint64> ids = {first, child, second, sibling};
    QList<qint64> order;
    for (const core::TreeNode &node : tree.nodes())
        order.append(node.id);
    EXPECT_EQ(order, ids);
    EXPECT_EQ(tree.parentId(child), first);
    EXPECT_FALSE(tree.node(first)->folder);
    EXPECT_EQ(tree.readFields(first, {u"isfolder"_s}).value(u"isfolder"_s).toInt(), 0);
    EXPECT_EQ(stored(), shown(tree));
}

TEST_F(TreeTableTest, RenameCutsToTheColumnWidth)
{
    seed({0});
    TreeTable tree(db, infoTable());
    tree.load();
    tree.rename(1, QString(300, u'я'));
    EXPECT_EQ(scalar(db, u"SELECT name FROM info WHERE id=1"_s).toString(), QString(255, u'я'));
    EXPECT_EQ(tree.node(1)->name.size(), 255);
}

TEST_F(TreeTableTest, BranchDeleteFindsRowsByIdEvenWithStaleAbsindex)
{
    // A(B(C(D)),E) F with gaps in absindex: positions in the tree are 0..5,
    // the stored values 10, 20, ... would hit other rows if taken as positions.
    seed({0, 1, 2, 3, 1, 0}, {10, 20, 30, 40, 50, 60});
    TreeTable tree(db, infoTable());
    tree.load();
    tree.removeBranch(idOf(u"B"_s));
    EXPECT_EQ(column(db, u"SELECT name FROM info ORDER BY absindex"_s), (QVariantList{u"A"_s, u"E"_s, u"F"_s}));
    EXPECT_EQ(stored(), (QStringList{u"A0-"_s, u"E1A"_s, u"F0-"_s}));
    expectPositionsDense();
}

TEST_F(TreeTableTest, UpAndDownStayAmongSiblings)
{
    // A(B, C(D)), E
    const struct
    {
        const char16_t *node;
        bool up;
        bool moves;
        QStringList after;
    } cases[] = {
        {u"B", true, false, {u"A0-"_s, u"B1A"_s, u"C1A"_s, u"D2C"_s, u"E0-"_s}},
        {u"C", false, false, {u"A0-"_s, u"B1A"_s, u"C1A"_s, u"D2C"_s, u"E0-"_s}},
        {u"D", true, false, {u"A0-"_s, u"B1A"_s, u"C1A"_s, u"D2C"_s, u"E0-"_s}},
        {u"C", true, true, {u"A0-"_s, u"C1A"_s, u"D2C"_s, u"B1A"_s, u"E0-"_s}},
        {u"B", false, true, {u"A0-"_s, u"C1A"_s, u"D2C"_s, u"B1A"_s, u"E0-"_s}},
        {u"A", false, true, {u"E0-"_s, u"A0-"_s, u"B1A"_s, u"C1A"_s, u"D2C"_s}},
        {u"E", true, true, {u"E0-"_s, u"A0-"_s, u"B1A"_s, u"C1A"_s, u"D2C"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringView(c.node).toString().toStdString() + (c.up ? " up" : " down"));
        seed({0, 1, 1, 2, 0});
        TreeTable tree(db, infoTable());
        tree.load();
        tree.save();
        const qint64 id = idOf(QStringView(c.node).toString());
        EXPECT_EQ(c.up ? tree.hasPreviousSibling(id) : tree.hasNextSibling(id), c.moves);
        EXPECT_EQ(c.up ? tree.moveUp(id) : tree.moveDown(id), c.moves);
        EXPECT_EQ(shown(tree), c.after);
        EXPECT_EQ(stored(), c.after);
    }
}

TEST_F(TreeTableTest, DropsMoveBranchesAndRefuseOwnDescendants)
{
    // A(B(C)), D, E — E an item.
    const struct
    {
        const char16_t *dragged;
        const char16_t *target;
        TreeDropKind kind;
        bool moves;
        QStringList after;
    } cases[] = {
        {u"A", u"C", TreeDropKind::LastChild, false, {u"A0-"_s, u"B1A"_s, u"C2B"_s, u"D0-"_s, u"E0-"_s}},
        {u"A", u"A", TreeDropKind::LastChild, false, {u"A0-"_s, u"B1A"_s, u"C2B"_s, u"D0-"_s, u"E0-"_s}},
        {u"B", u"D", TreeDropKind::Nothing, false, {u"A0-"_s, u"B1A"_s, u"C2B"_s, u"D0-"_s, u"E0-"_s}},
        {u"B", u"A", TreeDropKind::Before, true, {u"B0-"_s, u"C1B"_s, u"A0-"_s, u"D0-"_s, u"E0-"_s}},
        {u"B", u"E", TreeDropKind::LastChild, true, {u"A0-"_s, u"D0-"_s, u"E0-"_s, u"B1E"_s, u"C2B"_s}},
        {u"C", u"A", TreeDropKind::LastChild, true, {u"A0-"_s, u"B1A"_s, u"C1A"_s, u"D0-"_s, u"E0-"_s}},
        {u"E", u"C", TreeDropKind::Before, true, {u"A0-"_s, u"B1A"_s, u"E2B"_s, u"C2B"_s, u"D0-"_s}},
        {u"A", u"E", TreeDropKind::Before, true, {u"D0-"_s, u"A0-"_s, u"B1A"_s, u"C2B"_s, u"E0-"_s}},
    };
    for (const auto &c : cases) {
        const QString dragged = QStringView(c.dragged).toString();
        const QString target = QStringView(c.target).toString();
        SCOPED_TRACE(QString(dragged + u" on "_s + target).toStdString());
        // Stored tindex is stale (0); every drop runs the save walk, also when
        // nothing moves, so the stored tree always ends as shown.
        seed({0, 1, 2, 0, 0});
        TreeTable tree(db, infoTable());
        tree.load();
        EXPECT_EQ(tree.acceptsDrop(idOf(dragged), idOf(target)), !(dragged == u"A"_s && target == u"C"_s));
        EXPECT_EQ(tree.drop(idOf(dragged), idOf(target), c.kind), c.moves);
        EXPECT_EQ(shown(tree), c.after);
        EXPECT_EQ(stored(), c.after);
    }
}

TEST_F(TreeTableTest, AFailureMidWalkLeavesTableAndTreeAsTheyWere)
{
    seed({0, 1, 0, 0});
    TreeTable tree(db, infoTable());
    tree.load();
    tree.save();
    const QStringList before = stored();
    // A(B), C, D: the walk of each change below writes C first and fails on D.
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER refuse BEFORE UPDATE OF absindex ON info WHEN NEW.name = 'D' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    EXPECT_THROW(tree.removeBranch(idOf(u"A"_s)), platform::Failure);
    EXPECT_THROW(tree.drop(idOf(u"A"_s), idOf(u"D"_s), TreeDropKind::LastChild), platform::Failure);
    EXPECT_THROW(tree.add(idOf(u"C"_s), TreeAdd::Child, u"Новый "_s), platform::Failure);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(shown(tree), before);
    EXPECT_EQ(rowCount(db, u"info"_s), 4);
    EXPECT_EQ(tree.nodes().size(), 4);
}

TEST_F(TreeTableTest, MovesStoreTheTreeAsShownWalkingOnlyTheRowsTheyPass)
{
    // A(B(C), D), E(F), G(H(I)), J: every drop and move of every node, each
    // on a freshly stored tree; the table then reads back as the tree shown,
    // and only the rows between the old and the new place were written.
    const QList<int> levels = {0, 1, 2, 1, 0, 1, 0, 1, 2, 0};
    const QString names = u"ABCDEFGHIJ"_s;
    for (const QChar dragged : names) {
        for (const QChar target : names) {
            for (const TreeDropKind kind : {TreeDropKind::Before, TreeDropKind::LastChild}) {
                SCOPED_TRACE(QString(dragged + u" on "_s + target + (kind == TreeDropKind::Before ? u" before"_s : u" into"_s)).toStdString());
                seed(levels);
                TreeTable tree(db, infoTable());
                tree.load();
                tree.save();
                const int from = tree.indexOf(idOf(dragged));
                const int size = tree.branchEnd(from) - from;
                if (!tree.drop(idOf(dragged), idOf(target), kind))
                    continue;
                EXPECT_EQ(stored(), shown(tree));
                const int to = tree.indexOf(idOf(dragged));
                EXPECT_LE(tree.lastSaveWrites(), std::max(from, to) + size - std::min(from, to));
                TreeTable reread(db, infoTable());
                reread.load();
                EXPECT_EQ(shown(reread), shown(tree));
                reread.save();
                EXPECT_EQ(reread.lastSaveWrites(), 0);
                // And back up or down among its new siblings.
                const qint64 id = idOf(dragged);
                if (tree.hasPreviousSibling(id))
                    tree.moveUp(id);
                else if (tree.hasNextSibling(id))
                    tree.moveDown(id);
                EXPECT_EQ(stored(), shown(tree));
                expectPositionsDense();
            }
        }
    }
}

TEST(TreeDrop, ThePartOfTheRowDecides)
{
    // Depth 1 node: indentation 0..20, button 20..40, picture 40..56, caption 56..100.
    const core::TreeRowGeometry row{20, 40, 56, 100};
    const struct
    {
        int x;
        core::TreeRowPart part;
        TreeDropKind kind;
    } cases[] = {
        {0, core::TreeRowPart::Indentation, TreeDropKind::Before},
        {19, core::TreeRowPart::Indentation, TreeDropKind::Before},
        {20, core::TreeRowPart::ExpandButton, TreeDropKind::Nothing},
        {45, core::TreeRowPart::Picture, TreeDropKind::LastChild},
        {56, core::TreeRowPart::Caption, TreeDropKind::LastChild},
        {99, core::TreeRowPart::Caption, TreeDropKind::LastChild},
        {100, core::TreeRowPart::Blank, TreeDropKind::Nothing},
        {-3, core::TreeRowPart::Blank, TreeDropKind::Nothing},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(core::treeRowPartAt(c.x, row), c.part) << c.x;
        EXPECT_EQ(core::treeDropKind(c.part), c.kind) << c.x;
    }
}

TEST(TreeTableDefinition, RefusesATableWithoutTreeColumns)
{
    EXPECT_THROW(TreeTable(QSqlDatabase(), *core::db::findShopTable(u"store")), platform::Failure);
}
