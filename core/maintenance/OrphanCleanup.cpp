#include "core/maintenance/OrphanCleanup.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace core::maintenance {
namespace {

// How a statement finds its orphans.
enum class Form {
    // Rows whose reference column names a row that is missing (or a folder).
    // A NULL reference is no reference and stays.
    Reference,
    // Rows looked up through their owner: a missing owner (NULL included) or a
    // folder owner makes the row an orphan.
    Owner,
    // Rows of the owner table that no row of the other table refers to.
    Unreferenced,
    // The one UPDATE: a positive reference to a missing row is reset to 0.
    ResetToZero,
};

struct Statement
{
    Form form;
    QLatin1String table;         // the table rows are removed from
    QLatin1String column;        // its column that refers (or is referred to)
    QLatin1String refTable;      // the other table
    QLatin1String refColumn;     // the other table's column
    bool folderIsOrphan = false; // a folder row of refTable counts as missing
};

using L = QLatin1String;
constexpr L kId("id");

// The cleanup list, in its fixed order. Every statement is a single pass with
// the other table's ids gathered once (NOT IN over a subquery), never a lookup
// per row, and needs no index beyond the tables' own keys.
constexpr Statement kStatements[] = {
    {Form::Reference, L("topic_store"), L("topic_id"), L("topic"), kId},                      // 1
    {Form::Reference, L("topic_store"), L("store_id"), L("store"), kId},                      // 2
    {Form::Reference, L("topic_code"), L("topic_id"), L("topic"), kId},                       // 3
    {Form::Unreferenced, L("store"), kId, L("topic_store"), L("store_id")},                   // 4
    {Form::Reference, L("store_comp"), L("base_store_id"), L("store"), kId},                  // 5
    {Form::Reference, L("store_comp"), L("inc_store_id"), L("store"), kId},                   // 6
    {Form::Reference, L("store_adv"), L("store_id"), L("store"), kId},                        // 7
    {Form::Reference, L("store_adv"), L("adv_id"), L("advert"), kId, true},                   // 8
    {Form::Reference, L("adv_store"), L("adv_id"), L("advert"), kId, true},                   // 9
    {Form::Reference, L("adv_store"), L("store_id"), L("store"), kId},                        // 10
    {Form::Reference, L("topic_adv"), L("topic_id"), L("topic"), kId},                        // 11
    {Form::Reference, L("topic_adv"), L("adv_id"), L("advert"), kId, true},                   // 12
    {Form::Reference, L("store_new"), L("store_id"), L("store"), kId},                        // 13
    {Form::Reference, L("store_hits"), L("store_id"), L("store"), kId},                       // 14
    {Form::Reference, L("store_gift"), L("store_id"), L("store"), kId},                       // 15
    {Form::Owner, L("info_value"), L("info_id"), L("info"), kId, true},                       // 16
    {Form::Reference, L("filters"), L("info_id"), L("info"), kId, true},                      // 17
    {Form::Reference, L("topic_filter"), L("info_id"), L("info"), kId, true},                 // 18
    {Form::Reference, L("topic_filter"), L("topic_id"), L("topic"), kId},                     // 19
    {Form::Reference, L("topic_filter_area"), L("topic_id"), L("topic"), kId},                // 20
    {Form::Reference, L("topic_filter_area"), L("area_topic_id"), L("topic"), kId},           // 21
    {Form::Reference, L("store_info"), L("store_id"), L("store"), kId},                       // 22
    {Form::Reference, L("store_info"), L("info_id"), L("info"), kId, true},                   // 23
    {Form::Reference, L("store_info"), L("value_id"), L("info_value"), kId},                  // 24
    {Form::Owner, L("param_value"), L("param_id"), L("param"), kId, true},                    // 25
    {Form::Reference, L("store_param"), L("store_id"), L("store"), kId},                      // 26
    {Form::Reference, L("store_param"), L("param_id"), L("param"), kId, true},                // 27
    {Form::Reference, L("store_add"), L("store_id"), L("store"), kId},                        // 28
    {Form::Reference, L("store_add"), L("param_value_id"), L("param_value"), kId},            // 29
    {Form::Reference, L("store_disc"), L("store_id"), L("store"), kId},                       // 30
    {Form::Reference, L("store_disc"), L("disc_id"), L("discount"), kId, true},               // 31
    {Form::ResetToZero, L("discount"), L("category_id"), L("category"), kId},                 // 32
    {Form::Owner, L("delivery_multiplex"), L("delivery_id"), L("delivery"), kId, true},       // 33
    {Form::Owner, L("delivery_cost"), L("delivery_id"), L("delivery"), kId, true},            // 34
    {Form::Reference, L("payment_delivery"), L("payment_id"), L("payment"), kId, true},       // 35
    {Form::Reference, L("payment_delivery"), L("delivery_id"), L("delivery"), kId, true},     // 36
    {Form::Owner, L("client_field_set"), L("client_field_id"), L("client_field"), kId, true}, // 37
    {Form::Owner, L("news_content"), L("news_id"), L("news"), kId, true},                     // 38
    {Form::Owner, L("vote_list"), L("vote_id"), L("voting"), kId, true},                      // 39
    {Form::Reference, L("conf_unit"), L("conf_id"), L("conf"), kId, true},                    // 40
    {Form::Reference, L("conf_store"), L("conf_unit_id"), L("conf_unit"), kId},               // 41
    {Form::Reference, L("conf_store"), L("store_id"), L("store"), kId},                       // 42
    {Form::Reference, L("conf_topic"), L("conf_unit_id"), L("conf_unit"), kId},               // 43
    {Form::Reference, L("conf_topic"), L("topic_id"), L("topic"), kId},                       // 44
    {Form::Owner, L("archive_basket"), L("order_id"), L("archive_order"), kId},               // 45
    {Form::Reference, L("archive_client_field"), L("order_id"), L("archive_order"), kId},     // 46
    {Form::Unreferenced, L("archive_order"), kId, L("archive_basket"), L("order_id")},        // 47
    {Form::Unreferenced, L("archive_order"), kId, L("archive_client_field"), L("order_id")},  // 48
};

// The ids of the other table that a row may refer to. The NULL filter matters:
// a single NULL in a NOT IN list would make the test unknown for every row.
QString existingIds(const Statement &s)
{
    QString sql = u"SELECT "_s + s.refColumn + u" FROM "_s + s.refTable + u" WHERE "_s + s.refColumn +
                  u" IS NOT NULL"_s;
    // Booleans are stored as 0/1; an unset flag is no folder.
    if (s.folderIsOrphan)
        sql += u" AND isfolder IS NOT 1"_s;
    return sql;
}

QString statementSql(const Statement &s)
{
    const QString table(s.table);
    const QString column(s.column);
    switch (s.form) {
    case Form::Reference:
    case Form::Unreferenced:
        return u"DELETE FROM "_s + table + u" WHERE "_s + column + u" IS NOT NULL AND "_s + column +
               u" NOT IN ("_s + existingIds(s) + u')';
    case Form::Owner:
        return u"DELETE FROM "_s + table + u" WHERE "_s + column + u" IS NULL OR "_s + column +
               u" NOT IN ("_s + existingIds(s) + u')';
    case Form::ResetToZero:
        return u"UPDATE "_s + table + u" SET "_s + column + u" = 0 WHERE "_s + column + u" > 0 AND "_s +
               column + u" NOT IN ("_s + existingIds(s) + u')';
    }
    return {};
}

} // namespace

QStringList OrphanCleanupSql()
{
    QStringList list;
    list.reserve(int(std::size(kStatements)));
    for (const Statement &s : kStatements)
        list.append(statementSql(s));
    return list;
}

void runCleanupStatements(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress)
{
    const QStringList statements = OrphanCleanupSql();
    platform::report(progress, 0, int(statements.size()));
    log.clear();
    log.add(u"== Table data optimization =="_s);
    for (int i = 0; i < statements.size(); ++i) {
        platform::report(progress, i, int(statements.size()));
        const QString &sql = statements.at(i);
        log.add(u"+ SQL: "_s + sql);
        try {
            // Each statement is kept as soon as it ran: a later statement that
            // fails does not bring back the orphans the earlier ones removed.
            db::Transaction transaction(db);
            db::runSql(db, sql);
            transaction.commit();
        } catch (const platform::Failure &failure) {
            log.add(abortLine());
            log.add(failure.message());
            throw;
        }
    }
    platform::report(progress, int(statements.size()), int(statements.size()));
}

void OrphanCleanup(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress)
{
    db::Transaction transaction(db);
    runCleanupStatements(db, log, progress);
    transaction.commit();
}

} // namespace core::maintenance
