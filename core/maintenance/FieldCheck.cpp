#include "core/maintenance/FieldCheck.h"

#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "core/maintenance/TableColumns.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::maintenance {
namespace {

using db::ColumnKind;

// The condition under which a value of the column cannot be read as its kind,
// or an empty text when every stored value can. Conservative on purpose: a value
// is emptied only when no reading of it makes sense.
QString unreadableCondition(const db::ColumnDef &column, const QString &quoted)
{
    switch (column.kind) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
    case ColumnKind::Boolean:
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        // Numeric text is turned into a number by the column's affinity when it
        // is stored, so text or bytes left in a number column are not numbers.
        return u"typeof("_s + quoted + u") IN ('text', 'blob')"_s;
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        // date() understands every form of a date or date-time SQLite knows
        // ("yyyy-MM-dd", with a time, with 'T', Julian day numbers).
        return quoted + u" IS NOT NULL AND date("_s + quoted + u") IS NULL"_s;
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Blob:
        return {};
    }
    return {};
}

// The value an unreadable field gets: empty, which a required column cannot hold.
QString emptyValue(const db::ColumnDef &column)
{
    if (!column.required)
        return u"NULL"_s;
    switch (column.kind) {
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return u"''"_s;
    default:
        return u"0"_s;
    }
}

// One statement that empties every unreadable value of the table, or an empty
// text when none of its columns can hold one.
QString repairSql(const db::TableDef &table, const QStringList &present)
{
    QStringList assignments;
    QStringList conditions;
    for (const db::ColumnDef &column : table.columns) {
        if (!present.contains(QString(column.name)))
            continue;
        const QString quoted = db::quoteIdentifier(column.name);
        const QString bad = unreadableCondition(column, quoted);
        if (bad.isEmpty())
            continue;
        assignments.append(quoted + u" = CASE WHEN "_s + bad + u" THEN "_s + emptyValue(column) +
                           u" ELSE "_s + quoted + u" END"_s);
        conditions.append(u'(' + bad + u')');
    }
    if (assignments.isEmpty())
        return {};
    return u"UPDATE "_s + db::quoteIdentifier(table.name) + u" SET "_s + assignments.join(u", "_s) +
           u" WHERE "_s + conditions.join(u" OR "_s);
}

// Someone's copy kept beside the shop's tables, as the old table folders had.
bool isBackupTable(const QString &name)
{
    return name.compare(u"Backup"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

int checkFields(const QSqlDatabase &db, LogSink &log, const platform::Progress &progress)
{
    log.clear();
    log.add(u"== Error fields testing =="_s);
    const QStringList tables = db::existingTableNames(db);
    db::Transaction transaction(db);
    int emptied = 0;
    for (int i = 0; i < tables.size(); ++i) {
        platform::report(progress, i, int(tables.size()) - 1);
        const QString &name = tables.at(i);
        if (isBackupTable(name))
            continue;
        try {
            const db::TableDef *table = db::findShopTable(name);
            QString sql;
            if (table)
                sql = repairSql(*table, existingColumns(db, name));
            // Reading every row proves the table can be read; the repair
            // statement reads them all anyway.
            if (sql.isEmpty())
                sql = u"SELECT count(*) FROM (SELECT * FROM "_s + db::quoteIdentifier(name) + u')';
            log.add(u"+ Testing table: "_s + name);
            QSqlQuery query = db::runSql(db, sql);
            if (!query.isSelect())
                emptied += query.numRowsAffected();
            query.finish();
        } catch (const platform::Failure &failure) {
            log.add(abortLine());
            log.add(failure.message());
            throw;
        }
    }
    transaction.commit();
    return emptied;
}

} // namespace core::maintenance
