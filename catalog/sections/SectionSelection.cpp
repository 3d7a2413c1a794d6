/*
 * Reads and writes a section's selection-by-characteristics block: the title, design-set entry and
 * place in its `topic` row, the characteristics it offers as `topic_filter` rows, and the sections
 * it selects from as `topic_filter_area` rows. The two tree readers return every `info` or `topic`
 * row in `absindex` order, left-joined to this section's rows, so a non-null joined id marks
 * membership. Area changes take their ids from areaChangeIds over the list readArea returned, then
 * addToArea or removeFromArea write them through forEachId in one transaction.
 */
#include "catalog/sections/SectionSelection.h"

#include "catalog/sections/SectionOptionLists.h"
#include "core/shopdb/TreeTable.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Runs `sql` (two bound values: the section, then the id) for each id in one
// transaction; returns the rows changed.
int forEachId(const QSqlDatabase &db, const QString &sql, qint64 topicId, const QList<qint64> &ids)
{
    // The commit below is reached only after every id has run, so the ids are written together in
    // one transaction.
    core::db::Transaction transaction(db);
    QSqlQuery statement = core::db::prepare(db, sql);
    int changed = 0;
    for (qint64 id : ids) {
        statement.addBindValue(topicId);
        statement.addBindValue(id);
        core::db::execPrepared(statement);
        // Counts only rows really changed: an insert that INSERT OR IGNORE skips adds 0, a delete
        // of a missing row adds 0. For ids {5, 6} with 5 already in the area, addToArea returns 1.
        changed += statement.numRowsAffected();
    }
    transaction.commit();
    return changed;
}

} // namespace

SelectionBlock loadSelectionBlock(const QSqlDatabase &db, qint64 topicId, const SectionOptions &options)
{
    // With no `topic` row the defaults come back: an empty name, dirIndex -1 and placeType 0.
    SelectionBlock block;
    QSqlQuery query = core::db::runSql(
        db, u"SELECT select_name, select_dir_name, select_place_type FROM topic WHERE id=?"_s, {topicId});
    if (query.next()) {
        block.name = query.value(0).toString();
        // The design set is stored as an entry's code and shown as its index in the DirSelect
        // list.
        block.dirIndex = optionIndex(options.dirSelect, query.value(1).toString());
        block.placeType = query.value(2).toInt();
    }
    return block;
}

void saveSelectionBlock(const QSqlDatabase &db, qint64 topicId, const SelectionBlock &block,
                        const SectionOptions &options)
{
    core::db::runSql(
        db, u"UPDATE topic SET select_name=?, select_dir_name=?, select_place_type=? WHERE id=?"_s,
        {block.name, optionCodeToStore(options.dirSelect, block.dirIndex), block.placeType, topicId});
}

QStringList listTypeCaptions()
{
    return {u"Таблица значений"_s, u"Перечень значений"_s, u"Выпадающий список значений"_s};
}

QList<CharacteristicNode> readCharacteristics(const QSqlDatabase &db, qint64 topicId)
{
    QList<CharacteristicNode> nodes;
    // The section condition sits in the ON clause, not in WHERE, so characteristics the section
    // does not offer still come back, with null `topic_filter` columns.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT info.id, info.name, info.tlevel, info.isfolder, topic_filter.info_id, "
        u"topic_filter.values_col, "
        "topic_filter.list_type\n"
        "FROM info LEFT JOIN topic_filter ON topic_filter.info_id=info.id AND topic_filter.topic_id=?\n"
        "ORDER BY info.absindex"_s,
        {topicId});
    while (query.next()) {
        CharacteristicNode node;
        node.id = query.value(0).toLongLong();
        node.name = query.value(1).toString();
        node.level = query.value(2).toInt();
        node.folder = query.value(3).toInt() != 0;
        // The joined `info_id` is non-null exactly when a `topic_filter` row exists for this
        // section.
        node.offered = !query.value(4).isNull();
        // A characteristic that is not offered shows 1, the value offerCharacteristic would write.
        node.valuesCol = node.offered ? query.value(5).toInt() : 1;
        // A null `list_type` reads 0, the first caption, "Таблица значений".
        node.listType = query.value(6).toInt();
        nodes.append(node);
    }
    return nodes;
}

CharacteristicControls characteristicControls(const CharacteristicNode *node)
{
    CharacteristicControls c;
    // No selection leaves every control disabled.
    if (!node)
        return c;
    if (node->offered) {
        c.unset = true;
        c.listType = true;
        // The column count applies only to list type 0.
        c.valuesCol = node->listType == 0;
    } else {
        // Folders have FolderPicture, so set stays disabled for them; only a plain characteristic
        // that is not offered can be set.
        c.set = node->picture() == NotOfferedPicture;
    }
    return c;
}

