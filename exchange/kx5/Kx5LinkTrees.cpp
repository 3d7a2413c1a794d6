/*
 * Builds the two sides of the KX5 import's link pages and keeps the links between them. The
 * incoming side comes from the file's rows through a pre-order walk that starts at the rows with
 * parent 0. The existing side is read from the shop: through the tree table for characteristics
 * and sections, and by `pos` for currencies and suppliers. LinkPage holds both lists, an
 * id-to-index map for each, and the link lines. States and texts are worked out from the lines on
 * every call, so the maps must be rebuilt whenever a list changes, as insertLeft does.
 */
#include "exchange/kx5/Kx5LinkTrees.h"

#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/sql/Sql.h"
#include "exchange/kx5/Kx5Values.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {

// Walks with an explicit stack of frames, each a children list and the next position in it, so a
// node's depth is the stack size less one. For example, A(id 1, parent 0), B(id 2, parent 1) and
// C(id 3, parent 0) come out as A at depth 0, B at depth 1, C at depth 0.
LinkNodes incomingTree(const QList<IncomingRow> &rows, int folderState, int leafState)
{
    // Children by parent id, in document order; the walk from the top then
    // reaches exactly the rows whose chain of parents ends at 0, each once.
    QHash<qint64, QList<int>> children;
    for (int i = 0; i < rows.size(); ++i)
        children[rows.at(i).parentId].append(i);
    LinkNodes nodes;
    nodes.reserve(rows.size());
    struct Frame
    {
        const QList<int> *list;
        int next;
    };
    QList<Frame> stack;
    // With no row at parent 0 there is no top, so the result is empty.
    const auto top = children.constFind(0);
    if (top == children.constEnd())
        return nodes;
    // The pointers into `children` stay valid because the hash is not changed during the walk.
    stack.append({&*top, 0});
    QSet<qint64> placed;
    while (!stack.isEmpty()) {
        Frame &frame = stack.last();
        if (frame.next >= frame.list->size()) {
            stack.removeLast();
            continue;
        }
        const IncomingRow &row = rows.at(frame.list->at(frame.next++));
        // Ids are checked to be unique before the trees are built; a repeated
        // one would otherwise take the children twice.
        if (placed.contains(row.id))
            continue;
        placed.insert(row.id);
        nodes.append({row.id, row.name, int(stack.size() - 1), row.folder ? folderState : leafState});
        const auto own = children.constFind(row.id);
        // A row with id 0 would find the top list as its own children, so it is not pushed again.
        if (own != children.constEnd() && row.id != 0)
            stack.append({&*own, 0});
    }
    return nodes;
}

LinkNodes incomingInfoTree(const Kx5File &file)
{
    QList<IncomingRow> rows;
    rows.reserve(file.infos.size());
    for (const Info &info : file.infos)
        rows.append({integerOf(info.attributes, Element::Info, "id"),
                     integerOf(info.attributes, Element::Info, "parent_id"), info.attributes.text("name"),
                     booleanOf(info.attributes, Element::Info, "is_folder")});
    // Folder characteristics take state 0 and the others 2. All sections take 0.
    return incomingTree(rows, 0, 2);
}

LinkNodes incomingTopicTree(const Kx5File &file)
{
    QList<IncomingRow> rows;
    rows.reserve(file.topics.size());
    for (const Topic &topic : file.topics)
        rows.append({integerOf(topic.attributes, Element::Topic, "id"),
                     integerOf(topic.attributes, Element::Topic, "parent_id"), topic.attributes.text("name"),
                     false});
    return incomingTree(rows, 0, 0);
}

LinkNodes incomingList(const QList<Attributes> &rows)
{
    LinkNodes nodes;
    for (const Attributes &row : rows)
        nodes.append({wholeNumber(row.text("id")).value_or(0), row.text("name"), 0, 0});
    return nodes;
}

