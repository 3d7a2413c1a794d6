#pragma once

// The section tree's structure: the `topic` table as a tree (through
// core::TreeTable, which keeps the tree and the position columns together, one
// transaction per change) plus what the tree panel shows of each section besides
// its name: its kind and state, hence its picture.

#include "core/shopdb/TreeTable.h"

#include <QHash>
#include <QSqlDatabase>

namespace catalog {

// The caption a new section gets before its id.
inline constexpr char16_t NewSectionPrefix[] = u"Новый раздел ";

class SectionStructure
{
public:
    explicit SectionStructure(const QSqlDatabase &db);

    // Reads the tree and every section's kind and state (two statements).
    void load();

    const core::TreeTable &tree() const { return m_tree; }
    const QList<core::TreeNode> &nodes() const { return m_tree.nodes(); }

    int kind(qint64 id) const { return m_shown.value(id).kind; }
    bool isActive(qint64 id) const { return m_shown.value(id, {0, true}).active; }
    // kind * 2 + (inactive ? 1 : 0).
    int picture(qint64 id) const;
    // Called when a page changed a section's kind or state.
    void setShown(qint64 id, int kind, bool active);

    // A new section as the last sibling (Sibling) or last child (Child) of the
    // selected one (at the top level when selectedId is 0 or unknown), named
    // "Новый раздел " + its id. Under a parent it copies the parent's settings,
    // kind and state included (a front page's sub-section is a front page too);
    // at the top level it takes the defaults of a new goods section. The insert
    // and the save walk are one transaction. Returns the new id.
    qint64 add(qint64 selectedId, core::TreeAdd where);

    void rename(qint64 id, const QString &name) { m_tree.rename(id, name); }
    // Deletes the section's branch by the ids of its nodes, one transaction.
    void remove(qint64 id);
    bool moveUp(qint64 id) { return m_tree.moveUp(id); }
    bool moveDown(qint64 id) { return m_tree.moveDown(id); }
    bool acceptsDrop(qint64 draggedId, qint64 targetId) const
    {
        return m_tree.acceptsDrop(draggedId, targetId);
    }
    bool drop(qint64 draggedId, qint64 targetId, core::TreeDropKind kind)
    {
        return m_tree.drop(draggedId, targetId, kind);
    }

    // The sections below `id` at any depth (not `id` itself), in tree order.
    QList<qint64> descendants(qint64 id) const;

private:
    struct Shown
    {
        int kind = 0;
        bool active = true;
    };

    QSqlDatabase m_db;
    core::TreeTable m_tree;
    QHash<qint64, Shown> m_shown;
};

// The tree actions and the page control for the selected section (0: none).
struct SectionTreeActions
{
    bool remove = false; // DelTopic: the tree has a node
    bool up = false, down = false;
    bool pages = false; // the page control, the goods tool bar and the branch export

    friend bool operator==(const SectionTreeActions &, const SectionTreeActions &) = default;
};
SectionTreeActions sectionTreeActions(const SectionStructure &structure, qint64 selectedId);

// The settings a new top-level section starts with.
QVariantMap topLevelSectionDefaults();
// The columns a sub-section takes over from its parent.
QStringList inheritedSectionColumns();

} // namespace catalog