bool offerCharacteristic(const QSqlDatabase &db, qint64 topicId, qint64 infoId)
{
    QSqlQuery insert = core::db::runSql(
        db, u"INSERT OR IGNORE INTO topic_filter (topic_id, info_id, values_col) VALUES (?,?,1)"_s,
        {topicId, infoId});
    // An insert ignored because the row is present changes no row, so this returns false.
    return insert.numRowsAffected() > 0;
}

bool withdrawCharacteristic(const QSqlDatabase &db, qint64 topicId, qint64 infoId)
{
    QSqlQuery remove =
        core::db::runSql(db, u"DELETE FROM topic_filter WHERE topic_id=? AND info_id=?"_s, {topicId, infoId});
    return remove.numRowsAffected() > 0;
}

bool storeCharacteristicView(const QSqlDatabase &db, qint64 topicId, qint64 infoId, int valuesCol,
                             int listType)
{
    QSqlQuery update = core::db::runSql(
        db, u"UPDATE topic_filter SET values_col=?, list_type=? WHERE topic_id=? AND info_id=?"_s,
        {valuesCol, listType, topicId, infoId});
    return update.numRowsAffected() > 0;
}

QList<AreaNode> readArea(const QSqlDatabase &db, qint64 topicId)
{
    QList<AreaNode> nodes;
    // As in readCharacteristics, the section condition is in the ON clause, so every section is
    // listed and a non-null `area_topic_id` marks it as inside the area.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT topic.id, topic.name, topic.tlevel, topic.istype, topic_filter_area.area_topic_id\n"
        "FROM topic LEFT JOIN topic_filter_area "
        "ON topic_filter_area.area_topic_id=topic.id AND topic_filter_area.topic_id=?\n"
        "ORDER BY topic.absindex"_s,
        {topicId});
    while (query.next()) {
        AreaNode node;
        node.id = query.value(0).toLongLong();
        node.name = query.value(1).toString();
        node.level = query.value(2).toInt();
        node.kind = query.value(3).toInt();
        node.inArea = !query.value(4).isNull();
        nodes.append(node);
    }
    return nodes;
}

bool areaSetAllowed(const AreaNode &node)
{
    // Picture 0 is only a goods section (kind 0) outside the area.
    return node.picture() == 0;
}

bool areaUnsetAllowed(const AreaNode &node)
{
    // Picture 1 is only a section inside the area, since kind * 2 is always even.
    return node.picture() == 1;
}

namespace {

// One past the last node of the branch at `index`, by the depths of the built tree.
int areaBranchEnd(const QList<AreaNode> &nodes, int index)
{
    QList<int> levels;
    levels.reserve(nodes.size());
    for (const AreaNode &node : nodes)
        levels.append(node.level);
    // `depths` reads the parent's depth as already computed, so each parent must come before its
    // child in the list.
    const QList<int> parents = core::treeParents(levels);
    QList<int> depths(nodes.size(), 0);
    for (qsizetype i = 0; i < nodes.size(); ++i)
        depths[i] = parents.at(i) < 0 ? 0 : depths.at(parents.at(i)) + 1;
    // Walks forward while the nodes are deeper than the start node. Depths 0, 1, 2, 1, 0 with
    // index 1: index 2 (depth 2) joins, index 3 (depth 1) stops, so the end is 3.
    int end = index + 1;
    while (end < nodes.size() && depths.at(end) > depths.at(index))
        ++end;
    return end;
}

} // namespace

bool hasSubSections(const QList<AreaNode> &nodes, int index)
{
    // An index out of range has no subsections; otherwise the branch must reach past the node
    // itself.
    return index >= 0 && index < nodes.size() && areaBranchEnd(nodes, index) > index + 1;
}

QList<qint64> areaChangeIds(const QList<AreaNode> &nodes, int index, bool withBranch)
{
    QList<qint64> ids;
    if (index < 0 || index >= nodes.size())
        return ids;
    // Without the branch only the node's own id is returned.
    const int end = withBranch ? areaBranchEnd(nodes, index) : index + 1;
    for (int i = index; i < end; ++i)
        ids.append(nodes.at(i).id);
    return ids;
}

int addToArea(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &areaIds)
{
    return forEachId(db, u"INSERT OR IGNORE INTO topic_filter_area (topic_id, area_topic_id) VALUES (?,?)"_s,
                     topicId, areaIds);
}

int removeFromArea(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &areaIds)
{
    return forEachId(db, u"DELETE FROM topic_filter_area WHERE topic_id=? AND area_topic_id=?"_s, topicId,
                     areaIds);
}

} // namespace catalog
