/*
 * Keeps the list of shops in its own SQLite file through one named Qt connection per registry
 * object, added in a constructor and removed in the destructor. The writable constructor makes the
 * folder and file private and creates the table, while openReadOnly creates nothing and first
 * checks that the file and the table exist. Each read or write runs a single statement with no
 * enclosing transaction, and any SQL error becomes a platform::Failure carrying a Russian message
 * and the driver's text. registerSampleShop adds the sample shop only to a registry with no rows.
 */
#include "core/shopdb/ShopRegistry.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core {
namespace {

// The user sees the message followed by ": " and the driver's own error text.
[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw platform::Failure(what + u": "_s + error.text());
}

// Columns are read by position, so every SELECT that feeds this must list id, name, path,
// pass_save in that order; any nonzero pass_save counts as true.
ShopEntry entryFrom(const QSqlQuery &q)
{
    ShopEntry e;
    e.id = q.value(0).toInt();
    e.name = q.value(1).toString();
    e.path = q.value(2).toString();
    e.passSave = q.value(3).toInt() != 0;
    return e;
}

} // namespace

QString sampleShopName()
{
    return u"Образец интернет-магазина"_s;
}

std::optional<ShopEntry> registerSampleShop(ShopRegistry &registry, const QString &dataDir, const QString &userDir)
{
    // A registry with any row is left alone; an empty path from provideSampleShop also gives
    // nothing.
    if (!registry.isEmpty())
        return std::nullopt;
    const QString path = provideSampleShop(dataDir, userDir);
    if (path.isEmpty())
        return std::nullopt;
    // The id starts at 0 and is replaced by the id add returns; passSave is true, so the sample
    // keeps its passwords.
    ShopEntry entry{0, sampleShopName(), path, true};
    entry.id = registry.add(entry);
    return entry;
}

ShopRegistry::ShopRegistry(const QString &file)
    : m_file(file)
    , m_connection(u"shop_reestr-"_s + QString::number(reinterpret_cast<quintptr>(this), 16))
{
    platform::Paths::makePrivateDir(QFileInfo(file).absolutePath());
    // The registry tells where every shop is: the owner's alone.
    db::makeDatabaseFilePrivate(file);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(file);
    // The watch agent may read the file while we write: wait for its lock briefly
    // instead of failing at once.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=3000"_s);
    if (!db.open())
        fail(u"Не удается открыть реестр магазинов "_s + file, db.lastError());
    QSqlQuery q(db);
    if (!q.exec(u"CREATE TABLE IF NOT EXISTS shop_reestr ("
                "id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                "name TEXT, path TEXT, pass_save INTEGER)"_s))
        fail(u"Не удается создать реестр магазинов "_s + file, q.lastError());
}

ShopRegistry::ShopRegistry(const QString &file, ReadOnlyTag)
    : m_file(file)
    , m_connection(u"shop_reestr-ro-"_s + QString::number(reinterpret_cast<quintptr>(this), 16))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(file);
    // Vendbase may be writing the file: wait for its lock briefly.
    db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"_s);
    if (!db.open())
        fail(u"Не удается открыть реестр магазинов "_s + file, db.lastError());
}

std::unique_ptr<ShopRegistry> ShopRegistry::openReadOnly(const QString &file)
{
    // SQLite would create a missing file even for reading: look first.
    if (!QFileInfo(file).isFile())
        return nullptr;
    // Plain new is used because std::make_unique cannot reach the private constructor.
    std::unique_ptr<ShopRegistry> registry(new ShopRegistry(file, ReadOnlyTag{}));
    QSqlQuery q(registry->database());
    if (!q.exec(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'shop_reestr'"_s))
        fail(u"Не удается прочитать реестр магазинов "_s + file, q.lastError());
    // A file without the table counts as no registry; the unique_ptr destroys the object on
    // return, removing its connection.
    if (!q.next())
        return nullptr;
    return registry;
}

ShopRegistry::~ShopRegistry()
{
    {
        // The handle is fetched without opening and lives only in this block, so no QSqlDatabase
        // copy is alive when removeDatabase runs; Qt warns about removing a connection still in
        // use.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString ShopRegistry::defaultFile()
{
    return QDir(platform::Paths::userDir()).filePath(u"shop_reestr.db"_s);
}

QSqlDatabase ShopRegistry::database() const
{
    // Passing false returns the connection as it is, without reopening it.
    return QSqlDatabase::database(m_connection, false);
}

QList<ShopEntry> ShopRegistry::entries() const
{
    QSqlQuery q(database());
    if (!q.exec(u"SELECT id, name, path, pass_save FROM shop_reestr ORDER BY id"_s))
        fail(u"Не удается прочитать реестр магазинов"_s, q.lastError());
    QList<ShopEntry> result;
    while (q.next())
        result.append(entryFrom(q));
    return result;
}

std::optional<ShopEntry> ShopRegistry::find(int id) const
{
    QSqlQuery q(database());
    q.prepare(u"SELECT id, name, path, pass_save FROM shop_reestr WHERE id = ?"_s);
    q.addBindValue(id);
    if (!q.exec())
        fail(u"Не удается прочитать реестр магазинов"_s, q.lastError());
    if (!q.next())
        return std::nullopt;
    return entryFrom(q);
}

bool ShopRegistry::isEmpty() const
{
    QSqlQuery q(database());
    if (!q.exec(u"SELECT 1 FROM shop_reestr LIMIT 1"_s))
        fail(u"Не удается прочитать реестр магазинов"_s, q.lastError());
    return !q.next();
}

int ShopRegistry::add(const ShopEntry &entry)
{
    QSqlQuery q(database());
    q.prepare(u"INSERT INTO shop_reestr (name, path, pass_save) VALUES (?, ?, ?)"_s);
    // Longer texts are cut, e.g. a 60-character name keeps its first 50 (kNameSize).
    q.addBindValue(entry.name.left(kNameSize));
    q.addBindValue(entry.path.left(kPathSize));
    q.addBindValue(entry.passSave ? 1 : 0);
    if (!q.exec())
        fail(u"Не удается записать реестр магазинов"_s, q.lastError());
    // The id SQLite assigned to the new row; AUTOINCREMENT never hands out an id used before.
    return q.lastInsertId().toInt();
}

bool ShopRegistry::update(const ShopEntry &entry)
{
    QSqlQuery q(database());
    q.prepare(u"UPDATE shop_reestr SET name = ?, path = ?, pass_save = ? WHERE id = ?"_s);
    q.addBindValue(entry.name.left(kNameSize));
    q.addBindValue(entry.path.left(kPathSize));
    q.addBindValue(entry.passSave ? 1 : 0);
    q.addBindValue(entry.id);
    if (!q.exec())
        fail(u"Не удается записать реестр магазинов"_s, q.lastError());
    // An id with no row changes nothing, so numRowsAffected stays 0 and the result is false.
    return q.numRowsAffected() > 0;
}

void ShopRegistry::remove(int id)
{
    QSqlQuery q(database());
    q.prepare(u"DELETE FROM shop_reestr WHERE id = ?"_s);
    q.addBindValue(id);
    // Deleting an id that has no row is not an error.
    if (!q.exec())
        fail(u"Не удается записать реестр магазинов"_s, q.lastError());
}

} // namespace core
