// The tree-list editor driven offscreen over the parameters table.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/TreeListEditor.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <gmock/gmock.h>

// Readable failure output.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// Fixture for the tree-list editor tests. Each test fills the param table with rows(), opens the
// editor with open(), then checks the result two ways: through stored(), which reads the database,
// and through the tree widget, found by its object name.
class TreeListEditorTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // A fresh shop with param emptied means the only rows present are the ones the test
        // inserts; the ASSERT stops SetUp if the delete fails.
        db = openNewShop();
        ASSERT_TRUE(exec(db, u"DELETE FROM param"_s));
    }
    void TearDown() override
    {
        // The editor is destroyed first, so it is gone before the db handle it was built over is
        // released and the base teardown runs.
        editor.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // id, name, tlevel in absindex order; parents by depth.
    void rows(const QList<std::tuple<int, QString, int>> &list)
    {
        // parentAt[d] holds the id of the last row inserted at depth d, so a row at level L gets
        // parentAt[L-1] as its tindex. Levels must stay below 16. Example:
        // {1,A,0},{2,A1,1},{3,B,0} gives A1 tindex 1 and B tindex 0.
        QList<int> parentAt(16, 0);
        int index = 0;
        for (const auto &[id, name, level] : list) {
            // absindex counts up from 0 in list order; every row goes in as a folder with an empty
            // dir_name.
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO param (id, name, tlevel, tindex, absindex, isfolder, dir_name) "
                             u"VALUES (?,?,?,?,?,1,'')"_s,
                             {id, name, level, level > 0 ? parentAt[level - 1] : 0, index++}));
            // Recorded after the insert so that the deeper rows that follow point to this one; a
            // later row at the same level replaces it.
            parentAt[level] = id;
        }
    }

    // Builds the setup shared by every test and lets `extra` change it before the editor is made.
    // It then adds the dir_name line edit to the editor's panel and waits until the window is
    // exposed.
    void open(std::function<void(core::TreeEditorSetup &)> extra = {})
    {
        core::TreeEditorSetup setup;
        setup.table = core::db::findShopTable(u"param");
        setup.newNodeCaption = u"Новый параметр "_s;
        setup.deleteQuestion = u"Удалить параметр с его значениями?"_s;
        setup.typeCaption = u"Раздел/Параметр"_s;
        setup.defaults = {{u"phis_type"_s, 0}};
        // loadPanel copies the node's dir_name into the line edit; panelValues hands the text back
        // keyed by column, and the editor writes it to the row when the selection changes.
        setup.loadPanel = [this](qint64 id, bool) {
            dirName->setText(scalar(db, u"SELECT dir_name FROM param WHERE id=?"_s, {id}).toString());
        };
        setup.panelValues = [this](qint64) { return QVariantMap{{u"dir_name"_s, dirName->text()}}; };
        if (extra)
            extra(setup);
        editor = std::make_unique<core::TreeListEditor>(setup, db);
        editor->setWindowTitle(u"Параметры"_s);
        // Parented to the panel, so the editor's widget tree deletes it with the editor.
        dirName = new QLineEdit(editor->panel());
        editor->panel()->layout()->addWidget(dirName);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // "name:level:parent name" of every row in absindex order, as stored.
    QStringList stored()
    {
        QStringList lines;
        const QVariantList ids = column(db, u"SELECT id FROM param ORDER BY absindex"_s);
        int expectedIndex = 0;
        for (const QVariant &id : ids) {
            const QString name = scalar(db, u"SELECT name FROM param WHERE id=?"_s, {id}).toString();
            const int level = scalar(db, u"SELECT tlevel FROM param WHERE id=?"_s, {id}).toInt();
            // The LEFT JOIN on tindex leaves the parent name empty for top-level rows (tindex 0),
            // which gives lines such as "A:0:" and "C:1:A".
            const QString parent =
                scalar(db, u"SELECT p.name FROM param c LEFT JOIN param p ON p.id=c.tindex WHERE c.id=?"_s,
                       {id})
                    .toString();
            // Positions must run 0, 1, 2… without gaps, so every comparison with stored() also
            // checks that absindex was rewritten densely.
            EXPECT_EQ(scalar(db, u"SELECT absindex FROM param WHERE id=?"_s, {id}).toInt(), expectedIndex++);
            lines.append(u"%1:%2:%3"_s.arg(name).arg(level).arg(parent));
        }
        return lines;
    }

    core::TreeEditorView *tree() const
    {
        return testsupport::child<core::TreeEditorView>(editor.get(), "TVTree");
    }
    QAction *action(const char *name) const { return testsupport::child<QAction>(editor.get(), name); }

    QTreeWidgetItem *item(const QString &name) const
    {
        // The match is exact and recursive, so names must be unique in the whole tree; value(0)
        // returns null when nothing matches.
        const QList<QTreeWidgetItem *> found = tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }

    void drop(const QString &dragged, const QString &target, int x)
    {
        QMimeData mime;
        // The payload is the dragged node's id as decimal text under the view's own node MIME
        // type, the same form a real drag inside the tree carries.
        mime.setData(core::TreeEditorView::kNodeMimeType,
                     QByteArray::number(core::TreeEditorView::idOf(item(dragged))));
        dropData(mime, target, x);
    }

    void dropData(const QMimeData &mime, const QString &target, int x)
    {
        QTreeWidgetItem *on = item(target);
        ASSERT_NE(on, nullptr);
        const QRect rect = tree()->visualItemRect(on);
        // A non-negative x is an absolute viewport x. For example, 2 falls in the indentation to
        // the left of a top-level node's caption.
        const QPoint at(x < 0 ? rect.left() + 3 : x, rect.center().y()); // -1: on the caption
        // A drop comes after the drag entered and moved over the tree.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &move);
        QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &event);
    }

    QSqlDatabase db;
    std::unique_ptr<core::TreeListEditor> editor;
    QLineEdit *dirName = nullptr;
};

} // namespace

