/*
 * Reads what the main window needs from the open shop: one `shop_values` text by key, whether a
 * table can be read, and the goods of one section as a scrollable, executed query.
 */
#include "core/shopdb/ShopQueries.h"

#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"

using namespace Qt::StringLiterals;

namespace core {

QString readShopValue(const QSqlDatabase &db, const QString &key)
{
    QSqlQuery q = db::runSql(db, u"SELECT key_value FROM shop_values WHERE key_name = ?"_s, {key});
    // A missing row and an empty stored value both give an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

bool tableReadable(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery probe(db);
    // Returns exec's result instead of throwing, so a missing or unreadable table just gives
    // false.
    return probe.exec(u"SELECT * FROM %1 LIMIT 1"_s.arg(db::quoteIdentifier(table)));
}

QString sectionGoodsSql()
{
    return u"SELECT s.id, s.code, s.name, s.price, s.how, s.meas FROM topic_store ts "
           u"JOIN store s ON s.id = ts.store_id WHERE ts.topic_id = ? ORDER BY ts.pos"_s;
}

QSqlQuery selectSectionGoods(const QSqlDatabase &db, int topicId)
{
    const QString sql = sectionGoodsSql();
    QSqlQuery q = db::prepare(db, sql);
    // A QSqlQueryModel shows it, and refuses a forward-only query.
    q.setForwardOnly(false);
    q.addBindValue(topicId);
    db::execPrepared(q);
    return q;
}

} // namespace core
