/*
 * Assigns one advert group and its settings to a list of goods in a single transaction. For each
 * goods it first updates the existing store_adv row, and it inserts a new row only when the update
 * touched nothing.
 */
#include "core/shopdb/AdvertAssignment.h"

#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core {

void assignAdvertToGoods(const QSqlDatabase &db, const QList<int> &goodsIds, const AdvertAssignment &assignment)
{
    // Returns before a transaction is opened, so an empty selection touches nothing.
    if (goodsIds.isEmpty())
        return;
    db::Transaction transaction(db);
    // Both statements are prepared once: a selection may hold thousands of goods.
    QSqlQuery update =
        db::prepare(db, u"UPDATE store_adv SET new_name = ?, place_code = ?, dir_name = ?, col_num = ?, "
                        u"iscompare = ? WHERE store_id = ? AND adv_id = ?"_s);
    QSqlQuery insert =
        db::prepare(db, u"INSERT INTO store_adv (store_id, adv_id, new_name, place_code, dir_name, "
                        u"col_num, iscompare, pos) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // The flag is stored as 0 or 1.
    const int compare = assignment.compare ? 1 : 0;
    for (int goodsId : goodsIds) {
        update.bindValue(0, assignment.newName);
        update.bindValue(1, assignment.placeCode);
        update.bindValue(2, assignment.dirName);
        update.bindValue(3, assignment.columns);
        update.bindValue(4, compare);
        update.bindValue(5, goodsId);
        update.bindValue(6, assignment.advertId);
        db::execPrepared(update);
        // A goods already in the group keeps its position; a counter value is taken only for a new
        // row, so repeated assignments do not use up positions.
        if (update.numRowsAffected() > 0)
            continue;
        insert.bindValue(0, goodsId);
        insert.bindValue(1, assignment.advertId);
        insert.bindValue(2, assignment.newName);
        insert.bindValue(3, assignment.placeCode);
        insert.bindValue(4, assignment.dirName);
        insert.bindValue(5, assignment.columns);
        insert.bindValue(6, compare);
        insert.bindValue(7, db::nextCounter(db, u"store_adv_pos"_s));
        db::execPrepared(insert);
    }
    // Nothing is committed until every goods is written; an exception before this line leaves the
    // transaction uncommitted.
    transaction.commit();
}

} // namespace core
