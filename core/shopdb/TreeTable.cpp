/*
 * Keeps a tree table's rows in memory as a pre-order list of nodes with built depths, and mirrors
 * every edit into the table. load() reads the rows by absindex, builds the parents with
 * treeParents() and records each row's stored level, parent id and position in m_stored, noting
 * whether they already match the tree. A structural edit changes m_nodes and then, in one
 * transaction, writes only the rows whose stored positions differ: saveWalk() covers the whole
 * list and saveRange() covers a moved span. When anything throws, the list and m_stored are put
 * back. The navigation helpers work purely on depths in the list, since a node's descendants
 * directly follow it.
 */
#include "core/shopdb/TreeTable.h"

#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/TableDef.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace core {

// Walks the rows in order, keeping each row's parent index and its depth in the built tree. The
// first row is always top-level at depth 0, whatever its stored level. Example: levels 0, 1, 2, 1
// give parents -1, 0, 1, 0: the last row climbs to row 1, whose depth 1 equals its level, and
// takes row 1's parent.
QList<int> treeParents(const QList<int> &levels)
{
    QList<int> parents(levels.size(), -1);
    QList<int> depths(levels.size(), 0);
    for (qsizetype i = 1; i < levels.size(); ++i) {
        const int level = levels.at(i);
        const int previousLevel = levels.at(i - 1);
        const int previous = int(i - 1);
        int parent;
        if (level == previousLevel) {
            parent = parents.at(previous);
        } else if (level > previousLevel) {
            parent = previous;
        } else {
            // Climb at least once: comparing the previous node's own depth first
            // would keep a row of inconsistent level under the wrong parent.
            int node = parents.at(previous);
            // Stops at the first ancestor whose built depth equals the row's level; that
            // ancestor's parent becomes the row's parent, or -1 when the climb runs out.
            while (node >= 0 && depths.at(node) != level)
                node = parents.at(node);
            parent = node < 0 ? -1 : parents.at(node);
        }
        parents[i] = parent;
        // Depth follows the chosen parent, not the stored level, so a jump of several levels still
        // yields one level down.
        depths[i] = parent < 0 ? 0 : depths.at(parent) + 1;
    }
    return parents;
}

// The definition is held by reference, so it must outlive this object; all five columns are
// required before any member is set.
TreeTable::TreeTable(const QSqlDatabase &db, const db::TableDef &table) : m_db(db), m_table(table)
{
    for (const auto name : {u"id", u"tindex", u"tlevel", u"absindex", u"name"}) {
        if (!table.column(name))
            throw platform::Failure(u"Таблица %1 не является деревом: нет поля %2."_s.arg(
                QString(table.name), QStringView(name).toString()));
    }
    m_hasFolder = table.column(u"isfolder") != nullptr;
    // The width of name, used to cut captions in add() and rename().
    m_nameWidth = table.column(u"name")->size;
}

QString TreeTable::checkedColumn(const QString &name) const
{
    // Column names reach the SQL text, so only names of the table's definition
    // are accepted, whatever the caller passes.
    if (!m_table.column(name))
        throw platform::Failure(u"В таблице %1 нет поля %2."_s.arg(QString(m_table.name), name));
    return db::quoteIdentifier(name);
}

void TreeTable::load()
{
    // isfolder is selected as a sixth column only when the table has it, which is why its value is
    // read at index 5.
    const QString sql = u"SELECT id, name, tlevel, tindex, absindex%1 FROM %2 ORDER BY absindex"_s.arg(
        m_hasFolder ? u", isfolder"_s : QString(), db::quoteIdentifier(m_table.name));
    QSqlQuery query = db::runSql(m_db, sql);
    QList<TreeNode> nodes;
    QList<int> levels;
    QHash<qint64, Stored> stored;
    while (query.next()) {
        TreeNode node;
        node.id = query.value(0).toLongLong();
        node.name = query.value(1).toString();
        // Without an isfolder column every node counts as a folder.
        node.folder = m_hasFolder ? query.value(5).toInt() != 0 : true;
        levels.append(query.value(2).toInt());
        // The stored tlevel, tindex (the parent id) and absindex are kept per id, so later walks
        // can skip rows that already hold the right values.
        stored.insert(node.id, {query.value(2).toInt(), query.value(3).toLongLong(), query.value(4).toInt()});
        nodes.append(node);
    }
    const QList<int> parents = treeParents(levels);
    bool asShown = true;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const int parent = parents.at(i);
        // The same depths that treeParents() computes, rebuilt from the returned parents; a parent
        // always precedes its child, so its depth is already set.
        nodes[i].depth = parent < 0 ? 0 : nodes.at(parent).depth + 1;
        const Stored &row = stored.value(nodes.at(i).id);
        // The tree counts as stored as shown only when every row's stored level, position and
        // parent id equal the built ones; one mismatch makes the next move run the full walk.
        asShown = asShown && row.level == nodes.at(i).depth && row.absIndex == int(i) &&
                  row.parent == (parent < 0 ? 0 : nodes.at(parent).id);
    }
    // The members are replaced only after the whole read went through, so a throw from the query
    // leaves the previous tree in place.
    m_nodes = std::move(nodes);
    m_stored = std::move(stored);
    m_storedAsShown = asShown;
}

