/*
 * Keeps the local customer table's change marks and builds what the catalogue dialogs and the save
 * need. Bulk edits and deletion marks are single UPDATEs filtered by a JSON id list through
 * json_each. changeRecords turns the marked rows into the records sent to the storefront, and
 * confirmSavedChanges settles the marks once that save succeeded. The records are read through a
 * raw SQLite statement so that NULL, text and numeric cells can be told apart.
 */
#include "orders/customers/CustomerChanges.h"

#include "core/base/ListRecords.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/archive/ArchiveActions.h"

#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace orders::customers {
namespace {

// Takes the query's first two columns as id and name; each row becomes a Choice in query order.
QList<Choice> readChoices(const QSqlDatabase &db, const QString &sql)
{
    QList<Choice> out;
    QSqlQuery query = core::db::runSql(db, sql);
    while (query.next())
        out.append({query.value(0).toLongLong(), query.value(1).toString()});
    return out;
}

// An integer column as the records carry it; empty for NULL.
QString integerText(sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    return QString::number(sqlite3_column_int64(row, column));
}

// A REAL or INTEGER cell is rebuilt at two decimals and shown in the short local form, so a stored
// 5.5 becomes "5,5".
QString amountText(sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    if (sqlite3_column_type(row, column) == SQLITE_TEXT) // written by other means: read as stored
        return storedAmountText(core::db::columnText(row, column));
    return core::Money::fromStorage(sqlite3_column_double(row, column), 2).toShortLocaleText();
}

// A stored date ("yyyy-MM-dd", maybe with a time) as "dd.MM.yyyy"; text that
// is no date goes as it is, so nothing is silently dropped.
QString dateText(sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    const QString stored = core::db::columnText(row, column);
    // Only the first ten characters are parsed, so a stored value that carries a trailing time
    // still converts.
    const QDate date = QDate::fromString(stored.left(10), u"yyyy-MM-dd"_s);
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : stored;
}

QString storageDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

QString customerListSql()
{
    // The CASE puts the mark into do_mark ahead of all client columns; "do" is quoted because DO
    // is an SQLite keyword.
    return u"SELECT CASE \"do\" WHEN 1 THEN '*' WHEN 2 THEN 'x' ELSE '' END AS do_mark, * FROM client "
           "ORDER BY reg_date DESC, id"_s;
}

QString customerFieldsSql()
{
    return u"SELECT * FROM client_field_value WHERE client_id = ? ORDER BY absindex, id"_s;
}

QList<Choice> discountCategories(const QSqlDatabase &db)
{
    return readChoices(db, u"SELECT id, name FROM category ORDER BY pos, id"_s);
}

QList<Choice> registrationFields(const QSqlDatabase &db)
{
    return readChoices(db, u"SELECT id, name FROM client_field WHERE COALESCE(isfolder, 0) = 0 ORDER BY absindex, id"_s);
}

QString storedAmountText(const QVariant &value)
{
    // A null or invalid variant gives an empty text; a value that does not convert to a number
    // comes back as its own text rather than as zero.
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    return core::Money::fromStorage(number, 2).toShortLocaleText();
}

void applyBulkParameters(const QSqlDatabase &db, const QList<qint64> &ids, const BulkParameters &p)
{
    if (ids.isEmpty())
        return;
    // The mark always comes first, so the SET list is never empty and each later column can be
    // appended with a leading comma.
    QString sets = u"\"do\" = 1"_s;
    QVariantList values;
    // Column names come only from fixed literals. Values are appended in placeholder order, and
    // the id list goes last to match the WHERE placeholder.
    auto set = [&](const char *column, const QVariant &value) {
        sets += u", "_s + QLatin1String(column) + u" = ?"_s;
        values.append(value);
    };
    if (p.proc)
        set("proc", p.proc->toStorage(2));
    if (p.suma)
        set("suma", p.suma->toStorage(2));
    if (p.ordersSuma)
        set("orders_suma", p.ordersSuma->toStorage(2));
    if (p.setCategory) {
        set("category_id", p.categoryId);
        set("category_name", p.categoryName);
    }
    if (p.rulesAllow)
        set("rules_allow", *p.rulesAllow);
    // An invalid date writes NULL and so clears the column, while an absent optional leaves the
    // column untouched.
    if (p.lastDate)
        set("last_date", p.lastDate->isValid() ? QVariant(storageDate(*p.lastDate)) : QVariant());
    if (p.regDate)
        set("reg_date", p.regDate->isValid() ? QVariant(storageDate(*p.regDate)) : QVariant());
    values.append(archive::idListValue(ids));
    core::db::runSql(db, u"UPDATE client SET "_s + sets + u" WHERE id IN (SELECT value FROM json_each(?))"_s, values);
}

void markForRemoval(const QSqlDatabase &db, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    core::db::runSql(db, u"UPDATE client SET \"do\" = 2 WHERE id IN (SELECT value FROM json_each(?))"_s,
                     {archive::idListValue(ids)});
}

void confirmSavedChanges(const QSqlDatabase &db)
{
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM client WHERE \"do\" = 2"_s);
    core::db::runSql(db, u"UPDATE client SET \"do\" = 0 WHERE \"do\" = 1"_s);
    transaction.commit();
}

QString changeRecords(const QSqlDatabase &db)
{
    // A raw statement instead of QSqlQuery lets amountText and dateText inspect each cell's
    // storage class with sqlite3_column_type.
    core::db::RawStatement rows(core::db::sqliteHandle(db),
                                u"SELECT id, \"do\", proc, suma, category_id, orders_suma, rules_allow, reg_date, "
                                "last_date FROM client WHERE \"do\" > 0 ORDER BY reg_date DESC, id"_s);
    QString out;
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        // Column indexes follow the SELECT list above; renumbering either side breaks the record
        // fields.
        out += core::listRecord({{u"id"_s, integerText(row, 0)},
                                 {u"do"_s, integerText(row, 1)},
                                 {u"proc"_s, amountText(row, 2)},
                                 {u"suma"_s, amountText(row, 3)},
                                 {u"category_id"_s, integerText(row, 4)},
                                 {u"orders_suma"_s, amountText(row, 5)},
                                 {u"rules_allow"_s, integerText(row, 6)},
                                 {u"reg_date"_s, dateText(row, 7)},
                                 {u"last_date"_s, dateText(row, 8)}});
    }
    return out;
}

} // namespace orders::customers
