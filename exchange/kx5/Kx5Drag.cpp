/*
 * Copies incoming KX5 elements that the user drags onto the shop's side of a link page. A branch
 * drag inserts a characteristic or section row for every node of the dragged sub-tree and imports
 * the section pictures. It then rewrites the positions of the whole left tree with the copies
 * spliced in. A row drag inserts one currency or supplier. Database work runs in a transaction,
 * and the page's left list and links change only after commit, so a thrown failure leaves the page
 * as it was. Incoming attributes are found by the file's id, and a missing element gives an empty
 * attribute set.
 */
#include "exchange/kx5/Kx5Drag.h"

#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "exchange/kx5/Kx5Values.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {
namespace {

const Attributes *incomingRow(const QList<Attributes> &rows, qint64 id)
{
    // A linear search that returns the first row whose id reads as this whole number. A row whose
    // id is no whole number never matches.
    for (const Attributes &row : rows) {
        if (wholeNumber(row.text("id")) == id)
            return &row;
    }
    return nullptr;
}

// The file's elements by id, made once per drop: a drop of a whole
// catalogue looks up every one of its nodes.
template <typename Element> QHash<qint64, const Element *> byId(const QList<Element> &elements)
{
    QHash<qint64, const Element *> map;
    for (const Element &element : elements) {
        // Elements whose id is no whole number are left out, and for a repeated id the first
        // element is kept, as incomingRow does.
        if (const auto id = wholeNumber(element.attributes.text("id")); id && !map.contains(*id))
            map.insert(*id, &element);
    }
    return map;
}

QVariant boolOf(const Attributes &a, Element e, const char *name)
{
    // Stored as 1 or 0.
    return booleanOf(a, e, name) ? 1 : 0;
}

qint64 insertInfo(const QSqlDatabase &db, const QString &name, const Attributes &a)
{
    const Element e = Element::Info;
    // tindex, tlevel and absindex start at 0; writePositions sets them once all copies of the drop
    // exist.
    QSqlQuery q = core::db::runSql(
        db,
        u"INSERT INTO info (tindex, tlevel, absindex, name, descr, in_main, in_preview, in_family, isfolder, "
        u"key_name) VALUES (0, 0, 0, ?, ?, ?, ?, ?, ?, ?)"_s,
        {name, textOf(a, e, "descr"), boolOf(a, e, "in_main"), boolOf(a, e, "in_preview"),
         boolOf(a, e, "in_family"), boolOf(a, e, "is_folder"), textOf(a, e, "key_name")});
    // The new row's id becomes the copy's id on the left and the target of its link.
    return q.lastInsertId().toLongLong();
}

qint64 insertTopic(const QSqlDatabase &db, const QString &name, const Attributes &a)
{
    const Element e = Element::Topic;
    // Values are appended in the order of the column list below. A column added to one must be
    // added to the other at the same place.
    QVariantList values{name, textOf(a, e, "full_descr"), boolOf(a, e, "active"), integerOf(a, e, "is_type")};
    for (const char *column : {"link", "seo_title", "seo_descr", "seo_keywords", "seo_link", "seo_psu"})
        values.append(textOf(a, e, column));
    for (const char *column : {"in_xml", "div_before", "in_cat_left", "in_cat_center", "in_cat_menu", "in_cat_down"})
        values.append(boolOf(a, e, column));
    values.append(textOf(a, e, "template_name"));
    values.append(textOf(a, e, "templates_goods"));
    for (const char *column : {"main_goods_col", "step_goods", "new_goods_col", "new_goods_how", "hit_goods_col",
                               "hit_goods_how", "sub_sec_type"})
        values.append(integerOf(a, e, column));
    values.append(boolOf(a, e, "order_by_voice"));
    QSqlQuery q = core::db::runSql(
        db,
        u"INSERT INTO topic (tindex, tlevel, absindex, name, full_descr, active, istype, link, title, descr, "
        u"keywords, link_title, seo_psu, in_xml, div_before, in_cat_left, in_cat_center, in_cat_menu, "
        u"in_cat_down, template_name, templates_goods, main_goods_col, step_goods, new_goods_col, "
        u"new_goods_how, hit_goods_col, hit_goods_how, sub_sec_type, order_by_voice) VALUES (0, 0, 0, ?, ?, ?, "
        u"?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        values);
    return q.lastInsertId().toLongLong();
}

// The save walk of a tree shown as `nodes`: depth, parent id and position.
void writePositions(const QSqlDatabase &db, const QString &table, const LinkNodes &nodes)
{
    QSqlQuery update = core::db::prepare(
        db, u"UPDATE "_s + table + u" SET tlevel = ?, tindex = ?, absindex = ? WHERE id = ?"_s);
    // Example: nodes with depths 0, 1, 1, 0 and ids 10, 11, 12, 13 give parents 0, 10, 10, 0.
    // resize drops the ancestors at or below this node's depth, so value(depth - 1) is its parent.
    // Nodes must come in pre-order; a depth jump of two would grow the list with zeros.
    QList<qint64> parents; // the ids of the open ancestors, by depth
    for (int i = 0; i < nodes.size(); ++i) {
        const LinkNode &node = nodes.at(i);
        parents.resize(node.depth);
        update.bindValue(0, node.depth);
        update.bindValue(1, node.depth == 0 ? 0 : parents.value(node.depth - 1));
        // absindex is the node's place in the whole walk; tindex holds the parent id.
        update.bindValue(2, i);
        update.bindValue(3, node.id);
        core::db::execPrepared(update);
        parents.append(node.id);
    }
}

} // namespace

void copyDraggedBranch(LinkPage &page, int rightIndex, int leftTarget, const Kx5File &file,
                       const QSqlDatabase &db, const PictureSources &pictures)
{
    const bool info = page.kind() == LinkPageKind::Info;
    // Only the characteristic and section pages copy branches, and a negative index means no node
    // was dragged.
    if (rightIndex < 0 || (page.kind() != LinkPageKind::Info && page.kind() != LinkPageKind::Topic))
        return;
    const LinkNodes &right = page.right();
    // branchEndOf gives the index after the node's last descendant, so the indices from rightIndex
    // to before `end` are the dragged sub-tree.
    const int end = branchEndOf(right, rightIndex);
    // A drop on no node makes the copy a top node after the last one. A drop on a node places the
    // copy one level deeper, after that node's descendants, so it becomes the node's last child.
    const int baseDepth = leftTarget < 0 ? 0 : page.left().at(leftTarget).depth + 1;
    const int position = leftTarget < 0 ? int(page.left().size()) : branchEndOf(page.left(), leftTarget);

    // Only the map for the page's kind is built; the other stays empty.
    const QHash<qint64, const Info *> infos = info ? byId(file.infos) : QHash<qint64, const Info *>();
    const QHash<qint64, const Topic *> topics = info ? QHash<qint64, const Topic *>() : byId(file.topics);
    LinkNodes copies;
    profiles::LinkList newLinks;
    // Picture files of this drop are gathered here; they are marked inside the transaction and
    // placed only after it commits.
    PendingFiles pending(pictures.shopFolder);
    {
        core::db::Transaction transaction(db);
        IconImporter icons(db, pictures, pending);
        for (int i = rightIndex; i < end; ++i) {
            const LinkNode &node = right.at(i);
            qint64 id = 0;
            int state = 0;
            if (info) {
                const Info *element = infos.value(node.id);
                id = insertInfo(db, node.name, element ? element->attributes : Attributes());
                state = node.baseState; // 0 folder, 2 characteristic
            } else {
                const Topic *element = topics.value(node.id);
                id = insertTopic(db, node.name, element ? element->attributes : Attributes());
                // Only a section with an icon gets a picture, coded "topic" plus the new id, e.g.
                // topic57.
                if (element && element->icon)
                    icons.ImportIconRecord(*element->icon, u"topic"_s + QString::number(id), u"topic"_s, id);
            }
            // Depth is relative to the dragged node. Example: a node two levels below it, dropped
            // under a left node of depth 1 (baseDepth 2), gets depth 4.
            copies.append({id, node.name, baseDepth + node.depth - right.at(rightIndex).depth, state});
            // Characteristic folders (state 0) get no link, while every section does. A node that
            // is already linked keeps its existing link.
            const bool linkable = info ? node.baseState != 0 : true;
            if (linkable && !page.rightLinked(i))
                newLinks.append({node.id, id});
        }
        // Positions are written for the left tree as it will look with the copies inserted, so the
        // tindex and absindex of every row follow the new order.
        LinkNodes shown = page.left();
        for (int i = 0; i < copies.size(); ++i)
            shown.insert(position + i, copies.at(i));
        writePositions(db, info ? u"info"_s : u"topic"_s, shown);
        // Marked in the same transaction as the rows, before commit.
        pending.markCommitted(db);
        transaction.commit();
    }
    // Runs only after commit, and the page changes only after that.
    pending.place(db);
    page.insertLeft(position, copies);
    for (const profiles::LinkLine &line : std::as_const(newLinks))
        page.addLine(line.incomingId, line.existingId);
}

void copyDraggedRow(LinkPage &page, int rightIndex, const Kx5File &file, const QSqlDatabase &db)
{
    if (rightIndex < 0)
        return;
    // A reference into the page's right list.
    const LinkNode &node = page.right().at(rightIndex);
    qint64 id = 0;
    {
        core::db::Transaction transaction(db);
        if (page.kind() == LinkPageKind::Currency) {
            const Attributes *a = incomingRow(file.currencies, node.id);
            // A node missing from the file is added with the rules' defaults for an empty
            // attribute set.
            const Attributes none;
            const Attributes &row = a ? *a : none;
            // multiplex is stored rounded to 4 decimals. The position comes from the currency_pos
            // counter, and in the same way provider_pos is used below.
            id = core::db::runSql(db, u"INSERT INTO currency (name, multiplex, division, pos) VALUES (?, ?, ?, ?)"_s,
                                  {node.name, moneyOf(row, Element::Currency, "multiplex").roundedTo(4).toStorage(4),
                                   boolOf(row, Element::Currency, "division"),
                                   core::db::nextCounter(db, u"currency_pos"_s)})
                     .lastInsertId()
                     .toLongLong();
        } else if (page.kind() == LinkPageKind::Provider) {
            const Attributes *a = incomingRow(file.providers, node.id);
            const Attributes none;
            const Attributes &row = a ? *a : none;
            id = core::db::runSql(db,
                                  u"INSERT INTO provider (name, manager, email, phone, pos) VALUES (?, ?, ?, ?, ?)"_s,
                                  {node.name, textOf(row, Element::Provider, "manager"),
                                   textOf(row, Element::Provider, "email"), textOf(row, Element::Provider, "phone"),
                                   core::db::nextCounter(db, u"provider_pos"_s)})
                     .lastInsertId()
                     .toLongLong();
        } else {
            // Any other page returns before commit, with nothing inserted.
            return;
        }
        transaction.commit();
    }
    // The link state and the incoming id are read before the left list changes.
    const bool wasLinked = page.rightLinked(rightIndex);
    const qint64 incoming = node.id;
    page.insertLeft(int(page.left().size()), {{id, page.right().at(rightIndex).name, 0, 0}});
    if (!wasLinked)
        page.addLine(incoming, id);
}

} // namespace exchange::kx5