int TreeTable::indexOf(qint64 id) const
{
    // A linear scan, so every id-based call costs a pass over the list.
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes.at(i).id == id)
            return int(i);
    }
    return -1;
}

const TreeNode *TreeTable::node(qint64 id) const
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_nodes.at(i);
}

int TreeTable::parentIndex(int index) const
{
    const int depth = m_nodes.at(index).depth;
    // In pre-order, the nearest earlier row that is shallower is the parent.
    for (int i = index - 1; i >= 0; --i) {
        if (m_nodes.at(i).depth < depth)
            return i;
    }
    return -1;
}

int TreeTable::branchEnd(int index) const
{
    const int depth = m_nodes.at(index).depth;
    int end = index + 1;
    // The branch ends at the first later row that is no deeper than the node.
    while (end < m_nodes.size() && m_nodes.at(end).depth > depth)
        ++end;
    return end;
}

qint64 TreeTable::parentId(qint64 id) const
{
    const int i = indexOf(id);
    const int parent = i < 0 ? -1 : parentIndex(i);
    return parent < 0 ? 0 : m_nodes.at(parent).id;
}

bool TreeTable::isInBranch(qint64 branchId, qint64 id) const
{
    const int branch = indexOf(branchId);
    const int i = indexOf(id);
    // An unknown id gives -1, which fails the lower bound, so the answer is false.
    return branch >= 0 && i >= branch && i < branchEnd(branch);
}

QList<qint64> TreeTable::branchIds(qint64 id) const
{
    QList<qint64> ids;
    const int i = indexOf(id);
    if (i < 0)
        return ids;
    for (int k = i, end = branchEnd(i); k < end; ++k)
        ids.append(m_nodes.at(k).id);
    return ids;
}

int TreeTable::previousSibling(int index) const
{
    const int depth = m_nodes.at(index).depth;
    // Passing deeper rows skips the previous sibling's descendants; meeting a shallower row means
    // the node is its parent's first child.
    for (int i = index - 1; i >= 0; --i) {
        if (m_nodes.at(i).depth == depth)
            return i;
        if (m_nodes.at(i).depth < depth)
            return -1;
    }
    return -1;
}

int TreeTable::nextSibling(int index) const
{
    const int end = branchEnd(index);
    // The row right after the branch is the next sibling only if it has the same depth; a
    // shallower one means the node is the last child.
    return end < m_nodes.size() && m_nodes.at(end).depth == m_nodes.at(index).depth ? end : -1;
}

bool TreeTable::hasPreviousSibling(qint64 id) const
{
    const int i = indexOf(id);
    return i >= 0 && previousSibling(i) >= 0;
}

bool TreeTable::hasNextSibling(qint64 id) const
{
    const int i = indexOf(id);
    return i >= 0 && nextSibling(i) >= 0;
}

// The return type is that of change(), so add() can pass its new id through. Whole copies of the
// list and the stored map are taken for the rollback, at the cost of the tree's size.
template<typename Change>
auto TreeTable::changeAndSave(Change &&change)
{
    const QList<TreeNode> nodesBefore = m_nodes;
    const QHash<qint64, Stored> storedBefore = m_stored;
    try {
        db::Transaction transaction(m_db);
        auto result = change();
        // The walk runs after every change inside the same transaction, so the commit is reached
        // only when the change and all its writes succeeded.
        saveWalk();
        transaction.commit();
        return result;
    } catch (...) {
        // Memory is restored before rethrowing, so the caller sees the tree it had before the
        // call.
        m_nodes = nodesBefore;
        m_stored = storedBefore;
        throw;
    }
}

