#include "core/maintenance/PositionRepair.h"

#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace core::maintenance {
namespace {

using L = QLatin1String;

constexpr PositionTable kRepairList[] = {
    {L("topic_store_pos"), L("topic_id,store_id"), L("topic_store")},
    {L("info_value_pos"), L("id"), L("info_value")},
    {L("param_value_pos"), L("id"), L("param_value")},
    {L("store_comp_pos"), L("base_store_id,inc_store_id"), L("store_comp")},
    {L("store_adv_pos"), L("store_id,adv_id"), L("store_adv")},
    {L("client_field_set_pos"), L("id,client_field_id"), L("client_field_set")},
    {L("store_new_pos"), L("store_id"), L("store_new")},
    {L("store_hits_pos"), L("store_id"), L("store_hits")},
    {L("manager_pos"), L("id"), L("manager")},
    {L("topic_adv_pos"), L("topic_id,adv_id"), L("topic_adv")},
    {L("adv_store_pos"), L("adv_id,store_id"), L("adv_store")},
    {L("category_pos"), L("id"), L("category")},
    {L("filter_pos"), L("id"), L("filters")},
    {L("vote_list_pos"), L("id"), L("vote_list")},
    {L("currency_pos"), L("id"), L("currency")},
    {L("conf_unit_pos"), L("id"), L("conf_unit")},
    {L("conf_store_pos"), L("conf_unit_id,store_id"), L("conf_store")},
    {L("conf_topic_pos"), L("conf_unit_id,topic_id"), L("conf_topic")},
    {L("partner_payment_pos"), L("id"), L("partner_payment")},
    {L("messenger_pos"), L("id"), L("messenger")},
    {L("provider_pos"), L("id"), L("provider")},
};

// The renumbering in one statement. The inner query walks the table in position
// order (NULL first, as an empty position sorts), remembers the position of the
// row before each row (0 before the first) and keeps the rows that repeat it;
// each gets the base plus its rank among the repeats. Window functions sort all
// rows before the first one comes out, so the update never sees its own writes.
QString renumberSql(const QString &table)
{
    const QString t = db::quoteIdentifier(table);
    return u"UPDATE "_s + t +
           u" SET pos = repeats.new_pos FROM (SELECT rid, ? + ROW_NUMBER() OVER (ORDER BY ord) AS new_pos"
           u" FROM (SELECT rowid AS rid, ROW_NUMBER() OVER (ORDER BY pos, rowid) AS ord, COALESCE(pos, 0) AS "
           u"p,"
           u" LAG(COALESCE(pos, 0), 1, 0) OVER (ORDER BY pos, rowid) AS previous FROM "_s +
           t + u") WHERE p = previous) AS repeats WHERE "_s + t + u".rowid = repeats.rid"_s;
}

qint64 counterValue(const QSqlDatabase &db, const QString &counter)
{
    QSqlQuery query = db::runSql(db, u"SELECT key_value FROM \"values\" WHERE key_name = ?"_s, {counter});
    if (!query.next())
        throw platform::Failure(u"В таблице values нет счетчика \"%1\""_s.arg(counter));
    return query.value(0).toLongLong(); // NULL reads as 0
}

} // namespace

std::span<const PositionTable> positionRepairList()
{
    return kRepairList;
}

int RepairPositions(const QSqlDatabase &db, const QString &counter, const QString &keys, const QString &table,
                    LogSink &log)
{
    // The walk is named as the log has always named it; the repeats it finds
    // are renumbered by one statement below.
    log.add(u"+ SQL: SELECT "_s + keys + u", pos FROM "_s + table + u" ORDER BY pos"_s);
    try {
        db::Transaction transaction(db);
        const qint64 counterNow = counterValue(db, counter);
        QSqlQuery maxQuery = db::runSql(db, u"SELECT MAX(pos) FROM "_s + db::quoteIdentifier(table));
        const qint64 highest = maxQuery.next() ? maxQuery.value(0).toLongLong() : 0;
        maxQuery.finish();
        const qint64 base = std::max<qint64>({counterNow, highest, 0});

        QSqlQuery update = db::runSql(db, renumberSql(table), {base});
        const int renumbered = update.numRowsAffected();
        update.finish();
        if (renumbered > 0) {
            db::runSql(db, u"UPDATE \"values\" SET key_value = ? WHERE key_name = ?"_s,
                       {base + renumbered, counter});
        }
        transaction.commit();
        return renumbered;
    } catch (const platform::Failure &failure) {
        log.add(abortLine());
        log.add(failure.message());
        throw;
    }
}

void repairAllPositions(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress)
{
    log.clear();
    log.add(u"== Autocorrect field \"pos\" in table records =="_s);
    const int count = int(std::size(kRepairList));
    QStringList failed;
    for (int i = 0; i < count; ++i) {
        platform::report(progress, i, count);
        const PositionTable &entry = kRepairList[i];
        if (!db::tableExists(db, entry.table))
            continue;
        try {
            RepairPositions(db, entry.counter, entry.keys, entry.table, log);
        } catch (const platform::Failure &failure) {
            failed.append(failure.message());
        }
    }
    platform::report(progress, count, count);
    if (!failed.isEmpty())
        throw platform::Failure(failed.join(u'\n'));
}

} // namespace core::maintenance
