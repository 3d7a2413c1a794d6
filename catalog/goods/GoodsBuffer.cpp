/*
 * Copies or moves goods between catalogue sections through a buffer filled earlier by fill().
 * pasteGoods places the buffered goods in the target section at new positions taken from the
 * "topic_store_pos" counter, and after a cut that moved something it spends the buffer. Each paste
 * and each removal writes inside one transaction, committed at the end.
 */
#include "catalog/goods/GoodsBuffer.h"

#include "catalog/goods/GoodsPage.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using core::db::execPrepared;
using core::db::prepare;
using core::db::runSql;

namespace catalog {

void GoodsBuffer::fill(const QList<qint64> &goodsIds, qint64 sourceTopicId, bool copy)
{
    // An empty selection leaves the buffer as it was instead of clearing it.
    if (goodsIds.isEmpty())
        return;
    m_ids = goodsIds;
    m_sourceTopicId = sourceTopicId;
    m_copy = copy;
    m_count = int(goodsIds.size());
}

PasteResult pasteGoods(const QSqlDatabase &db, GoodsBuffer &buffer, qint64 targetTopicId)
{
    PasteResult result;
    // A buffer with a count of 0 returns an empty result without opening a transaction.
    if (buffer.count() == 0)
        return result;

    core::db::Transaction transaction(db);
    // The placements of the target (and, for a cut, of the source) are read once
    // instead of once per goods.
    const auto placedIn = [&db](qint64 topicId) {
        QSet<qint64> ids;
        QSqlQuery query = runSql(db, u"SELECT store_id FROM topic_store WHERE topic_id = ?"_s, {topicId});
        while (query.next())
            ids.insert(query.value(0).toLongLong());
        return ids;
    };
    QSet<qint64> present = placedIn(targetTopicId);
    // A copy needs no source placements, so that query is skipped.
    const QSet<qint64> inSource = buffer.isCopy() ? QSet<qint64>() : placedIn(buffer.sourceTopicId());

    QSqlQuery name = prepare(db, u"SELECT name FROM store WHERE id = ?"_s);
    QList<qint64> toPlace;
    for (const qint64 id : buffer.goodsIds()) {
        if (present.contains(id)) {
            name.bindValue(0, id);
            execPrepared(name);
            // Goods already in the target are only reported by name, with an empty name when the
            // goods row no longer exists; finish() frees the prepared query for the next id.
            result.alreadyPresent.append(name.next() ? name.value(0).toString() : QString());
            name.finish();
            continue;
        }
        // A cut goods whose placement left the source section meanwhile is not
        // taken from wherever it is now, and takes no position.
        if (!buffer.isCopy() && !inSource.contains(id))
            continue;
        present.insert(id); // a goods twice in a buffer is placed once
        toPlace.append(id);
    }

    if (!toPlace.isEmpty()) {
        // The positions the goods take, in buffer order: as many values of the
        // counter as goods, taken by one statement.
        const QString counter = u"topic_store_pos"_s;
        // One UPDATE with RETURNING adds the number of goods to the counter and gives its new
        // value; COALESCE counts a NULL counter as 0.
        QSqlQuery take = runSql(db,
                                u"UPDATE \"values\" SET key_value = COALESCE(key_value, 0) + ?"
                                " WHERE key_name = ? RETURNING key_value"_s,
                                {toPlace.size(), counter});
        // A missing counter row throws inside the open transaction, before any placement is
        // written.
        if (!take.next())
            throw platform::Failure(u"Счетчик \"%1\" отсутствует в базе данных магазина."_s.arg(counter));
        // The goods take the values just past the old counter: with the counter at 40 and three
        // goods, it becomes 43, pos starts at 40, and the goods get 41, 42 and 43.
        qint64 pos = take.value(0).toLongLong() - toPlace.size();
        take.finish();

        QSqlQuery insert =
            prepare(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s);
        QSqlQuery move = prepare(
            db, u"UPDATE topic_store SET topic_id = ?, pos = ? WHERE topic_id = ? AND store_id = ?"_s);
        for (const qint64 id : std::as_const(toPlace)) {
            ++pos;
            // A copy adds a new placement; a cut moves the existing source placement row to the
            // target with its new position.
            if (buffer.isCopy()) {
                insert.bindValue(0, targetTopicId);
                insert.bindValue(1, id);
                insert.bindValue(2, pos);
                execPrepared(insert);
            } else {
                move.bindValue(0, targetTopicId);
                move.bindValue(1, pos);
                move.bindValue(2, buffer.sourceTopicId());
                move.bindValue(3, id);
                execPrepared(move);
            }
        }
    }
    result.placed = int(toPlace.size());
    transaction.commit();
    // The buffer is spent only after the commit, and only for a cut that moved something, so a cut
    // whose goods were all already in the target can still be pasted elsewhere.
    if (!buffer.isCopy() && !toPlace.isEmpty())
        buffer.spend();
    return result;
}

int removeGoodsFromSection(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &goodsIds)
{
    if (goodsIds.isEmpty())
        return 0;
    core::db::Transaction transaction(db);
    QSqlQuery remove = prepare(db, u"DELETE FROM topic_store WHERE topic_id = ? AND store_id = ?"_s);
    int removed = 0;
    for (const qint64 id : goodsIds) {
        remove.bindValue(0, topicId);
        remove.bindValue(1, id);
        execPrepared(remove);
        // An id not placed in the section deletes nothing and adds 0, so the result counts only
        // removed placements.
        removed += remove.numRowsAffected();
    }
    transaction.commit();
    return removed;
}

} // namespace catalog
