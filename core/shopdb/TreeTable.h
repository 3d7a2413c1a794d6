#pragma once

// The tree tables of the shop (sections, characteristics, parameters, discounts,
// configurations, adverts and the other folder trees): a flat list of rows in
// pre-order carrying `absindex` (position in the whole tree, from 0), `tlevel`
// (depth, 0 at the top), `tindex` (id of the parent row, 0 at the top) and a
// `name`. Every writer keeps the three position columns equal to the tree as it
// is shown, by the save walk after each structural change.
//
// TreeTable holds one such table's tree in memory, in the order it is shown,
// and changes it and the table together: each structural change runs with its
// save walk in one transaction, and when anything fails both the table and the
// tree in memory stay as they were (the failure is thrown to the window).

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace core {

namespace db {
struct TableDef;
}

// The parent of each row in the built tree, as an index into `levels` (-1 for a
// top-level node), for rows given in `absindex` order with their stored
// `tlevel`. A row of the previous row's level becomes its sibling; a deeper row
// becomes the previous row's child (one level down, whatever the jump); a
// shallower row climbs from the previous row to its parent at least once, and on
// while the node reached has a depth in the built tree other than the row's
// level, and becomes that node's sibling (top-level when no node is left). So
// levels 0, 2, 1 give a top-level node with one child and a second top-level
// node, and the next save walk stores 0, 1, 0.
QList<int> treeParents(const QList<int> &levels);

// One node of a loaded tree.
struct TreeNode
{
    qint64 id = 0;
    QString name;
    bool folder = true; // `isfolder`; true for tables without that column
    int depth = 0;      // in the tree as built, not the stored `tlevel`
};

// Where add() puts the new node relative to the selected one.
enum class TreeAdd { Sibling, Child };

// What a drop does with the dragged node (see TreeDrop.h for the hit test).
enum class TreeDropKind { Nothing, LastChild, Before };

class TreeTable
{
public:
    // `table` is a table definition of the shop with the columns `id`,
    // `tindex`, `tlevel`, `absindex` and `name` (and optionally `isfolder`);
    // throws platform::Failure otherwise. Nothing is read until load().
    TreeTable(const QSqlDatabase &db, const db::TableDef &table);

    // Reads every row in `absindex` order and builds the tree as treeParents()
    // says. Throws platform::Failure on a database error.
    void load();

    // The nodes in the order shown (pre-order); a node's descendants follow it.
    const QList<TreeNode> &nodes() const { return m_nodes; }
    bool isEmpty() const { return m_nodes.isEmpty(); }
    int indexOf(qint64 id) const; // -1 when no node carries the id
    // The node carrying the id (valid until the tree changes), or nullptr.
    const TreeNode *node(qint64 id) const;
    int parentIndex(int index) const;  // -1 for a top-level node
    int branchEnd(int index) const;    // one past the node's last descendant
    qint64 parentId(qint64 id) const;  // 0 for a top-level node or an unknown id
    // True when `id` is `branchId` or one of its descendants.
    bool isInBranch(qint64 branchId, qint64 id) const;
    // The node and all its descendants, in tree order.
    QList<qint64> branchIds(qint64 id) const;
    bool hasPreviousSibling(qint64 id) const;
    bool hasNextSibling(qint64 id) const;

    // Adds a folder as the last sibling or the last child of the selected node
    // (a top-level node at the end when selectedId is 0 or unknown), named
    // `captionPrefix` followed by its new id, with `defaults` for the table's
    // own columns (names must be columns of the table). Returns the new id.
    qint64 add(qint64 selectedId, TreeAdd where, const QString &captionPrefix, const QVariantMap &defaults = {});

    // Stores a node's caption at once, cut to the width of `name`.
    void rename(qint64 id, const QString &name);

    // Deletes the node's row and the rows of all its descendants, found by the
    // ids the nodes carry (never by position, so stale `absindex` values cannot
    // hit other rows), then renumbers. Only this table's rows are touched.
    void removeBranch(qint64 id);

    // Moves the node (with its sub-nodes) in front of its previous sibling or
    // behind its next sibling; false (nothing written) when there is none.
    bool moveUp(qint64 id);
    bool moveDown(qint64 id);

    // A drop of `draggedId` on `targetId` is allowed unless the target lies
    // inside the dragged branch; the dragged node itself is allowed.
    bool acceptsDrop(qint64 draggedId, qint64 targetId) const;
    // Carries out a drop: LastChild makes the dragged node the target's last
    // child, Before puts it in front of the target under the target's parent.
    // The save walk runs in every case, also when nothing moves (a refused or
    // empty drop, or a node dropped on itself). Returns whether the node moved.
    bool drop(qint64 draggedId, qint64 targetId, TreeDropKind kind);

    // The save walk: writes `tlevel`, `tindex` and `absindex` of every row whose
    // stored values differ from the tree, in one transaction.
    void save();
    // How many rows the last save walk wrote (for tests and benchmarks).
    int lastSaveWrites() const { return m_lastWrites; }

    // The panel of an editor: reads and writes the table's own columns of one
    // row (names must be columns of the table; a missing row reads empty).
    QVariantMap readFields(qint64 id, const QStringList &columns) const;
    void writeFields(qint64 id, const QVariantMap &values);

private:
    struct Stored
    {
        int level = 0;
        qint64 parent = 0;
        int absIndex = 0;
    };

    // Runs `change` on the tree in memory, then the save walk, in one
    // transaction; on any failure the tree and the table stay as they were.
    template<typename Change>
    auto changeAndSave(Change &&change);
    void saveWalk();
    // Moves the branch at `from` so that it starts at `to` (counted in the
    // list without the branch), shifting its depths, and saves it with its
    // walk in one transaction. Only the rows between the old and the new place
    // change, so once the stored tree matches the one shown only they are
    // walked and kept for a rollback: a move costs the rows it moves past, not
    // the whole tree.
    void moveAndSave(int from, int to, int depthShift);
    // The save walk over the rows [first, end) only; the rows before `first`
    // must be stored as shown.
    void saveRange(int first, int end);
    int previousSibling(int index) const;
    int nextSibling(int index) const;
    QString checkedColumn(const QString &name) const;

    QSqlDatabase m_db;
    const db::TableDef &m_table;
    bool m_hasFolder = false;
    int m_nameWidth = 0;
    QList<TreeNode> m_nodes;
    QHash<qint64, Stored> m_stored;
    // True when every stored position equals the tree as shown (after load
    // when the table was consistent, and after every save walk).
    bool m_storedAsShown = false;
    int m_lastWrites = 0;
};

} // namespace core
