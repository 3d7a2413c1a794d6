// The picker of one item of a shop's folder tree: how the flat table becomes
// the tree, and what Enter, a double click and the buttons give back.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/widgets/NodeTree.h"
#include "core/widgets/TreePickerDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

struct PickerRow
{
    int id;
    int level;
    bool folder;
};

class TreePickerDialogTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
        ASSERT_TRUE(exec(db, u"DELETE FROM delivery"_s));
        shop.database = db;
        shop.folder = u"/nonexistent"_s;
    }
    void TearDown() override
    {
        picker.reset();
        shop = {};
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Rows in `absindex` order with the stored levels as given (the parent
    // column is left 0: the picker builds the tree from the levels alone).
    void putRows(const QList<PickerRow> &rows)
    {
        int index = 0;
        for (const PickerRow &row : rows) {
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO delivery (id, name, tlevel, tindex, absindex, isfolder) "
                             u"VALUES (?,?,?,0,?,?)"_s,
                             {row.id, u"n%1"_s.arg(row.id), row.level, index++, row.folder}));
        }
    }

    // Runs the picker over the shop's deliveries; `user` acts in it, and it is
    // cancelled after when still open. What the picker gave.
    qint64 run(const std::function<void(QTreeWidget *tree)> &user)
    {
        if (!picker) {
            picker = std::make_unique<core::TreePickerDialog>(
                core::TreePickerSetup{.objectName = u"TFSetDelivery"_s,
                                      .caption = u"Выбор варианта доставки"_s,
                                      .heading = u"Варианты доставки"_s,
                                      .treeName = u"TVDeliv"_s,
                                      .table = u"delivery"_s,
                                      .host = host});
        }
        testsupport::responder().onModal([&](QDialog *shown) {
            user(testsupport::child<QTreeWidget>(shown, "TVDeliv"));
            if (shown->isVisible())
                shown->reject();
        });
        return picker->choose(shop);
    }

    QSqlDatabase db;
    core::OpenShop shop;
    std::unique_ptr<core::TreePickerDialog> picker;
    // The host the picker is made with; an empty one takes no tables.
    core::ListWindowHost host;
};

QString shape(const QTreeWidgetItem *item)
{
    QString text = item->text(0);
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << shape(item->child(i));
        text += u'(' + children.join(u' ') + u')';
    }
    return text;
}

QString shape(const QTreeWidget *tree)
{
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << shape(tree->topLevelItem(i));
    return top.join(u' ');
}

QTreeWidgetItem *itemById(QTreeWidget *tree, qint64 id)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, core::kNodeIdRole).toLongLong() == id)
            return *it;
    }
    return nullptr;
}

void doubleClick(QTreeWidget *tree, QTreeWidgetItem *item)
{
    const QPoint at = tree->visualItemRect(item).center();
    // The first click selects, the second is the double click, as with a mouse.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

struct LevelCase
{
    const char *what;
    QList<int> levels; // of the rows 1, 2, 3 ... in absindex order
    QString tree;
};

class TreePickerLevels : public TreePickerDialogTest, public ::testing::WithParamInterface<LevelCase>
{
};

} // namespace

