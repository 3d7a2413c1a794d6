#include "catalog/goods/GoodsBuffer.h"

#include "catalog/goods/GoodsPage.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using core::db::execPrepared;
using core::db::runSql;

namespace catalog {
namespace {

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        core::db::throwSqlError(query.lastError(), sql);
    return query;
}

} // namespace

void GoodsBuffer::fill(const QList<qint64> &goodsIds, qint64 sourceTopicId, bool copy)
{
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
    if (buffer.count() == 0)
        return result;

    core::db::Transaction transaction(db);
    // The goods the section holds already, read once instead of once per goods.
    QSet<qint64> present;
    {
        QSqlQuery query =
            runSql(db, u"SELECT store_id FROM topic_store WHERE topic_id = ?"_s, {targetTopicId});
        while (query.next())
            present.insert(query.value(0).toLongLong());
    }
    QSqlQuery name = prepared(db, u"SELECT name FROM store WHERE id = ?"_s);
    QSqlQuery insert = prepared(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s);
    QSqlQuery exists = prepared(db, u"SELECT 1 FROM topic_store WHERE topic_id = ? AND store_id = ?"_s);
    QSqlQuery move =
        prepared(db, u"UPDATE topic_store SET topic_id = ?, pos = ? WHERE topic_id = ? AND store_id = ?"_s);

    bool moved = false;
    for (const qint64 id : buffer.goodsIds()) {
        if (present.contains(id)) {
            name.bindValue(0, id);
            execPrepared(name);
            result.alreadyPresent.append(name.next() ? name.value(0).toString() : QString());
            name.finish();
            continue;
        }
        if (buffer.isCopy()) {
            const int pos = core::db::nextCounter(db, u"topic_store_pos"_s);
            insert.bindValue(0, targetTopicId);
            insert.bindValue(1, id);
            insert.bindValue(2, pos);
            execPrepared(insert);
        } else {
            // A placement that left the source section meanwhile is not taken
            // from wherever it is now, and takes no position.
            exists.bindValue(0, buffer.sourceTopicId());
            exists.bindValue(1, id);
            execPrepared(exists);
            const bool placed = exists.next();
            exists.finish();
            if (!placed)
                continue;
            const int pos = core::db::nextCounter(db, u"topic_store_pos"_s);
            move.bindValue(0, targetTopicId);
            move.bindValue(1, pos);
            move.bindValue(2, buffer.sourceTopicId());
            move.bindValue(3, id);
            execPrepared(move);
            moved = true;
        }
        present.insert(id); // a goods twice in a buffer is placed once
        ++result.placed;
    }
    transaction.commit();
    if (moved)
        buffer.spend();
    return result;
}

int removeGoodsFromSection(const QSqlDatabase &db, qint64 topicId, const QList<qint64> &goodsIds)
{
    if (goodsIds.isEmpty())
        return 0;
    core::db::Transaction transaction(db);
    QSqlQuery remove = prepared(db, u"DELETE FROM topic_store WHERE topic_id = ? AND store_id = ?"_s);
    int removed = 0;
    for (const qint64 id : goodsIds) {
        remove.bindValue(0, topicId);
        remove.bindValue(1, id);
        execPrepared(remove);
        removed += remove.numRowsAffected();
    }
    transaction.commit();
    return removed;
}

} // namespace catalog
