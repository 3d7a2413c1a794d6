#include "catalog/characteristics/StoreInfoRepoint.h"

#include "core/sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

qint64 repointStoreInfo(const QSqlDatabase &db, const QList<std::pair<qint64, qint64>> &moves,
                        qint64 targetInfoId)
{
    using core::db::runSql;
    if (moves.isEmpty())
        return 0;
    // Scratch tables live in the connection's temporary database, never in the
    // shop file; their contents go with the caller's transaction.
    runSql(
        db,
        u"CREATE TEMP TABLE IF NOT EXISTS vb_value_map (old_id INTEGER PRIMARY KEY, new_id INTEGER NOT NULL)"_s);
    runSql(db, u"CREATE TEMP TABLE IF NOT EXISTS vb_moved_rows (rid INTEGER PRIMARY KEY, store_id INTEGER, "
               u"new_id INTEGER)"_s);
    runSql(db, u"CREATE INDEX IF NOT EXISTS temp.vb_moved_rows_goods ON vb_moved_rows (store_id, new_id)"_s);
    runSql(db, u"CREATE TEMP TABLE IF NOT EXISTS vb_dropped_rows (rid INTEGER PRIMARY KEY)"_s);
    runSql(db, u"DELETE FROM temp.vb_value_map"_s);
    runSql(db, u"DELETE FROM temp.vb_moved_rows"_s);
    runSql(db, u"DELETE FROM temp.vb_dropped_rows"_s);

    {
        const QString sql = u"INSERT OR REPLACE INTO temp.vb_value_map (old_id, new_id) VALUES (?, ?)"_s;
        QSqlQuery insert = core::db::prepare(db, sql);
        for (const auto &[from, to] : moves) {
            insert.bindValue(0, from);
            insert.bindValue(1, to);
            core::db::execPrepared(insert);
        }
    }
    // The one pass over the goods' rows: the map is looked up by its key.
    runSql(db, u"INSERT INTO temp.vb_moved_rows (rid, store_id, new_id) SELECT s.rowid, s.store_id, m.new_id "
               u"FROM store_info s CROSS JOIN temp.vb_value_map m ON m.old_id = s.value_id"_s);
    // A row that would repeat a row the goods keeps...
    runSql(db,
           u"INSERT OR IGNORE INTO temp.vb_dropped_rows (rid) SELECT r.rid FROM temp.vb_moved_rows r "
           u"WHERE EXISTS (SELECT 1 FROM store_info k WHERE k.store_id = r.store_id AND k.info_id = ? "
           u"AND k.value_id = r.new_id AND k.rowid NOT IN (SELECT rid FROM temp.vb_moved_rows))"_s,
           {targetInfoId});
    // ...or another re-pointed row of the same goods (the first one stays).
    runSql(db, u"INSERT OR IGNORE INTO temp.vb_dropped_rows (rid) SELECT r.rid FROM temp.vb_moved_rows r "
               u"WHERE EXISTS (SELECT 1 FROM temp.vb_moved_rows o WHERE o.store_id = r.store_id "
               u"AND o.new_id = r.new_id AND o.rid < r.rid)"_s);
    QSqlQuery dropped =
        runSql(db, u"DELETE FROM store_info WHERE rowid IN (SELECT rid FROM temp.vb_dropped_rows)"_s);
    qint64 touched = dropped.numRowsAffected();
    QSqlQuery changed = runSql(
        db,
        u"UPDATE store_info SET info_id = ?, value_id = (SELECT new_id FROM temp.vb_moved_rows "
        u"WHERE rid = store_info.rowid) WHERE rowid IN (SELECT rid FROM temp.vb_moved_rows WHERE rid NOT IN "
        u"(SELECT rid FROM temp.vb_dropped_rows))"_s,
        {targetInfoId});
    touched += changed.numRowsAffected();
    return touched;
}

} // namespace catalog
