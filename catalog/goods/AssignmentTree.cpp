/*
 * Builds the goods card's characteristic and parameter trees with one query each. Every row of the
 * tree table comes back in absindex order with a flag telling whether the goods holds it.
 * buildTree then turns the stored levels into parent indexes. The list order is the display order.
 */
#include "catalog/goods/AssignmentTree.h"

#include "core/shopdb/TreeTable.h"
#include "core/sql/Sql.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Rows in `absindex` order: id, name, isfolder, tlevel, assigned, value name.
QList<AssignmentNode> buildTree(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = core::db::runSql(db, sql, values);
    QList<AssignmentNode> nodes;
    QList<int> levels;
    while (query.next()) {
        AssignmentNode node;
        node.id = query.value(0).toLongLong();
        node.name = query.value(1).toString();
        node.folder = query.value(2).toBool();
        levels.append(query.value(3).toInt());
        // A folder is never marked held, whatever the query returned for it.
        node.assigned = !node.folder && query.value(4).toBool();
        node.valueName = query.value(5).toString();
        nodes.append(node);
    }
    // The same building rule as every tree of the shop (a deeper row is one
    // level down, whatever the jump).
    const QList<int> parents = core::treeParents(levels);
    // Parent indexes point at positions in this same list, so reordering the nodes afterwards
    // would break them.
    for (qsizetype i = 0; i < nodes.size(); ++i)
        nodes[i].parent = parents.at(i);
    return nodes;
}

} // namespace

QList<AssignmentNode> characteristicTree(const QSqlDatabase &db, qint64 goodsId)
{
    // goodsId is bound twice, once for the held flag and once for the value name; a characteristic
    // counts as held only when the goods' row has a value_id above 0, and the name shown is the
    // first value by position, then by id.
    return buildTree(db,
                     u"SELECT info.id, info.name, info.isfolder, info.tlevel, "
                     u"EXISTS (SELECT 1 FROM store_info s WHERE s.store_id = ? AND s.info_id = info.id "
                     u"AND s.value_id > 0), "
                     u"(SELECT v.name FROM store_info s JOIN info_value v ON v.id = s.value_id "
                     u"WHERE s.store_id = ? AND s.info_id = info.id ORDER BY v.pos, v.id LIMIT 1) "
                     u"FROM info ORDER BY info.absindex"_s,
                     {goodsId, goodsId});
}

QList<AssignmentNode> parameterTree(const QSqlDatabase &db, qint64 goodsId)
{
    // The sixth column is NULL so that buildTree reads both trees alike; parameters carry no value
    // name, and their caption is the bare name.
    return buildTree(db,
                     u"SELECT param.id, param.name, param.isfolder, param.tlevel, "
                     u"EXISTS (SELECT 1 FROM store_param s WHERE s.store_id = ? AND s.param_id = param.id), "
                     u"NULL FROM param ORDER BY param.absindex"_s,
                     {goodsId});
}

} // namespace catalog