void TreeTable::saveWalk()
{
    const QString sql =
        u"UPDATE %1 SET tlevel=?, tindex=?, absindex=? WHERE id=?"_s.arg(db::quoteIdentifier(m_table.name));
    QSqlQuery update = db::prepare(m_db, sql);
    QList<qint64> path; // ids of the ancestors of the node walked, by depth
    QHash<qint64, Stored> stored;
    stored.reserve(m_nodes.size());
    int writes = 0;
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        const TreeNode &node = m_nodes.at(i);
        // Cutting the path to the node's depth drops the ancestors of earlier branches, and the
        // last id left is the parent. Example: a node at index 3 with depth 1 under id 7 gives
        // path [7] and is stored as level 1, parent 7, position 3.
        path.resize(node.depth);
        const Stored now{node.depth, node.depth > 0 ? path.at(node.depth - 1) : 0, int(i)};
        path.append(node.id);
        const auto old = m_stored.constFind(node.id);
        // A row without a stored entry is always written; a row whose stored values already match
        // costs no query.
        if (old == m_stored.cend() || old->level != now.level || old->parent != now.parent ||
            old->absIndex != now.absIndex) {
            update.addBindValue(now.level);
            update.addBindValue(now.parent);
            update.addBindValue(now.absIndex);
            update.addBindValue(node.id);
            db::execPrepared(update);
            ++writes;
        }
        // The map is rebuilt from the list, so entries for rows no longer in the tree fall away.
        stored.insert(node.id, now);
    }
    m_stored = std::move(stored);
    // After a full walk every stored position matches, so later moves may use saveRange().
    m_storedAsShown = true;
    m_lastWrites = writes;
}

void TreeTable::saveRange(int first, int end)
{
    const QString sql =
        u"UPDATE %1 SET tlevel=?, tindex=?, absindex=? WHERE id=?"_s.arg(db::quoteIdentifier(m_table.name));
    QSqlQuery update = db::prepare(m_db, sql);
    // The ancestors of the first row, found walking back to the top.
    QList<qint64> path(m_nodes.at(first).depth, 0);
    // Walking back from first, the first row met at depth d-1 is the parent, the next one at d-2
    // the grandparent, and so on; each slot takes the nearest earlier row of that depth.
    for (int i = first - 1, need = int(path.size()) - 1; i >= 0 && need >= 0; --i) {
        if (m_nodes.at(i).depth == need)
            path[need--] = m_nodes.at(i).id;
    }
    int writes = 0;
    for (int i = first; i < end; ++i) {
        const TreeNode &node = m_nodes.at(i);
        path.resize(node.depth);
        const Stored now{node.depth, node.depth > 0 ? path.at(node.depth - 1) : 0, i};
        path.append(node.id);
        // operator[] adds a default entry for an id not yet stored; the entry is overwritten with
        // the new values below either way.
        Stored &old = m_stored[node.id];
        if (old.level != now.level || old.parent != now.parent || old.absIndex != now.absIndex) {
            update.addBindValue(now.level);
            update.addBindValue(now.parent);
            update.addBindValue(now.absIndex);
            update.addBindValue(node.id);
            db::execPrepared(update);
            ++writes;
        }
        old = now;
    }
    // m_storedAsShown is left as it is: the precondition says it already holds, and rows outside
    // the range keep their positions.
    m_lastWrites = writes;
}

void TreeTable::save()
{
    // A no-op change: only the walk runs, inside changeAndSave's transaction and rollback.
    changeAndSave([] { return 0; });
}

