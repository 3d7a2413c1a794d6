/*
 * Keeps `topic_adv` rows, each placing one advert group on one section; the pair (topic_id,
 * adv_id) identifies a placement everywhere. placementColumns fixes the column order that
 * placementOf reads and insertPlacement binds, so the three must change together. Adding and
 * copying look for an existing pair inside a transaction before inserting at the next
 * "topic_adv_pos" counter value. Moving reads the whole list and writes back only the positions
 * that change. The remaining functions derive the page's buttons and the drag rules from the
 * current row and the section's tree picture.
 */
#include "catalog/sections/SectionAdverts.h"

#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionPages.h"
#include "core/shopdb/Counters.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// pos comes last, so placementOf reads it from column 8.
const QString placementColumns =
    u"adv_id, new_name, place_code, place_type, dir_name, col_num, iscompare, one_time, pos"_s;

AdvertPlacement placementOf(const QSqlQuery &query)
{
    AdvertPlacement p;
    p.advId = query.value(0).toLongLong();
    p.newName = query.value(1).toString();
    p.placeCode = query.value(2).toString();
    p.placeType = query.value(3).toInt();
    p.dirName = query.value(4).toString();
    p.colNum = query.value(5).toInt();
    // Any nonzero stored flag reads as true.
    p.compare = query.value(6).toInt() != 0;
    p.oneTime = query.value(7).toInt() != 0;
    p.pos = query.value(8).toLongLong();
    return p;
}

std::optional<AdvertPlacement> readPlacement(const QSqlDatabase &db, qint64 topicId, qint64 advId)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT %1 FROM topic_adv WHERE topic_id=? AND adv_id=?"_s.arg(placementColumns),
        {topicId, advId});
    if (!query.next())
        return std::nullopt;
    return placementOf(query);
}

void insertPlacement(const QSqlDatabase &db, qint64 topicId, const AdvertPlacement &p)
{
    // The placement's own pos is ignored and a new counter value is used; ten values are bound,
    // topicId followed by the nine columns.
    const int pos = core::db::nextCounter(db, u"topic_adv_pos"_s);
    core::db::runSql(
        db, u"INSERT INTO topic_adv (topic_id, %1) VALUES (?,?,?,?,?,?,?,?,?,?)"_s.arg(placementColumns),
        {topicId, p.advId, p.newName, p.placeCode, p.placeType, p.dirName, p.colNum, p.compare, p.oneTime,
         pos});
}

} // namespace

QString sectionAdvertsSql()
{
    // The goods count comes from a grouped sub-select, so a group without goods
    // counts 0 and no placement row is repeated.
    return u"SELECT advert.id, advert.name, topic_adv.new_name, topic_adv.place_code, topic_adv.pos, "
           "COALESCE(goods.how, 0) AS how\n"
           "FROM topic_adv\n"
           "JOIN advert ON advert.id=topic_adv.adv_id\n"
           "LEFT JOIN (SELECT adv_id, COUNT(*) AS how FROM adv_store GROUP BY adv_id) AS goods "
           "ON goods.adv_id=topic_adv.adv_id\n"
           "WHERE topic_adv.topic_id=?\n"
           "ORDER BY topic_adv.pos"_s;
}

QList<core::db::GridColumn> sectionAdvertColumns()
{
    auto column = [](const char16_t *field, const char16_t *title, int width) {
        core::db::GridColumn c;
        c.field = QString::fromUtf16(field);
        c.title = QString::fromUtf16(title);
        c.width = width;
        return c;
    };
    return {column(u"name", u"Рекламная группа", 200), column(u"new_name", u"Заголовок блока", 200),
            column(u"place_code", u"Место размещения", 150), column(u"how", u"Товаров в группе", 120)};
}

QString placeCaption(const QStringList &placesAdvert, const QString &code)
{
    // An unknown code is shown as it is, so an entry missing from the file still has a caption.
    const int i = optionIndex(placesAdvert, code);
    return i < 0 ? code : optionCaption(placesAdvert.at(i));
}

QList<AdvertPlacement> readPlacements(const QSqlDatabase &db, qint64 topicId)
{
    QList<AdvertPlacement> placements;
    QSqlQuery query = core::db::runSql(
        db, u"SELECT %1 FROM topic_adv WHERE topic_id=? ORDER BY pos"_s.arg(placementColumns), {topicId});
    while (query.next())
        placements.append(placementOf(query));
    return placements;
}

bool addPlacement(const QSqlDatabase &db, qint64 topicId, const AdvertPlacement &placement)
{
    core::db::Transaction transaction(db);
    // Returning before insertPlacement means no counter value is taken, and the transaction is
    // left without commit.
    if (readPlacement(db, topicId, placement.advId))
        return false;
    insertPlacement(db, topicId, placement);
    transaction.commit();
    return true;
}

