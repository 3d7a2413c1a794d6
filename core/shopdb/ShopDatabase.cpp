#include "core/shopdb/ShopDatabase.h"

#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/UnicodeSql.h"
#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

const QString kShopLocked = u"База данных магазина уже открыта другой программой."_s;

QString openFailureText(const QString &databaseFile, const QString &reason)
{
    return u"Не удалось открыть базу данных магазина \"%1\": %2"_s.arg(QDir::toNativeSeparators(databaseFile),
                                                                       reason);
}

[[noreturn]] void failOpen(const QString &databaseFile, const QString &reason)
{
    throw platform::Failure(openFailureText(databaseFile, reason));
}

// Runs a statement through SQLite directly, for the steps whose exact result code
// matters (a busy lock is another program holding the shop).
void execRaw(sqlite3 *handle, const char *sql, const QString &databaseFile)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &message);
    const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
    sqlite3_free(message);
    if (rc == SQLITE_OK)
        return;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw platform::Failure(kShopLocked);
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        throw DamagedDatabase(openFailureText(databaseFile, text));
    failOpen(databaseFile, text);
}

void prepareConnection(const QSqlDatabase &db, const QString &databaseFile)
{
    sqlite3 *handle = sqliteHandle(db);
    // In exclusive mode SQLite keeps every lock it takes until the connection
    // closes; taking the exclusive lock now (and committing nothing) shuts every
    // other program out of this shop for as long as it is open.
    execRaw(handle, "PRAGMA locking_mode=EXCLUSIVE", databaseFile);
    execRaw(handle, "BEGIN EXCLUSIVE; COMMIT", databaseFile);
    // A rollback journal: WAL would need shared memory that exclusive mode avoids,
    // and the journal file goes away when the shop is closed, leaving the single
    // database file that the backup archives.
    execRaw(handle, "PRAGMA journal_mode=DELETE", databaseFile);
    execRaw(handle, "PRAGMA foreign_keys=OFF", databaseFile);
    // A page cache of up to 64 MB: exclusive mode keeps it valid between
    // statements, so the scans of a large catalogue (a search, a grid's keys)
    // read memory instead of asking the file system for every page again.
    execRaw(handle, "PRAGMA cache_size=-65536", databaseFile);
    // Reading the schema proves the file is a database at all.
    execRaw(handle, "SELECT count(*) FROM sqlite_master", databaseFile);
    registerUnicodeFunctions(db);
}

} // namespace

QString shopDatabaseFile(const QString &shopDir)
{
    return QDir(shopDir).filePath(u"Tables/shop.db"_s);
}

void makeDatabaseFilePrivate(const QString &databaseFile)
{
    // Made before SQLite opens it, so the customers' data is never in a file
    // that the umask left readable to everyone.
    platform::Paths::makePrivateFile(databaseFile);
    for (const QString &suffix : {u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        if (QFileInfo::exists(databaseFile + suffix))
            platform::Paths::makePrivateFile(databaseFile + suffix);
    }
}

QSqlDatabase openShopDatabase(const QString &databaseFile, const QString &connectionName)
{
    closeShopDatabase(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
        db.setDatabaseName(databaseFile);
        // Another program keeps its lock as long as it has the shop open, so there
        // is no point in waiting long for it.
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=100"_s);
        try {
            if (!QFileInfo(databaseFile).absoluteDir().exists())
                failOpen(databaseFile, u"нет папки базы данных."_s);
            makeDatabaseFilePrivate(databaseFile);
            if (!db.open())
                failOpen(databaseFile, db.lastError().databaseText().isEmpty()
                                           ? db.lastError().text()
                                           : db.lastError().databaseText());
            prepareConnection(db, databaseFile);
            return db;
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
    }
}

void closeShopDatabase(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QStringList existingTableNames(const QSqlDatabase &db)
{
    QSqlQuery query = runSql(
        db,
        u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s);
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

bool tableExists(const QSqlDatabase &db, const QString &tableName)
{
    QSqlQuery query = runSql(
        db, u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"_s, {tableName});
    return query.next();
}

} // namespace core::db