namespace {

LinkNodes existingTree(const QSqlDatabase &db, const QString &table, const QHash<qint64, int> &states,
                       bool byFolder)
{
    core::TreeTable tree(db, *core::db::findShopTable(table));
    tree.load();
    LinkNodes nodes;
    nodes.reserve(tree.nodes().size());
    for (const core::TreeNode &node : tree.nodes())
        nodes.append({node.id, node.name, node.depth,
                      byFolder ? (node.folder ? 0 : 2) : states.value(node.id, 0)});
    return nodes;
}

} // namespace

LinkNodes existingInfoTree(const QSqlDatabase &db)
{
    return existingTree(db, u"info"_s, {}, true);
}

LinkNodes existingTopicTree(const QSqlDatabase &db)
{
    QHash<qint64, int> states;
    QSqlQuery query = core::db::runSql(db, u"SELECT id, istype FROM topic"_s);
    while (query.next())
        states.insert(query.value(0).toLongLong(), 2 * query.value(1).toInt());
    return existingTree(db, u"topic"_s, states, false);
}

LinkNodes existingList(const QSqlDatabase &db, LinkPageKind kind)
{
    // Only Currency reads the currency table; every other kind reads suppliers.
    const QString sql = kind == LinkPageKind::Currency ? u"SELECT id, name FROM currency ORDER BY pos"_s
                                                        : u"SELECT id, name FROM provider ORDER BY pos"_s;
    LinkNodes nodes;
    QSqlQuery query = core::db::runSql(db, sql);
    while (query.next())
        nodes.append({query.value(0).toLongLong(), query.value(1).toString(), 0, 0});
    return nodes;
}

int parentIndexOf(const LinkNodes &nodes, int index)
{
    const int depth = nodes.at(index).depth;
    // In pre-order the first shallower node before a node is its parent. With depths [0,1,1,2],
    // index 3 gives 2.
    for (int i = index - 1; i >= 0; --i) {
        if (nodes.at(i).depth < depth)
            return i;
    }
    return -1;
}

int branchEndOf(const LinkNodes &nodes, int index)
{
    int end = index + 1;
    // The branch is every following deeper node. With depths [0,1,2,1,0], branchEndOf(1) is 3.
    while (end < nodes.size() && nodes.at(end).depth > nodes.at(index).depth)
        ++end;
    return end;
}

// --- LinkPage ----------------------------------------------------------------

LinkPage::LinkPage(LinkPageKind kind, LinkNodes left, LinkNodes right)
    : m_kind(kind), m_left(std::move(left)), m_right(std::move(right))
{
    reindexLeft();
    // Filling from the end lets the lowest index win, so a repeated id maps to its first node.
    for (int i = m_right.size() - 1; i >= 0; --i)
        m_rightIndex[m_right.at(i).id] = i;
}

void LinkPage::reindexLeft()
{
    m_leftIndex.clear();
    for (int i = m_left.size() - 1; i >= 0; --i)
        m_leftIndex[m_left.at(i).id] = i;
}

bool LinkPage::leftLinked(int index) const
{
    const qint64 id = m_left.at(index).id;
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [id](const profiles::LinkLine &l) { return l.existingId == id; });
}

bool LinkPage::rightLinked(int index) const
{
    const qint64 id = m_right.at(index).id;
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [id](const profiles::LinkLine &l) { return l.incomingId == id; });
}

int LinkPage::leftState(int index) const
{
    if (!leftLinked(index))
        return m_left.at(index).baseState;
    // A linked node's state does not depend on its base state.
    return m_kind == LinkPageKind::Info ? 3 : 1;
}

int LinkPage::rightState(int index) const
{
    if (!rightLinked(index))
        return m_right.at(index).baseState;
    return m_kind == LinkPageKind::Info ? 3 : 1;
}

QString LinkPage::leftText(int index) const
{
    QString text = m_left.at(index).name;
    const qint64 id = m_left.at(index).id;
    for (const profiles::LinkLine &line : m_lines) {
        if (line.existingId == id)
            text += u" <= "_s + m_right.at(rightIndexOf(line.incomingId)).name;
    }
    return text;
}

