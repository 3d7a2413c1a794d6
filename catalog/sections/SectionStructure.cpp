/*
 * Backs the section tree panel. It holds a tree over the `topic` table and a cache of each
 * section's kind and active flag, and the panel's picture comes from that cache. load fills both.
 * add and remove change the tree and keep the cache in step, and setShown patches the cache when a
 * page edits a section. A new section starts either from the top-level defaults or from its
 * parent's inherited columns. sectionTreeActions reads the structure to decide which tree commands
 * apply to the current selection.
 */
#include "catalog/sections/SectionStructure.h"

#include "catalog/sections/SectionPages.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

const core::db::TableDef &topicTable()
{
    // The tree's table definition is looked up by name in the shop's table list.
    return *core::db::findShopTable(u"topic");
}

} // namespace

QVariantMap topLevelSectionDefaults()
{
    // These defaults apply only at the top level. `order_by_voice` is inherited under a parent but
    // has no value here.
    return {
        {u"active"_s, true},
        {u"istype"_s, 0},
        {u"template_name"_s, u"main.htm"_s},
        {u"templates_goods"_s, u"dir"_s},
        {u"main_goods_col"_s, 1},
        {u"new_goods_col"_s, 1},
        {u"hit_goods_col"_s, 1},
        {u"hit_goods_how"_s, 1},
        {u"step_goods"_s, 10},
        {u"in_cat_left"_s, true},
        {u"in_cat_center"_s, true},
        {u"in_cat_menu"_s, true},
        {u"in_cat_down"_s, true},
        {u"in_xml"_s, true},
        {u"div_before"_s, false},
    };
}

QStringList inheritedSectionColumns()
{
    // `div_before` is not among the inherited columns; add sets it to false under a parent
    // instead.
    return {u"active"_s,         u"istype"_s,        u"template_name"_s, u"templates_goods"_s,
            u"main_goods_col"_s, u"new_goods_col"_s, u"hit_goods_col"_s, u"hit_goods_how"_s,
            u"step_goods"_s,     u"in_cat_left"_s,   u"in_cat_center"_s, u"in_cat_menu"_s,
            u"in_cat_down"_s,    u"in_xml"_s,        u"order_by_voice"_s};
}

SectionStructure::SectionStructure(const QSqlDatabase &db) : m_db(db), m_tree(db, topicTable()) {}

void SectionStructure::load()
{
    m_tree.load();
    QHash<qint64, Shown> shown;
    // The cache is built in a local hash and then moved into m_shown, so entries for sections that
    // no longer exist are dropped.
    QSqlQuery query = core::db::runSql(m_db, u"SELECT id, istype, active FROM topic"_s);
    while (query.next())
        shown.insert(query.value(0).toLongLong(), {query.value(1).toInt(), query.value(2).toInt() != 0});
    m_shown = std::move(shown);
}

int SectionStructure::picture(qint64 id) const
{
    // An id missing from the cache falls back to kind 0 and active, the defaults that kind and
    // isActive read.
    return sectionPicture(kind(id), isActive(id));
}

void SectionStructure::setShown(qint64 id, int kind, bool active)
{
    m_shown.insert(id, {kind, active});
}

qint64 SectionStructure::add(qint64 selectedId, core::TreeAdd where)
{
    // An unknown selection (0 included) gives parent 0. For example, with section 5 under parent
    // 2, Child gives parent 5 and Sibling gives parent 2, and the new section copies that parent's
    // inherited columns.
    const bool known = m_tree.indexOf(selectedId) >= 0;
    const qint64 parent = !known                          ? 0
                          : where == core::TreeAdd::Child ? selectedId
                                                          : m_tree.parentId(selectedId);
    QVariantMap values;
    if (parent == 0) {
        values = topLevelSectionDefaults();
    } else {
        values = m_tree.readFields(parent, inheritedSectionColumns());
        // `div_before` is reset rather than copied from the parent.
        values.insert(u"div_before"_s, false);
    }
    // An unknown selection is passed as Sibling, which matches the parent 0 chosen above.
    const qint64 id = m_tree.add(selectedId, known ? where : core::TreeAdd::Sibling,
                                 QString::fromUtf16(NewSectionPrefix), values);
    // The cache takes the kind and state just used for the insert, so the picture is right without
    // a reload. toInt reads both a bool default and an inherited int.
    setShown(id, values.value(u"istype"_s).toInt(), values.value(u"active"_s).toInt() != 0);
    return id;
}

void SectionStructure::remove(qint64 id)
{
    // The branch ids are collected before the removal, because the tree cannot list them
    // afterwards.
    const QList<qint64> branch = m_tree.branchIds(id);
    m_tree.removeBranch(id);
    for (qint64 gone : branch)
        m_shown.remove(gone);
}

SectionTreeActions sectionTreeActions(const SectionStructure &structure, qint64 selectedId)
{
    SectionTreeActions actions;
    // Remove is enabled whenever the tree has any node, even with no valid selection.
    actions.remove = !structure.nodes().isEmpty();
    // With an unknown selection, up, down and pages all stay false.
    if (structure.tree().indexOf(selectedId) < 0)
        return actions;
    actions.up = structure.tree().hasPreviousSibling(selectedId);
    actions.down = structure.tree().hasNextSibling(selectedId);
    actions.pages = true;
    return actions;
}

QList<qint64> SectionStructure::descendants(qint64 id) const
{
    // branchIds lists `id` itself first, so dropping the first entry leaves only the sections
    // below it. An empty list is returned as it is.
    QList<qint64> ids = m_tree.branchIds(id);
    if (!ids.isEmpty())
        ids.removeFirst();
    return ids;
}

} // namespace catalog
