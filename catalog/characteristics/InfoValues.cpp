/*
 * Reads and changes the values of a characteristic in `info_value` and moves the goods' rows that
 * point at them. Loading orders by position, then id. Sorting hands that order to
 * writePermutedPositions. Paste and merge build (old, new) id pairs and hand them to
 * repointStoreInfo inside their own transaction, so value rows and goods' rows change together.
 */
#include "catalog/characteristics/InfoValues.h"

#include "catalog/ValueOrder.h"
#include "catalog/characteristics/StoreInfoRepoint.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

constexpr int kNameWidth = 255;

// Keeps the order of `values`, so an index from sortedOrder over names taken in the same order
// points at the matching row.
QList<ListedRow> listedRows(const QList<InfoValue> &values)
{
    QList<ListedRow> rows;
    rows.reserve(values.size());
    for (const InfoValue &v : values)
        rows.append({v.id, v.pos});
    return rows;
}

} // namespace

QList<InfoValue> loadInfoValues(const QSqlDatabase &db, qint64 infoId)
{
    // The id breaks ties between equal positions, so every load gives the same order.
    QSqlQuery query = core::db::runSql(
        db, u"SELECT id, name, pos FROM info_value WHERE info_id = ? ORDER BY pos, id"_s, {infoId});
    query.setForwardOnly(true);
    QList<InfoValue> values;
    while (query.next())
        values.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong()});
    return values;
}

QString infoValueListSql()
{
    return u"SELECT * FROM info_value WHERE info_id=? ORDER BY pos"_s;
}

bool hasInfoNamesake(const QSqlDatabase &db, qint64 infoId, const QString &name, qint64 exceptId)
{
    // upper() is the connection's Unicode-aware one (core/sql/UnicodeSql.h).
    QSqlQuery query = core::db::runSql(
        db, u"SELECT 1 FROM info_value WHERE info_id = ? AND upper(name) = upper(?) AND id <> ? LIMIT 1"_s,
        {infoId, name.left(kNameWidth), exceptId});
    return query.next();
}

void finishNewInfoValue(const QSqlDatabase &db, qint64 valueId, qint64 infoId, const QString &name)
{
    core::db::Transaction transaction(db);
    const int pos = core::db::nextCounter(db, u"info_value_pos"_s);
    QSqlQuery query =
        core::db::runSql(db, u"UPDATE info_value SET info_id = ?, name = ?, pos = ? WHERE id = ?"_s,
                         {infoId, name.left(kNameWidth), pos, valueId});
    // Zero rows means the row made by beginNewValue is gone; throwing here skips the commit.
    if (query.numRowsAffected() != 1)
        throw platform::Failure(u"The new value is no longer in the table."_s);
    transaction.commit();
}

void renameInfoValue(const QSqlDatabase &db, qint64 valueId, const QString &name)
{
    core::db::runSql(db, u"UPDATE info_value SET name = ? WHERE id = ?"_s, {name.left(kNameWidth), valueId});
}