QStringList LinkPage::leftTexts() const
{
    QHash<qint64, QString> suffix;
    for (const profiles::LinkLine &line : m_lines)
        suffix[line.existingId] += u" <= "_s + m_right.at(rightIndexOf(line.incomingId)).name;
    QStringList texts;
    texts.reserve(m_left.size());
    for (const LinkNode &node : m_left)
        texts.append(node.name + suffix.value(node.id));
    return texts;
}

void LinkPage::apply(const profiles::LinkList &lines)
{
    m_lines.clear();
    QSet<qint64> linked;
    // The first line for an incoming id wins; later ones for the same id are dropped.
    for (const profiles::LinkLine &line : lines) {
        if (rightIndexOf(line.incomingId) >= 0 && leftIndexOf(line.existingId) >= 0 &&
            !linked.contains(line.incomingId)) {
            m_lines.append(line);
            linked.insert(line.incomingId);
        }
    }
}

LinkPage::LinkResult LinkPage::link(int rightIndex, int leftIndex)
{
    // An index of -1 (no selection) or one out of range gives Nothing, not NotAllowed.
    if (rightIndex < 0 || leftIndex < 0 || rightIndex >= m_right.size() || leftIndex >= m_left.size())
        return LinkResult::Nothing;
    const int leftNow = leftState(leftIndex);
    // The checks use the current state, so a linked characteristic (3) can still take more links.
    // A section must have state 0 (unlinked, `istype` 0) or 1 (already linked).
    if (m_kind == LinkPageKind::Info && (leftNow == 0 || rightState(rightIndex) == 0))
        return LinkResult::NotAllowed;
    if (m_kind == LinkPageKind::Topic && leftNow != 0 && leftNow != 1)
        return LinkResult::NotAllowed;
    addLine(m_right.at(rightIndex).id, m_left.at(leftIndex).id);
    return LinkResult::Linked;
}

void LinkPage::addLine(qint64 incomingId, qint64 existingId)
{
    // Removing the earlier line of the incoming node keeps at most one line per incoming id, which
    // linkedLeft relies on.
    m_lines.removeIf([incomingId](const profiles::LinkLine &l) { return l.incomingId == incomingId; });
    m_lines.append({incomingId, existingId});
}

bool LinkPage::unlink(int rightIndex, int leftIndex)
{
    if (rightIndex < 0 || leftIndex < 0 || !rightLinked(rightIndex) || !leftLinked(leftIndex))
        return false;
    // Both nodes may be linked yet not to each other; then removeOne finds nothing and the result
    // is false.
    const profiles::LinkLine line{m_right.at(rightIndex).id, m_left.at(leftIndex).id};
    return m_lines.removeOne(line);
}

void LinkPage::unlinkAll()
{
    m_lines.clear();
}

int LinkPage::nextLinkedRight(int leftIndex)
{
    if (leftIndex < 0)
        return -1;
    const qint64 id = m_left.at(leftIndex).id;
    QList<qint64> incoming;
    for (const profiles::LinkLine &line : m_lines) {
        if (line.existingId == id)
            incoming.append(line.incomingId);
    }
    if (incoming.isEmpty())
        return -1;
    // `m_cycle` is shared by all left nodes and wraps to 0 past the last link. With three links
    // and `m_cycle` at -1, clicks give 0, 1, 2, 0.
    m_cycle = m_cycle + 1 < incoming.size() ? m_cycle + 1 : 0;
    return rightIndexOf(incoming.at(m_cycle));
}

int LinkPage::linkedLeft(int rightIndex) const
{
    if (rightIndex < 0)
        return -1;
    const qint64 id = m_right.at(rightIndex).id;
    for (const profiles::LinkLine &line : m_lines) {
        if (line.incomingId == id)
            return leftIndexOf(line.existingId);
    }
    return -1;
}

void LinkPage::insertLeft(int position, const LinkNodes &nodes)
{
    LinkNodes left;
    left.reserve(m_left.size() + nodes.size());
    left.append(m_left.mid(0, position));
    left.append(nodes);
    left.append(m_left.mid(position));
    m_left = std::move(left);
    // Inserting shifts the indices of the later nodes, so the left map must be rebuilt.
    reindexLeft();
}

} // namespace exchange::kx5