void TreeTable::moveAndSave(int from, int to, int depthShift)
{
    if (!m_storedAsShown) {
        // Stored positions that differ from the tree anywhere: the whole walk
        // puts them right, once.
        changeAndSave([&] {
            // The same rotation as below, but changeAndSave then walks the whole tree and rolls
            // the whole tree back on failure.
            const int size = branchEnd(from) - from;
            const auto begin = m_nodes.begin();
            if (to < from)
                std::rotate(begin + to, begin + from, begin + from + size);
            else
                std::rotate(begin + from, begin + from + size, begin + to + size);
            for (int k = to; k < to + size; ++k)
                m_nodes[k].depth += depthShift;
            return 0;
        });
        return;
    }
    const int size = branchEnd(from) - from;
    // first and end bound every row the rotation touches. Example: from 2, size 2, to 0 give 0 and
    // 4.
    const int first = std::min(from, to);
    const int end = std::max(from, to) + size;
    // What a rollback restores: the rows between the two places and their
    // stored positions.
    const QList<TreeNode> nodesBefore = m_nodes.mid(first, end - first);
    std::vector<std::pair<qint64, Stored>> storedBefore;
    storedBefore.reserve(nodesBefore.size());
    for (const TreeNode &node : nodesBefore)
        storedBefore.emplace_back(node.id, m_stored.value(node.id));
    try {
        db::Transaction transaction(m_db);
        const auto begin = m_nodes.begin();
        // Example: rows A B C D, moving A (from 0, size 1) to 2 rotates [0, 3) into B C A D, so A
        // starts at index 2. When to < from, rotating [to, from + size) brings the branch forward
        // to to.
        if (to < from)
            std::rotate(begin + to, begin + from, begin + from + size);
        else
            std::rotate(begin + from, begin + from + size, begin + to + size);
        // Only the moved block changes depth; its rows keep their depths relative to each other.
        for (int k = to; k < to + size; ++k)
            m_nodes[k].depth += depthShift;
        // Only the rotated span is walked; saveRange() takes the ancestors of first from the
        // unchanged rows before it.
        saveRange(first, end);
        transaction.commit();
    } catch (...) {
        // The rotation and the depth shift touched only [first, end), so copying that span back
        // and restoring its stored entries undoes the move.
        std::copy(nodesBefore.cbegin(), nodesBefore.cend(), m_nodes.begin() + first);
        for (const auto &[id, row] : storedBefore)
            m_stored.insert(id, row);
        throw;
    }
}

// The row is inserted first with an empty name because the caption needs the id the database
// assigns; a second update in the same transaction writes the name.
qint64 TreeTable::add(qint64 selectedId, TreeAdd where, const QString &captionPrefix, const QVariantMap &defaults)
{
    return changeAndSave([&] {
        QStringList columns;
        QVariantList values;
        if (m_hasFolder) {
            columns.append(u"isfolder"_s);
            values.append(1);
        }
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            // Each default's column name is checked against the definition before it reaches the
            // SQL text; an unknown name throws before the commit.
            columns.append(checkedColumn(it.key()));
            values.append(it.value());
        }
        columns.append(u"name"_s);
        values.append(QString());
        const QString marks = QStringList(values.size(), u"?"_s).join(u',');
        QSqlQuery insert = db::runSql(m_db,
                                      u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(db::quoteIdentifier(m_table.name),
                                                                               columns.join(u','), marks),
                                      values);
        const qint64 id = insert.lastInsertId().toLongLong();
        TreeNode node;
        node.id = id;
        // Example: prefix "Folder " and id 42 give "Folder 42", cut to the width of name.
        node.name = QString(captionPrefix + QString::number(id)).left(m_nameWidth);
        db::runSql(m_db, u"UPDATE %1 SET name=? WHERE id=?"_s.arg(db::quoteIdentifier(m_table.name)),
                   {node.name, id});
        const int selected = indexOf(selectedId);
        // An unknown selection, 0 included, appends a top-level node at the end with the default
        // depth 0.
        if (selected < 0) {
            m_nodes.append(node);
        } else if (where == TreeAdd::Child) {
            node.depth = m_nodes.at(selected).depth + 1;
            // Inserting at the end of the selected branch makes the node its last child.
            m_nodes.insert(branchEnd(selected), node);
        } else {
            node.depth = m_nodes.at(selected).depth;
            const int parent = parentIndex(selected);
            // A sibling goes to the end of its parent's branch, after the last sibling; for a
            // top-level selection that is the end of the list.
            m_nodes.insert(parent < 0 ? m_nodes.size() : branchEnd(parent), node);
        }
        return id;
    });
}

void TreeTable::rename(qint64 id, const QString &name)
{
    const int i = indexOf(id);
    const QString cut = name.left(m_nameWidth);
    db::runSql(m_db, u"UPDATE %1 SET name=? WHERE id=?"_s.arg(db::quoteIdentifier(m_table.name)), {cut, id});
    if (i >= 0)
        m_nodes[i].name = cut;
}

