#pragma once

// The link pages of the KX5 import: for characteristics, sections,
// currencies and suppliers, the shop's rows (left) and the file's rows
// (right) as trees, and the links the user makes between them. A link pairs
// one incoming row with one existing row; several incoming rows may point to
// one existing row. States and the texts of linked nodes follow from the link
// list, so they can never disagree with it.

#include "exchange/kx5/Kx5Model.h"
#include "exchange/profiles/Kx5Profile.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace exchange::kx5 {

enum class LinkPageKind { Info, Topic, Currency, Provider };

// One node of a page's tree; the trees are lists in the order shown
// (pre-order), each node followed by its descendants.
struct LinkNode
{
    qint64 id = 0;
    QString name;
    int depth = 0;
    int baseState = 0; // the state picture when not linked (0 folder, 2 characteristic, twice `istype`)
    friend bool operator==(const LinkNode &, const LinkNode &) = default;
};
using LinkNodes = QList<LinkNode>;

// An incoming element for the trees: its id, its parent's id and its name.
struct IncomingRow
{
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;
    bool folder = false;
};

// The incoming tree of the rows in document order: rows with parent 0 at the
// top, every other row under its parent, siblings in document order. Rows
// whose parent is not in the file, or that form a cycle, stay out. One pass
// over the rows: no row is visited twice.
LinkNodes incomingTree(const QList<IncomingRow> &rows, int folderState, int leafState);

// The file's characteristics, sections, currencies and suppliers as trees.
LinkNodes incomingInfoTree(const Kx5File &file);
LinkNodes incomingTopicTree(const Kx5File &file);
LinkNodes incomingList(const QList<Attributes> &rows);

// The shop's rows: characteristics and sections as their tree editors build
// them (ordered by `absindex`, shaped by `tlevel`), currencies and suppliers
// by `pos`. Throw platform::Failure on a database error.
LinkNodes existingInfoTree(const QSqlDatabase &db);
LinkNodes existingTopicTree(const QSqlDatabase &db);
LinkNodes existingList(const QSqlDatabase &db, LinkPageKind kind);

// The index of the node's parent in the list, -1 at the top; one past the
// node's last descendant.
int parentIndexOf(const LinkNodes &nodes, int index);
int branchEndOf(const LinkNodes &nodes, int index);

class LinkPage
{
public:
    LinkPage() = default;
    LinkPage(LinkPageKind kind, LinkNodes left, LinkNodes right);

    LinkPageKind kind() const { return m_kind; }
    const LinkNodes &left() const { return m_left; }
    const LinkNodes &right() const { return m_right; }
    const profiles::LinkList &lines() const { return m_lines; }

    int leftIndexOf(qint64 id) const { return m_leftIndex.value(id, -1); }
    int rightIndexOf(qint64 id) const { return m_rightIndex.value(id, -1); }

    // The state picture of a node now: 3 for a linked characteristic, 1 for
    // another linked node, its base state otherwise.
    int leftState(int index) const;
    int rightState(int index) const;
    bool leftLinked(int index) const;
    bool rightLinked(int index) const;
    // The left node's name, then " <= " and the incoming name for every link
    // pointing to it, in the order of the link list.
    QString leftText(int index) const;
    // Every left text at once (one pass over the links).
    QStringList leftTexts() const;

    // Takes a profile's lines; a line naming a node missing from either tree
    // (or an incoming id already linked by an earlier line) is dropped.
    void apply(const profiles::LinkList &lines);

    enum class LinkResult { Nothing, NotAllowed, Linked };
    // Links the two nodes (indices, -1 for no selection), moving an existing
    // link of the incoming node. NotAllowed: a folder characteristic, or an
    // existing section that is not an ordinary one.
    LinkResult link(int rightIndex, int leftIndex);
    // Removes the link between the two nodes; false when they are not linked
    // to each other.
    bool unlink(int rightIndex, int leftIndex);
    void unlinkAll();

    // Double clicks: the next right node linked to a left node (cycling
    // through its links; -1 when it has none), and the left node a right node
    // is linked to (-1 when it has none).
    int nextLinkedRight(int leftIndex);
    int linkedLeft(int rightIndex) const;

    // Drag copies add rows to the shop: the new left nodes are inserted at
    // `position` (in order shown), and links added like link().
    void insertLeft(int position, const LinkNodes &nodes);
    void addLine(qint64 incomingId, qint64 existingId);

private:
    void reindexLeft();

    LinkPageKind m_kind = LinkPageKind::Info;
    LinkNodes m_left, m_right;
    QHash<qint64, int> m_leftIndex, m_rightIndex; // first node of each id
    profiles::LinkList m_lines;
    int m_cycle = -1; // the link shown last by a double click on the left tree
};

} // namespace exchange::kx5
