/*
 * Shared helpers for the content tables. shopTable resolves a table name to its definition.
 * cutToColumn uses that definition for column widths, and deleteRowsById uses it for the quoted
 * table name. The two date helpers turn values into the text the database stores, and give an
 * empty string for an invalid date or moment.
 */
#include "content/ContentRows.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/TableDef.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace content {

namespace {

// A name that is not one of the shop's tables throws platform::Failure, so no SQL is ever built
// from it.
const core::db::TableDef &shopTable(QStringView table)
{
    const core::db::TableDef *def = core::db::findShopTable(table);
    if (!def)
        throw platform::Failure(u"Нет таблицы "_s + table.toString());
    return *def;
}

} // namespace

QString cutToColumn(QStringView table, QStringView column, const QString &text)
{
    const core::db::ColumnDef *def = shopTable(table).column(column);
    // A column with no definition, or with size 0, leaves the text whole; with size 5, "abcdefgh"
    // becomes "abcde".
    return def && def->size > 0 ? text.left(def->size) : text;
}

void deleteRowsById(const QSqlDatabase &db, QStringView table, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    const QString name = core::db::quoteIdentifier(shopTable(table).name);
    // Bound parameters in blocks well below SQLite's limit on them.
    constexpr qsizetype kBlock = 500;
    core::db::Transaction transaction(db);
    // For example, 1200 ids run as blocks of 500, 500 and 200, and the one transaction commits
    // them together or not at all.
    for (qsizetype from = 0; from < ids.size(); from += kBlock) {
        const QList<qint64> block = ids.mid(from, kBlock);
        QVariantList values;
        values.reserve(block.size());
        for (qint64 id : block)
            values.append(id);
        // One placeholder per id of this block, such as "?,?,?" for three ids.
        const QString marks = QStringList(block.size(), u"?"_s).join(u',');
        core::db::runSql(db, u"DELETE FROM %1 WHERE id IN (%2)"_s.arg(name, marks), values);
    }
    transaction.commit();
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

QString dateTimeText(const QDateTime &moment)
{
    return moment.isValid() ? moment.toString(u"yyyy-MM-dd hh:mm:ss"_s) : QString();
}

} // namespace content