void TreeTable::removeBranch(qint64 id)
{
    // An unknown id returns before any transaction or walk.
    const int i = indexOf(id);
    if (i < 0)
        return;
    changeAndSave([&] {
        const QString sql = u"DELETE FROM %1 WHERE id=?"_s.arg(db::quoteIdentifier(m_table.name));
        QSqlQuery remove = db::prepare(m_db, sql);
        const int end = branchEnd(i);
        // Rows are deleted one by one, by id, through one prepared statement.
        for (int k = i; k < end; ++k) {
            remove.addBindValue(m_nodes.at(k).id);
            db::execPrepared(remove);
            m_stored.remove(m_nodes.at(k).id);
        }
        // Removing the block shifts the later rows up, and the walk that follows rewrites their
        // absindex.
        m_nodes.remove(i, end - i);
        return 0;
    });
}

bool TreeTable::moveUp(qint64 id)
{
    const int i = indexOf(id);
    const int previous = i < 0 ? -1 : previousSibling(i);
    if (previous < 0)
        return false;
    // Moving the branch to the previous sibling's index puts it in front of that sibling and its
    // sub-nodes.
    moveAndSave(i, previous, 0);
    return true;
}

bool TreeTable::moveDown(qint64 id)
{
    const int i = indexOf(id);
    const int next = i < 0 ? -1 : nextSibling(i);
    if (next < 0)
        return false;
    // Moving the next sibling's branch in front of the node is the same change.
    moveAndSave(next, i, 0);
    return true;
}

bool TreeTable::acceptsDrop(qint64 draggedId, qint64 targetId) const
{
    return indexOf(draggedId) >= 0 && indexOf(targetId) >= 0 &&
           (draggedId == targetId || !isInBranch(draggedId, targetId));
}

bool TreeTable::drop(qint64 draggedId, qint64 targetId, TreeDropKind kind)
{
    // acceptsDrop() also rejects unknown ids, so from and target below are always valid indices.
    if (kind == TreeDropKind::Nothing || draggedId == targetId || !acceptsDrop(draggedId, targetId)) {
        // Nothing moves, but the save walk still stores the tree as shown.
        save();
        return false;
    }
    const int from = indexOf(draggedId);
    const int size = branchEnd(from) - from;
    const int target = indexOf(targetId);
    // The shift brings the dragged node to the target's depth for Before, and one level deeper for
    // LastChild. Example: target depth 0, dragged depth 2 and LastChild give -1, so the node lands
    // at depth 1.
    const int shift = m_nodes.at(target).depth - m_nodes.at(from).depth + (kind == TreeDropKind::LastChild ? 1 : 0);
    if (kind == TreeDropKind::Before) {
        // A target after the dragged block moves up by the block's size once the block is taken
        // out. acceptsDrop() keeps the target out of the block, so target > from means target >=
        // from + size.
        moveAndSave(from, target > from ? target - size : target, shift);
    } else {
        // The end of the target's branch, counted without the dragged block
        // (which lies before that end when it is the target's own descendant
        // or comes before the target).
        const int end = branchEnd(target);
        // Example: dragged row 2 (size 1) under a target at 0 whose branch ends at 5 gives end 4,
        // the end of the target's branch among the other rows, so the node becomes the target's
        // last child.
        moveAndSave(from, end > from ? end - size : end, shift);
    }
    return true;
}

QVariantMap TreeTable::readFields(qint64 id, const QStringList &columns) const
{
    QVariantMap values;
    // No columns means no query, and an empty map comes back.
    if (columns.isEmpty())
        return values;
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(checkedColumn(column));
    QSqlQuery query = db::runSql(
        m_db, u"SELECT %1 FROM %2 WHERE id=?"_s.arg(quoted.join(u','), db::quoteIdentifier(m_table.name)), {id});
    const bool found = query.next();
    for (qsizetype k = 0; k < columns.size(); ++k)
        values.insert(columns.at(k), found ? query.value(int(k)) : QVariant());
    return values;
}

void TreeTable::writeFields(qint64 id, const QVariantMap &values)
{
    // No values means no update at all.
    if (values.isEmpty())
        return;
    QStringList sets;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Only checked names enter the SQL text; the values are bound.
        sets.append(checkedColumn(it.key()) + u"=?"_s);
        bound.append(it.value());
    }
    bound.append(id);
    db::runSql(m_db, u"UPDATE %1 SET %2 WHERE id=?"_s.arg(db::quoteIdentifier(m_table.name), sets.join(u',')),
               bound);
    // Only the folder flag is mirrored in memory. No position changes, so no walk runs.
    if (m_hasFolder && values.contains(u"isfolder"_s)) {
        const int i = indexOf(id);
        if (i >= 0)
            m_nodes[i].folder = values.value(u"isfolder"_s).toBool();
    }
}

} // namespace core
