#include "catalog/characteristics/BulkAssignment.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

using core::db::runSql;

// Fills temp.vb_bulk_goods (seq from 1, each goods once in first-seen order)
// and returns the number of goods.
qint64 gatherGoods(const QSqlDatabase &db, const BulkGoods &goods)
{
    runSql(
        db,
        u"CREATE TEMP TABLE IF NOT EXISTS vb_bulk_goods (seq INTEGER PRIMARY KEY, id INTEGER NOT NULL UNIQUE)"_s);
    runSql(db, u"DELETE FROM temp.vb_bulk_goods"_s);
    switch (goods.scope) {
    case GoodsScope::Selected: {
        const QString sql = u"INSERT OR IGNORE INTO temp.vb_bulk_goods (id) VALUES (?)"_s;
        QSqlQuery insert = core::db::prepare(db, sql);
        for (qint64 id : goods.selectedIds) {
            insert.bindValue(0, id);
            core::db::execPrepared(insert);
        }
        break;
    }
    case GoodsScope::SectionAndSubsections: {
        // The section's branch: it and the rows after it in tree order that
        // are deeper, up to the first that is not.
        QSqlQuery section =
            runSql(db, u"SELECT absindex, tlevel FROM topic WHERE id = ?"_s, {goods.sectionId});
        if (!section.next())
            break;
        const qint64 start = section.value(0).toLongLong();
        const qint64 level = section.value(1).toLongLong();
        QSqlQuery end = runSql(db, u"SELECT min(absindex) FROM topic WHERE absindex > ? AND tlevel <= ?"_s,
                               {start, level});
        end.next();
        const qint64 stop =
            end.value(0).isNull() ? std::numeric_limits<qint64>::max() : end.value(0).toLongLong();
        runSql(db,
               u"INSERT OR IGNORE INTO temp.vb_bulk_goods (id) SELECT ts.store_id FROM topic t "
               u"JOIN topic_store ts ON ts.topic_id = t.id WHERE t.absindex >= ? AND t.absindex < ? "
               u"ORDER BY t.absindex, ts.pos"_s,
               {start, stop});
        break;
    }
    case GoodsScope::WholeShop:
        runSql(db, u"INSERT INTO temp.vb_bulk_goods (id) SELECT id FROM store ORDER BY id"_s);
        break;
    }
    QSqlQuery count = runSql(db, u"SELECT count(*) FROM temp.vb_bulk_goods"_s);
    count.next();
    return count.value(0).toLongLong();
}

// The first row (lowest value) of the characteristic of each goods of the chunk.
void findFirstRows(const QSqlDatabase &db, qint64 infoId, qint64 from, qint64 to)
{
    runSql(db,
           u"CREATE TEMP TABLE IF NOT EXISTS vb_first_rows (store_id INTEGER PRIMARY KEY, value_id INTEGER, "
           u"rid INTEGER)"_s);
    runSql(db, u"DELETE FROM temp.vb_first_rows"_s);
    // min() hands the other bare columns of the row it picked. The goods drive
    // the join (CROSS JOIN keeps that order): each is one lookup in the key of
    // `store_info`, where a scan of the whole table per chunk would be quadratic.
    runSql(
        db,
        u"INSERT INTO temp.vb_first_rows (store_id, value_id, rid) SELECT s.store_id, min(s.value_id), "
        u"s.rowid FROM temp.vb_bulk_goods g CROSS JOIN store_info s ON s.store_id = g.id AND s.info_id = ? "
        u"WHERE g.seq BETWEEN ? AND ? GROUP BY s.store_id"_s,
        {infoId, from, to});
}

template <typename Chunk>
qint64 runChunks(const QSqlDatabase &db, const BulkGoods &goods, const platform::Progress &progress,
                 Chunk &&chunk)
{
    core::db::Transaction transaction(db);
    const qint64 total = gatherGoods(db, goods);
    platform::report(progress, 0, total);
    for (qint64 from = 1; from <= total; from += kBulkChunk) {
        const qint64 to = std::min(total, from + kBulkChunk - 1);
        chunk(from, to);
        platform::report(progress, to, total);
    }
    transaction.commit();
    return total;
}

} // namespace

qint64 assignCharacteristic(const QSqlDatabase &db, const BulkGoods &goods, qint64 infoId, qint64 valueId,
                            const platform::Progress &progress)
{
    return runChunks(db, goods, progress, [&](qint64 from, qint64 to) {
        findFirstRows(db, infoId, from, to);
        // The goods already holds the value further on: the first row would
        // repeat it, so it goes.
        runSql(db,
               u"DELETE FROM store_info WHERE rowid IN (SELECT f.rid FROM temp.vb_first_rows f "
               u"WHERE f.value_id <> ? AND EXISTS (SELECT 1 FROM store_info k WHERE k.store_id = f.store_id "
               u"AND k.info_id = ? AND k.value_id = ?))"_s,
               {valueId, infoId, valueId});
        runSql(db,
               u"UPDATE store_info SET value_id = ? WHERE rowid IN (SELECT rid FROM temp.vb_first_rows "
               u"WHERE value_id <> ?)"_s,
               {valueId, valueId});
        runSql(db,
               u"INSERT INTO store_info (store_id, info_id, value_id) SELECT g.id, ?, ? "
               u"FROM temp.vb_bulk_goods g WHERE g.seq BETWEEN ? AND ? "
               u"AND g.id NOT IN (SELECT store_id FROM temp.vb_first_rows)"_s,
               {infoId, valueId, from, to});
    });
}

qint64 resetCharacteristic(const QSqlDatabase &db, const BulkGoods &goods, qint64 infoId,
                           const platform::Progress &progress)
{
    return runChunks(db, goods, progress, [&](qint64 from, qint64 to) {
        findFirstRows(db, infoId, from, to);
        runSql(db, u"DELETE FROM store_info WHERE rowid IN (SELECT rid FROM temp.vb_first_rows)"_s);
    });
}

QString bulkScopeMissingWarning()
{
    return u"Необходимо указать к каким товарам надо установить характеристику!"_s;
}

QString bulkAssignDoneMessage()
{
    return u"Назначение характеристики выполнено!"_s;
}

QString bulkResetQuestion()
{
    return u"Действительно выполнить сброс выбранной характеристики?"_s;
}

QString bulkResetDoneMessage()
{
    return u"Сброс характеристики выполнен!"_s;
}

} // namespace catalog
