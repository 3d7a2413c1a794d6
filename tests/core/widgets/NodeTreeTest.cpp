// The pickers' read-only tree of a shop's folder table.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/widgets/NodeTree.h"

#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// Each test gets a fresh shop whose param table holds exactly the five rows below, so the expected
// tree depends on nothing else the new shop may contain.
class NodeTreeTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // The table is emptied first; without this, any rows the new shop already holds would
        // appear in the tree next to the five inserted here.
        ASSERT_TRUE(exec(db, u"DELETE FROM param"_s));
        // id, name, level, folder in tree order: a folder with an item and a
        // sub-folder holding an item, then a top-level item.
        const QList<std::tuple<int, QString, int, int>> list = {
            {5, u"Размеры"_s, 0, 1}, {7, u"Ширина"_s, 1, 0}, {9, u"Упаковка"_s, 1, 1}, {3, u"Вес"_s, 2, 0},
            {8, u"Цвет"_s, 0, 0}};
        // The id of the last row inserted at each level, with room for levels 0 to 7. A row's
        // tindex is the entry one level up: Вес at level 2 gets parentAt[1] = 9, which is
        // Упаковка. Top-level rows get 0.
        QList<int> parentAt(8, 0);
        int index = 0;
        for (const auto &[id, name, level, folder] : list) {
            // absindex is the running position 0..4 in list order, so the table's order matches
            // the list's.
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO param (id, name, tlevel, tindex, absindex, isfolder, dir_name) "
                             u"VALUES (?,?,?,?,?,?,'')"_s,
                             {id, name, level, level > 0 ? parentAt[level - 1] : 0, index++, folder}));
            // This is recorded after the insert so that the deeper rows that follow find this row
            // as their parent.
            parentAt[level] = id;
        }
    }
    void TearDown() override
    {
        // The fixture's copy of the connection is dropped before the base teardown runs.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    QSqlDatabase db;
};

// Renders a subtree as "text:id", with "/" after folders and the children in parentheses,
// separated by spaces. For example Упаковка with its child renders as "Упаковка:9/(Вес:3)".
QString describe(const QTreeWidgetItem *item)
{
    QString text = item->text(0) + u':' + QString::number(item->data(0, core::kNodeIdRole).toLongLong()) +
                   (item->data(0, core::kNodeFolderRole).toBool() ? u"/"_s : QString());
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << describe(item->child(i));
        text += u'(' + children.join(u' ') + u')';
    }
    return text;
}

} // namespace

TEST_F(NodeTreeTest, NodesNestUnderTheirParentsWithIdAndFolderAndTheWantedOneIsReturned)
{
    QTreeWidget tree;
    // A stale item is added first, so the count of two below proves that fillNodeTree clears the
    // tree before filling it.
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{u"старое"_s}));
    // The last argument is the id of the wanted node. The call returns the item built for it, here
    // Вес.
    QTreeWidgetItem *wanted = core::fillNodeTree(&tree, db, u"param"_s, 3);

    ASSERT_EQ(tree.topLevelItemCount(), 2) << "the old items are gone";
    EXPECT_EQ(describe(tree.topLevelItem(0)), u"Размеры:5/(Ширина:7 Упаковка:9/(Вес:3))"_s);
    EXPECT_EQ(describe(tree.topLevelItem(1)), u"Цвет:8"_s);
    ASSERT_NE(wanted, nullptr);
    EXPECT_EQ(wanted->text(0), u"Вес"_s);
    EXPECT_EQ(core::fillNodeTree(&tree, db, u"param"_s), nullptr) << "no node is wanted by default";
    // An id that no row holds gives nullptr, just as leaving the id out does.
    EXPECT_EQ(core::fillNodeTree(&tree, db, u"param"_s, 404), nullptr);
}