bool editPlacement(const QSqlDatabase &db, qint64 topicId, const AdvertPlacement &p)
{
    QSqlQuery update = core::db::runSql(
        db,
        u"UPDATE topic_adv SET new_name=?, place_code=?, place_type=?, dir_name=?, col_num=?, iscompare=?, "
        "one_time=? WHERE topic_id=? AND adv_id=?"_s,
        {p.newName, p.placeCode, p.placeType, p.dirName, p.colNum, p.compare, p.oneTime, topicId, p.advId});
    // No affected row means the section no longer has this group.
    return update.numRowsAffected() > 0;
}

int removePlacements(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &advIds)
{
    core::db::Transaction transaction(db);
    const QString sql = u"DELETE FROM topic_adv WHERE topic_id=? AND adv_id=?"_s;
    QSqlQuery remove = core::db::prepare(db, sql);
    int removed = 0;
    for (qint64 advId : advIds) {
        remove.addBindValue(topicId);
        remove.addBindValue(advId);
        core::db::execPrepared(remove);
        // Affected rows are summed, so a group the section lacks adds 0, and an id listed twice
        // counts once because its second delete finds nothing.
        removed += remove.numRowsAffected();
    }
    transaction.commit();
    return removed;
}

bool movePlacement(const QSqlDatabase &db, qint64 topicId, qint64 advId, core::MoveDirection direction)
{
    const QList<AdvertPlacement> placements = readPlacements(db, topicId);
    // current is the group's index in display order; positions collects the `pos` values in that
    // same order.
    int current = -1;
    QList<qint64> positions;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        positions.append(placements.at(i).pos);
        if (placements.at(i).advId == advId)
            current = int(i);
    }
    if (current < 0)
        return false;
    const core::OrderedMove move =
        core::planOrderedMove(int(placements.size()), {current}, current, direction);
    const QList<core::PositionChange> changes = core::positionChanges(move, positions);
    if (changes.isEmpty())
        return false;
    // Only the changed `pos` values are written, restricted to this section's rows by topic_id.
    core::writePositions(db, *core::db::findShopTable(u"topic_adv"), u"pos", changes, {u"topic_id"_s, topicId});
    return true;
}

AdvertButtons advertButtons(int rowCount, int currentRow, qint64 currentAdvId)
{
    AdvertButtons b;
    // No rows or no valid current row leaves every button off.
    if (rowCount <= 0 || currentRow < 0 || currentRow >= rowCount)
        return b;
    // Edit and remove need a real group id; up and down depend only on the row, e.g. with 3 rows
    // and row 0, up is off and down is on.
    b.edit = b.remove = currentAdvId > 0;
    b.up = currentRow > 0;
    b.down = currentRow < rowCount - 1;
    return b;
}

bool placementTypeEditable(int sectionPicture)
{
    // The picture is reduced to its kind (picture / 2) before comparing.
    return kindOfPicture(sectionPicture) != int(SectionKind::FrontPage);
}

int readSectionPicture(const QSqlDatabase &db, qint64 topicId)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT istype, active FROM topic WHERE id=?"_s, {topicId});
    if (!query.next())
        return -1;
    // Kind 3, active, gives picture 6; inactive, 7.
    return sectionPicture(query.value(0).toInt(), query.value(1).toInt() != 0);
}

bool acceptsAdvertDrop(const AdvertDrag &drag, qint64 targetTopicId)
{
    // A target of 0 is no section.
    return !drag.isEmpty() && targetTopicId != 0 && targetTopicId != drag.topicId;
}

QString advertDragStatus()
{
    return u"Копировать рекламные группы в ..."_s;
}

bool copyPlacements(const QSqlDatabase &db, const AdvertDrag &drag, qint64 targetTopicId)
{
    if (!acceptsAdvertDrop(drag, targetTopicId))
        return false;
    core::db::Transaction transaction(db);
    for (qint64 advId : drag.advIds) {
        const std::optional<AdvertPlacement> source = readPlacement(db, drag.topicId, advId);
        if (!source)
            continue;
        // A group the target already has keeps its new_name, one_time and pos; only the other five
        // settings are overwritten.
        if (readPlacement(db, targetTopicId, advId)) {
            core::db::runSql(
                db,
                u"UPDATE topic_adv SET place_code=?, place_type=?, dir_name=?, col_num=?, iscompare=? "
                "WHERE topic_id=? AND adv_id=?"_s,
                {source->placeCode, source->placeType, source->dirName, source->colNum, source->compare,
                 targetTopicId, advId});
        } else {
            // The copy gets a new counter position, not the source's pos.
            insertPlacement(db, targetTopicId, *source);
        }
    }
    transaction.commit();
    return true;
}

} // namespace catalog