// With no rows, currentId is 0 and the panel and node actions are off. AAddSub then makes a
// top-level folder whose name ends with its own id, and AAdd makes a sibling after it.
TEST_F(TreeListEditorTest, AnEmptyTableHidesThePanelAndAddMakesATopLevelFolderNamedWithItsId)
{
    open();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(editor->panel()->isVisible());
    // The streamed name identifies which action failed.
    for (const char *name : {"ADel", "AUp", "ADown", "TBType"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_EQ(editor->currentId(), 0);

    action("AAddSub")->trigger();
    const qint64 first = editor->currentId();
    ASSERT_GT(first, 0);
    EXPECT_EQ(scalar(db, u"SELECT name FROM param WHERE id=?"_s, {first}).toString(),
              u"Новый параметр %1"_s.arg(first));
    EXPECT_TRUE(editor->panel()->isVisible());
    EXPECT_TRUE(action("ADel")->isEnabled());
    action("AAdd")->trigger();
    const qint64 second = editor->currentId();
    EXPECT_THAT(stored(), testing::ElementsAre(u"Новый параметр %1:0:"_s.arg(first),
                                               u"Новый параметр %1:0:"_s.arg(second)));
    // Both new rows carry setup.defaults (phis_type 0) and are folders.
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM param WHERE isfolder=1 AND phis_type=0"_s).toInt(), 2);
    // With two top-level siblings and the second current, only moving up is possible.
    EXPECT_FALSE(action("ADown")->isEnabled()) << "the last sibling cannot go down";
    EXPECT_TRUE(action("AUp")->isEnabled());
}

// TBType and the line edit change node 1 only in memory; both are written when the selection moves
// to B, and B's own switch is written when the window closes.
TEST_F(TreeListEditorTest, TheItemSwitchAndThePanelAreWrittenOnSelectionChangeAndOnClose)
{
    rows({{1, u"A"_s, 0}, {2, u"B"_s, 0}});
    editor = nullptr;
    open();
    ASSERT_EQ(editor->currentId(), 1);
    action("TBType")->trigger();
    dirName->setText(u"size"_s);
    tree()->setCurrentItem(item(u"B"_s));
    EXPECT_EQ(scalar(db, u"SELECT isfolder FROM param WHERE id=1"_s).toInt(), 0);
    EXPECT_EQ(scalar(db, u"SELECT dir_name FROM param WHERE id=1"_s).toString(), u"size"_s);
    EXPECT_EQ(editor->currentId(), 2);

    action("TBType")->trigger();
    // Right after the toggle on B, the row still reads folder, because nothing has been written
    // yet.
    EXPECT_EQ(scalar(db, u"SELECT isfolder FROM param WHERE id=2"_s).toInt(), 1) << "written later";
    // Escape on the tree closes the editor, and the close writes B's pending switch, which turns
    // isfolder to 0.
    QTest::keyClick(tree(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(scalar(db, u"SELECT isfolder FROM param WHERE id=2"_s).toInt(), 0);
    EXPECT_EQ(editor->currentId(), 2) << "the caller reads the node after closing";
}

TEST_F(TreeListEditorTest, DropsLandByTheHitTestAndEveryDropRewritesThePositions)
{
    rows({{1, u"A"_s, 0}, {2, u"A1"_s, 1}, {3, u"B"_s, 0}, {4, u"C"_s, 0}});
    open();
    // Expanded so that A1 has a visible rectangle for the hit test.
    tree()->expandAll();

    drop(u"A"_s, u"A1"_s, -1); // onto its own sub-node: refused
    EXPECT_THAT(stored(), testing::ElementsAre(u"A:0:"_s, u"A1:1:A"_s, u"B:0:"_s, u"C:0:"_s));
    drop(u"C"_s, u"A"_s, -1); // caption: last child
    EXPECT_THAT(stored(), testing::ElementsAre(u"A:0:"_s, u"A1:1:A"_s, u"C:1:A"_s, u"B:0:"_s));
    // Expanded again before A1's rectangle is taken, because the tree is rebuilt after the
    // previous drop.
    tree()->expandAll();
    drop(u"A1"_s, u"B"_s, 2); // indentation of a top-level node: in front of it
    EXPECT_THAT(stored(), testing::ElementsAre(u"A:0:"_s, u"C:1:A"_s, u"A1:0:"_s, u"B:0:"_s));
    // Id 2 is A1, the node just dropped.
    EXPECT_EQ(editor->currentId(), 2) << "the dropped node is selected";
    // The displayed tree is the stored one.
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(0)->child(0)->text(0), u"C"_s);
}

TEST_F(TreeListEditorTest, AFailedChangeIsShownRolledBackAndTheTreeReadAgain)
{
    rows({{1, u"A"_s, 0}, {2, u"B"_s, 0}, {3, u"C"_s, 0}});
    // Any absindex update of row 1 (A) now aborts with 'refused', so only a change that moves A
    // fails.
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER refuse BEFORE UPDATE OF absindex ON param WHEN NEW.id = 1 "
                         u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    open();
    tree()->setCurrentItem(item(u"C"_s));
    // Swapping C and B rewrites only their two positions; A stays at absindex 0, so the trigger
    // does not fire and the order becomes A, C, B.
    action("AUp")->trigger(); // C before B: A keeps its place, nothing refused
    ASSERT_TRUE(testsupport::responder().messages().isEmpty());
    // Moving C to the front would give A absindex 1. The abort reaches the responder as one
    // message carrying the trigger's text, the change is rolled back, and the tree is read again
    // as A, C, B with C (id 3) still current.
    action("AUp")->trigger(); // C before A: A's position must be written, and that fails
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_THAT(testsupport::responder().messages().at(0).text.toStdString(), testing::HasSubstr("refused"));
    EXPECT_THAT(stored(), testing::ElementsAre(u"A:0:"_s, u"C:0:"_s, u"B:0:"_s));
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), u"A"_s);
    EXPECT_EQ(tree()->topLevelItem(1)->text(0), u"C"_s);
    EXPECT_EQ(editor->currentId(), 3);
}

TEST_F(TreeListEditorTest, TheHostItsMakerHandsInTakesTheEditorsTables)
{
    QStringList taken;
    open([&](core::TreeEditorSetup &setup) {
        setup.tables = {u"param"_s, u"param_value"_s};
        // The second field is the callback that receives the tables while the editor opens.
        setup.host = core::ListWindowHost{nullptr, [&](const QStringList &tables) { taken << tables; }, {}};
    });
    EXPECT_EQ(taken, (QStringList{u"param"_s, u"param_value"_s}));
}

TEST_F(TreeListEditorTest, DeleteAsksAndRemovesTheNodeWithItsSubNodes)
{
    // A holds A1, which holds A11; ADel acts on A, the node current after opening.
    rows({{1, u"A"_s, 0}, {2, u"A1"_s, 1}, {3, u"A11"_s, 2}, {4, u"B"_s, 0}});
    open();
    testsupport::responder().expectAnswer(platform::Answer::No);
    action("ADel")->trigger();
    // Answering No leaves all four rows.
    EXPECT_EQ(rowCount(db, u"param"_s), 4);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    action("ADel")->trigger();
    // Answering Yes removes A together with both descendants.
    EXPECT_THAT(stored(), testing::ElementsAre(u"B:0:"_s));
    // Index 1 is the second question, the one answered Yes; its caption is the editor's window
    // title.
    const testsupport::RecordedMessage &question = testsupport::responder().messages().at(1);
    EXPECT_EQ(question.text, u"Удалить параметр с его значениями?"_s);
    EXPECT_EQ(question.caption, u"Параметры"_s);
    // After the deletion, B (id 4) becomes current.
    EXPECT_EQ(editor->currentId(), 4);
}

TEST_F(TreeListEditorTest, RowsOfTheValuesListDroppedOnANodeGoToTheWindowWithThePressModifiers)
{
    rows({{1, u"A"_s, 0}, {2, u"B"_s, 0}});
    qint64 node = 0;
    QList<qint64> keys;
    Qt::KeyboardModifiers modifiers;
    QList<qint64> reloads;
    open([&](core::TreeEditorSetup &setup) {
        // reloadValues records each node the values are loaded for; valuesDropped records what a
        // dropped value-row payload carried.
        setup.reloadValues = [&](qint64 id) { reloads.append(id); };
        setup.valuesDropped = [&](qint64 id, const QList<qint64> &dropped, Qt::KeyboardModifiers held) {
            node = id;
            keys = dropped;
            modifiers = held;
        };
    });
    // Opening loads the values of node 1, the node current after opening.
    EXPECT_EQ(reloads.value(0), 1) << "the values follow the current node";
    // The grid's row payload carries keys 31 and 7 with Control held. Dropped on B's caption, it
    // goes to valuesDropped instead of being treated as a node move.
    const std::unique_ptr<QMimeData> mime(core::DataGrid::rowsMimeData({31, 7}, Qt::ControlModifier));
    dropData(*mime, u"B"_s, -1);
    EXPECT_EQ(node, 2);
    EXPECT_THAT(keys, testing::ElementsAre(31, 7));
    EXPECT_EQ(modifiers, Qt::ControlModifier);
    EXPECT_THAT(stored(), testing::ElementsAre(u"A:0:"_s, u"B:0:"_s)) << "the tree itself does not change";
}