PasteOutcome pasteInfoValues(const QSqlDatabase &db, ValueCutBuffer &buffer, qint64 targetInfoId)
{
    PasteOutcome outcome;
    if (!buffer.canPasteInto(targetInfoId))
        return outcome;
    core::db::Transaction transaction(db);

    // The target's names, exact spelling, first (lowest position) kept.
    QHash<QString, qint64> targetNames;
    for (const InfoValue &v : loadInfoValues(db, targetInfoId)) {
        if (!targetNames.contains(v.name))
            targetNames.insert(v.name, v.id);
    }

    const QString findSql = u"SELECT name FROM info_value WHERE id = ?"_s;
    const QString moveSql = u"UPDATE info_value SET info_id = ? WHERE id = ?"_s;
    const QString dropSql = u"DELETE FROM info_value WHERE id = ?"_s;
    QSqlQuery find = core::db::prepare(db, findSql);
    QSqlQuery move = core::db::prepare(db, moveSql);
    QSqlQuery drop = core::db::prepare(db, dropSql);

    QList<std::pair<qint64, qint64>> moves;
    for (qint64 id : buffer.ids) {
        find.bindValue(0, id);
        core::db::execPrepared(find);
        // A cut id no longer in the table is counted as missing and gets no pair for the
        // re-pointing.
        if (!find.next()) {
            ++outcome.missing;
            continue;
        }
        const QString name = find.value(0).toString();
        // Releases the result so the same prepared statement can run again for the next id.
        find.finish();
        const auto namesake = targetNames.constFind(name);
        // Example: the target holds "Red" (id 10) and the buffer is [5 "Red", 6 "Blue", 7 "Blue"].
        // Id 5 is deleted with pair (5, 10). Id 6 moves with pair (6, 6) and is registered as the
        // target's "Blue". Id 7 then finds 6 and is deleted with pair (7, 6). The outcome is moved
        // 1, merged 2.
        if (namesake != targetNames.cend() && *namesake != id) {
            drop.bindValue(0, id);
            core::db::execPrepared(drop);
            moves.append({id, *namesake});
            ++outcome.merged;
        } else {
            move.bindValue(0, targetInfoId);
            move.bindValue(1, id);
            core::db::execPrepared(move);
            targetNames.insert(name, id);
            // A pair onto itself still moves the goods' rows to the target characteristic while
            // keeping the value.
            moves.append({id, id});
            ++outcome.moved;
        }
    }
    repointStoreInfo(db, moves, targetInfoId);
    transaction.commit();
    // Cleared only after the commit, so a failure that throws keeps the cut for another paste.
    buffer.clear();
    return outcome;
}

int sortInfoValues(const QSqlDatabase &db, qint64 infoId, bool descending)
{
    const QList<InfoValue> values = loadInfoValues(db, infoId);
    QStringList names;
    names.reserve(values.size());
    for (const InfoValue &v : values)
        names.append(v.name);
    // Example: rows at positions 3, 7 and 9 (ids a, b, c) with the order [2, 0, 1] give c position
    // 3, a position 7 and b position 9.
    return writePermutedPositions(db, ValueTable::Info, listedRows(values), sortedOrder(names, descending));
}

// The subquery leaves out NULL value ids, since one NULL there would make NOT IN match no value at
// all.
QList<qint64> unusedInfoValues(const QSqlDatabase &db, qint64 infoId)
{
    // NOT IN reads the goods' values once into a lookup; NOT EXISTS would scan
    // them once per value, as `store_info` has no index by value.
    QSqlQuery query =
        core::db::runSql(db,
                         u"SELECT id FROM info_value WHERE info_id = ? AND id NOT IN "
                         u"(SELECT value_id FROM store_info WHERE value_id IS NOT NULL) ORDER BY pos, id"_s,
                         {infoId});
    query.setForwardOnly(true);
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

int mergeDuplicateInfoValues(const QSqlDatabase &db, qint64 infoId)
{
    core::db::Transaction transaction(db);
    // Groups by the same Unicode upper case as the namesake test of adding.
    QHash<QString, qint64> survivors;
    QList<std::pair<qint64, qint64>> moves;
    for (const InfoValue &v : loadInfoValues(db, infoId)) {
        const QString key = v.name.toUpper();
        // The first value of a group in position order survives, and each later one is paired with
        // it. Example: "Красный" (id 4), "КРАСНЫЙ" (id 9) and "красный" (id 2) give the pairs (9,
        // 4) and (2, 4), and 2 is returned.
        const auto found = survivors.constFind(key);
        if (found == survivors.cend())
            survivors.insert(key, v.id);
        else
            moves.append({v.id, *found});
    }
    if (moves.isEmpty())
        return 0;
    repointStoreInfo(db, moves, infoId);
    // The map of the re-pointing holds exactly the values to go.
    core::db::runSql(db, u"DELETE FROM info_value WHERE id IN (SELECT old_id FROM temp.vb_value_map)"_s);
    transaction.commit();
    return int(moves.size());
}

QString mergeReport(int removed)
{
    return u"Операция выполнена. Устранено дубликатов: %1"_s.arg(removed);
}

QString namesakeQuestion()
{
    return u"У этой характеристике уже есть такое значение, действительно добавить его еще?"_s;
}

} // namespace catalog