TEST_P(TreePickerLevels, FlatRowsNestByTheirLevels)
{
    QList<PickerRow> rows;
    for (int i = 0; i < GetParam().levels.size(); ++i)
        rows.append({i + 1, GetParam().levels.at(i), true});
    putRows(rows);
    run([](QTreeWidget *tree) { EXPECT_EQ(shape(tree), GetParam().tree); });
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TreePickerLevels,
    ::testing::Values(LevelCase{"flat", {0, 0, 0}, u"n1 n2 n3"_s},
                      LevelCase{"nested and back", {0, 1, 2, 1, 0}, u"n1(n2(n3) n4) n5"_s},
                      // A jump from 0 to 2 puts the row under the previous one; the next
                      // level-1 row finds no level-1 node on its path and goes to the top.
                      LevelCase{"jump down then up", {0, 2, 1}, u"n1(n2) n3"_s},
                      LevelCase{"first row not at the top level", {1, 1, 0}, u"n1 n2 n3"_s},
                      LevelCase{"two levels up at once", {0, 1, 2, 0, 1}, u"n1(n2(n3)) n4(n5)"_s}),
    [](const auto &info) {
        std::string name = info.param.what;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(TreePickerDialogTest, ShowsItsCaptionsAndSelectsTheFirstNode)
{
    putRows({{4, 0, false}, {6, 0, true}, {7, 1, false}});
    const qint64 chosen = run([&](QTreeWidget *tree) {
        EXPECT_EQ(picker->windowTitle(), u"Выбор варианта доставки"_s);
        EXPECT_EQ(testsupport::child<QLabel>(picker.get(), "LHeading")->text(), u"Варианты доставки"_s);
        auto *ok = testsupport::child<QPushButton>(picker.get(), "BOk");
        EXPECT_EQ(ok->text(), u"Выбрать"_s);
        EXPECT_EQ(testsupport::child<QPushButton>(picker.get(), "BCancel")->text(), u"Закрыть"_s);
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem()->text(0), u"n4"_s);
        EXPECT_TRUE(ok->isEnabled()) << "the change handler ran once on the first node";

        tree->setCurrentItem(itemById(tree, 6));
        EXPECT_FALSE(ok->isEnabled()) << "a folder cannot be taken";
        tree->setCurrentItem(itemById(tree, 7));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    EXPECT_EQ(chosen, 7);
}

TEST_F(TreePickerDialogTest, EnterAndDoubleClickTakeAnItemAndEscapeNone)
{
    putRows({{4, 0, true}, {7, 1, false}, {8, 1, false}});
    EXPECT_EQ(run([](QTreeWidget *tree) {
                  tree->expandAll();
                  tree->setCurrentItem(itemById(tree, 7));
                  QTest::keyClick(tree, Qt::Key_Return);
              }),
              7);
    EXPECT_EQ(picker->result(), QDialog::Accepted);

    EXPECT_EQ(run([](QTreeWidget *tree) {
                  EXPECT_EQ(tree->currentItem(), itemById(tree, 4))
                      << "each showing starts again from the first node";
                  tree->expandAll();
                  doubleClick(tree, itemById(tree, 8));
                  EXPECT_FALSE(tree->window()->isVisible());
              }),
              8);

    EXPECT_EQ(run([](QTreeWidget *tree) {
                  tree->setCurrentItem(itemById(tree, 8));
                  QTest::keyClick(tree, Qt::Key_Escape);
                  EXPECT_FALSE(tree->window()->isVisible());
              }),
              0);
    EXPECT_EQ(picker->result(), QDialog::Rejected);
}

TEST_F(TreePickerDialogTest, AFolderGivesZero)
{
    putRows({{4, 0, true}, {7, 1, false}});
    const qint64 chosen = run([](QTreeWidget *tree) {
        // A double click on a folder opens it and leaves the picker open.
        doubleClick(tree, itemById(tree, 4));
        EXPECT_TRUE(tree->window()->isVisible());
        EXPECT_TRUE(itemById(tree, 4)->isExpanded());

        // Enter on the folder closes the picker with nothing chosen.
        tree->setCurrentItem(itemById(tree, 4));
        QTest::keyClick(tree, Qt::Key_Return);
        EXPECT_FALSE(tree->window()->isVisible());
    });
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(chosen, 0);
}

TEST_F(TreePickerDialogTest, AnEmptyTableShowsAnEmptyTreeAndGivesZero)
{
    const qint64 chosen = run([&](QTreeWidget *tree) {
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_FALSE(testsupport::child<QPushButton>(picker.get(), "BOk")->isEnabled());
        QTest::keyClick(tree, Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(chosen, 0);
}

TEST_F(TreePickerDialogTest, TheHostItsMakerHandsInTakesTheTreesTable)
{
    QStringList taken;
    host = core::ListWindowHost{nullptr, [&](const QStringList &tables) { taken << tables; }, {}};
    putRows({{4, 0, false}});
    run([](QTreeWidget *) {});
    EXPECT_EQ(taken, QStringList{u"delivery"_s});
}
