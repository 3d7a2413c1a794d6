/*
 * Creates a fresh SQLite file and, for each TableFill, a table t0, t1, … with columns c0, c1, …
 * whose storage types and primary key follow the table definition, then fills it through one
 * prepared INSERT. Every value is a fixed text or a number derived from the row counter. All
 * tables are filled inside one BEGIN…COMMIT. bareInsert gathers fillTable's per-table insert times
 * and a total that leaves out the time spent creating the tables.
 */
#include "bench/BareInsert.h"

#include "core/sql/UnicodeSql.h"
#include "platform/Failure.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <string>

using namespace Qt::StringLiterals;
using core::db::ColumnKind;

namespace bench {
namespace {

// The thrown message is SQLite's latest error for this connection followed by the statement text,
// so the failing statement can be identified.
[[noreturn]] void fail(sqlite3 *db, const std::string &sql)
{
    throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(db)) + u"\n"_s + QString::fromStdString(sql));
}

void exec(sqlite3 *db, const std::string &sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

// Decimal kinds map to REAL; text, memo, date and date-time map to TEXT; blob maps to BLOB; every
// other kind falls to INTEGER.
const char *storageType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        return "REAL";
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return "TEXT";
    case ColumnKind::Blob:
        return "BLOB";
    default:
        return "INTEGER";
    }
}

// Texts of the lengths the generator writes (UTF-8 Cyrillic).
const std::string kText = "Чайник электрический Бриз М-215 1,7 л";
const std::string kMemo = "<p>Чайник электрический Бриз М-215 1,7 л. Надёжная модель для ежедневного "
                          "использования. Подходит для дома, дачи и офиса.</p>";
const std::string kDate = "2020-05-17";
const std::string kDateTime = "2020-05-17 12:34:56";

// Returns only the seconds spent preparing, binding and stepping. The clock starts after CREATE
// TABLE, so building the table does not count.
double fillTable(sqlite3 *db, const TableFill &fill, int number)
{
    const core::db::TableDef &def = *fill.table;
    // Tables and columns are named by position, so the shop schema's own names and any quoting
    // they would need play no part.
    const std::string name = "t" + std::to_string(number);
    std::string create = "CREATE TABLE " + name + " (";
    std::string insert = "INSERT INTO " + name + " VALUES (";
    std::vector<bool> isKey;
    std::string key;
    for (size_t i = 0; i < fill.columns.size(); ++i) {
        const core::db::ColumnDef &column = def.columns[size_t(fill.columns[i])];
        const std::string columnName = "c" + std::to_string(i);
        create += (i ? ", " : "") + columnName + " " + storageType(column.kind);
        insert += i ? ",?" : "?";
        bool inKey = false;
        // A column is a key column when its name appears in def.primaryKey. The PRIMARY KEY clause
        // lists the key columns in the order of fill.columns, not in the order of primaryKey.
        for (const QLatin1String &k : def.primaryKey)
            inKey = inKey || k == column.name;
        isKey.push_back(inKey);
        if (inKey)
            key += (key.empty() ? "" : ",") + columnName;
    }
    // A table with no key columns gets no PRIMARY KEY clause.
    create += key.empty() ? ")" : ", PRIMARY KEY (" + key + "))";
    insert += ")";
    exec(db, create);

    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        fail(db, insert);
    for (qint64 row = 1; row <= fill.rows; ++row) {
        for (size_t i = 0; i < fill.columns.size(); ++i) {
            const int slot = int(i) + 1;
            switch (def.columns[size_t(fill.columns[i])].kind) {
            case ColumnKind::Decimal2:
            case ColumnKind::Decimal4:
                // The value cycles through 0.00 to 999.99. For example, row 123456 becomes 23456 /
                // 100 = 234.56.
                sqlite3_bind_double(statement, slot, double(row % 100000) / 100.0);
                break;
            case ColumnKind::Text:
            // Blob columns are bound as text too, so they carry the same bytes as Text columns.
            case ColumnKind::Blob:
                sqlite3_bind_text(statement, slot, kText.data(), int(kText.size()), SQLITE_STATIC);
                break;
            case ColumnKind::Memo:
                sqlite3_bind_text(statement, slot, kMemo.data(), int(kMemo.size()), SQLITE_STATIC);
                break;
            case ColumnKind::Date:
                sqlite3_bind_text(statement, slot, kDate.data(), int(kDate.size()), SQLITE_STATIC);
                break;
            case ColumnKind::DateTime:
                sqlite3_bind_text(statement, slot, kDateTime.data(), int(kDateTime.size()), SQLITE_STATIC);
                break;
            default:
                // Key columns get the row number itself, so each row's key differs from every
                // other row's, even for a key of several columns. Other integer columns repeat
                // every 1000 rows.
                sqlite3_bind_int64(statement, slot, isKey[i] ? row : row % 1000);
                break;
            }
        }
        // The statement is finalized before fail throws, because nothing else releases it on that
        // path.
        if (sqlite3_step(statement) != SQLITE_DONE) {
            sqlite3_finalize(statement);
            fail(db, insert);
        }
        // Reset lets the same prepared statement run again for the next row with fresh bindings.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

BareRun bareInsert(const QString &databaseFile, const std::vector<TableFill> &tables)
{
    // Removing the old file makes sqlite3_open start from an empty database on every run.
    QFile::remove(databaseFile);
    sqlite3 *db = nullptr;
    // sqlite3_open may return a handle even when it fails. The error is read from that handle
    // first, then the handle is closed.
    if (sqlite3_open(databaseFile.toUtf8().constData(), &db) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw platform::Failure(error);
    }
    BareRun run;
    try {
        core::db::registerNoCaseCollation(db); // the shop's collation, for indexes that name it
        // Exclusive locking lets the connection keep its file lock between statements instead of
        // releasing it after each one.
        exec(db, "PRAGMA locking_mode=EXCLUSIVE");
        exec(db, "PRAGMA journal_mode=DELETE");
        QElapsedTimer clock;
        clock.start();
        double creating = 0;
        // One transaction covers every table, so all the rows reach the disk at the single COMMIT.
        exec(db, "BEGIN");
        for (size_t t = 0; t < tables.size(); ++t) {
            QElapsedTimer table;
            table.start();
            run.seconds.push_back(fillTable(db, tables[t], int(t)));
            // The whole time for a table minus its insert seconds is the time spent building the
            // SQL and creating the table. The sum is later taken off the total.
            creating += double(table.nsecsElapsed()) / 1e9 - run.seconds.back();
        }
        exec(db, "COMMIT");
        // The generator's tables existed before its clock started; so here.
        run.total = double(clock.nsecsElapsed()) / 1e9 - creating;
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return run;
}

} // namespace bench
