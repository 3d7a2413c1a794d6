/*
 * Gives each maintenance test its own shop folder and a set of SQL helpers. A template database is
 * built from the table definitions the first time any TestShop needs it, and every TestShop then
 * copies that file into a fresh folder and opens it under a connection name no other TestShop in
 * the process uses. The exec, scalar, count and rows helpers all run on that connection and turn
 * SQL errors into non-fatal gtest failures, so the test goes on and reports each bad statement.
 * The free functions reshape a database to an older layout, flatten a whole database into
 * comparable lines, and list a table's columns.
 */
#include "tests/core/maintenance/MaintenanceFixture.h"

#include "core/shopdb/ShopDatabase.h"
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace maintenancetest {
namespace {

// The database created from the definitions, once per process.
const QString &templateDatabase()
{
    // The lambda runs once per process because a function-local static is initialised only on
    // first use; later calls return the same path.
    static const QString file = [] {
        const QString dir = testsupport::freshDir(u"template"_s);
        const QString path = dir + u"/shop.db"_s;
        {
            // The inner braces end this handle before the "template" connection is closed, so no
            // handle of that connection is still alive when it goes.
            QSqlDatabase db = core::db::openShopDatabase(path, u"template"_s);
            core::db::createMissingTables(db);
        }
        core::db::closeShopDatabase(u"template"_s);
        return path;
    }();
    return file;
}

// Only ever incremented, so each TestShop gets a new name: the first is "maintenance-test-1", the
// second "maintenance-test-2", even after earlier ones close.
int g_connections = 0;

} // namespace

// m_shopDir is declared and so initialised before m_connection, and both are ready before the body
// creates folders and copies the database into the folder.
TestShop::TestShop(const QString &hint)
    : m_shopDir(testsupport::freshDir(hint)),
      m_connection(u"maintenance-test-"_s + QString::number(++g_connections))
{
    QDir(m_shopDir).mkpath(u"Tables"_s);
    QDir(m_shopDir).mkpath(u"Files"_s);
    // QFile::copy does not overwrite an existing file, so a leftover database at the target makes
    // this false; the test is marked failed but construction goes on.
    const bool copied = QFile::copy(templateDatabase(), databaseFile());
    EXPECT_TRUE(copied);
    // The copy is made readable and writable by its owner so the tests can change it.
    QFile::setPermissions(databaseFile(), QFile::ReadOwner | QFile::WriteOwner);
    // reopen() closes first, which is harmless here because this connection name has not been
    // opened yet.
    reopen();
}

TestShop::~TestShop()
{
    // Closing here frees the connection name when the test's TestShop is destroyed.
    close();
}

QSqlDatabase TestShop::db() const
{
    // Passing false returns the connection already opened by reopen() without trying to open it
    // again.
    return QSqlDatabase::database(m_connection, false);
}

QString TestShop::databaseFile() const
{
    return core::db::shopDatabaseFile(m_shopDir);
}

bool TestShop::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    if (!query.prepare(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return false;
    }
    // Values bind in order to the "?" placeholders, so {value, name} fills the first and second
    // "?" of the statement.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return false;
    }
    return true;
}

void TestShop::execAll(const QStringList &statements) const
{
    for (const QString &sql : statements)
        exec(sql);
}

QVariant TestShop::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(db());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return {};
    }
    // Without a row the result is an invalid QVariant, just as after a failed exec, so callers
    // such as count() read 0 in both cases.
    return query.next() ? query.value(0) : QVariant();
}

int TestShop::count(const QString &tableAndCondition) const
{
    // "store WHERE id = 3" becomes "SELECT count(*) FROM store WHERE id = 3"; a parenthesised
    // subquery also works as the argument.
    return scalar(u"SELECT count(*) FROM "_s + tableAndCondition).toInt();
}

QStringList TestShop::rows(const QString &sql) const
{
    QSqlQuery query(db());
    // Run without prepare, so the text takes no bound values.
    if (!query.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return {};
    }
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.value(i).isNull() ? u"NULL"_s : query.value(i).toString());
        result.append(values.join(u'|'));
    }
    return result;
}

void TestShop::close()
{
    core::db::closeShopDatabase(m_connection);
}

void TestShop::reopen()
{
    // Closing before opening lets the same connection name be reused when the file is opened
    // again.
    close();
    QSqlDatabase db = core::db::openShopDatabase(databaseFile(), m_connection);
    // Tests never survive a power cut; waiting for the disk on every insert would
    // only make them slow.
    QSqlQuery(db).exec(u"PRAGMA synchronous = OFF"_s);
}

void TestShop::writeFile(const QString &relativePath, const QByteArray &content) const
{
    const QString path = m_shopDir + u'/' + relativePath;
    // Creates the parent folder of the target, e.g. "Files" for "Files/store1.jpg".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE returns from this function on failure, so nothing is written and the test is
    // marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

bool TestShop::fileExists(const QString &relativePath) const
{
    return QFileInfo::exists(m_shopDir + u'/' + relativePath);
}

// Turns a new database into what version 5.3.2 left: the columns 5.4.0 added
// are not there, the ones it removed are, the settings rows are those of 5.3.2,
// and the supplier table, new in 5.4.0, does not exist yet.
void makeVersion532(const TestShop &shop)
{
    const QStringList added = {
        u"topic.select_name"_s,
        u"topic.select_place_type"_s,
        u"topic.select_dir_name"_s,
        u"topic.cache_how_goods"_s,
        u"filters.name"_s,
        u"info.descr"_s,
        u"store.provider_id"_s,
        u"store.prov_price"_s,
        u"store.pprice_curr_id"_s,
        u"archive_order.send_note"_s,
        u"archive_order.send_email"_s,
        u"archive_order.update_time"_s,
        u"archive_basket.prov_price"_s,
        u"archive_basket.provider_id"_s,
        u"archive_basket.tax"_s,
        u"archive_basket.inside_disc"_s,
        u"archive_client_field.tab_name"_s,
    };
    // "store.prov_price" splits into "store" and "prov_price" and gives ALTER TABLE "store" DROP
    // COLUMN "prov_price".
    for (const QString &column : added) {
        const QStringList parts = column.split(u'.');
        shop.exec(u"ALTER TABLE \"%1\" DROP COLUMN \"%2\""_s.arg(parts.at(0), parts.at(1)));
    }
    // After the drops, the columns the older layout had are added back, settings rows are edited,
    // and a section and an archived order are added that fill the re-added columns.
    shop.execAll({
        u"ALTER TABLE shop_values ADD COLUMN area INTEGER"_s,
        u"ALTER TABLE archive_order ADD COLUMN group_id INTEGER"_s,
        u"ALTER TABLE archive_order ADD COLUMN payment_mult REAL"_s,
        u"ALTER TABLE archive_basket ADD COLUMN disc_proc REAL"_s,
        u"ALTER TABLE archive_basket ADD COLUMN disc_suma REAL"_s,
        u"ALTER TABLE archive_client_field ADD COLUMN client_id INTEGER"_s,
        u"DROP TABLE provider"_s,
        u"DELETE FROM \"values\" WHERE key_name = 'provider_pos'"_s,
        u"DELETE FROM shop_values WHERE key_name IN ('main_disc_type', 'main_se_lock', 'main_ip_lock')"_s,
        u"INSERT INTO shop_values (key_name, key_value, area) VALUES ('main_real_store', 'True', 1)"_s,
        u"UPDATE shop_values SET key_value = '5.3.2' WHERE key_name = 'main_version'"_s,
        u"INSERT INTO topic (id, name) VALUES (100, 'Раздел')"_s,
        u"INSERT INTO archive_order (id, group_id, payment_mult) VALUES (1, 2, 1.5)"_s,
    });
}

// Everything a test can compare: the schema and every row of every table.
QStringList dump(const TestShop &shop)
{
    // Schema lines come first; each data row then starts with its table's name, so equal rows of
    // different tables stay distinct, and the internal tables named sqlite... are skipped.
    QStringList lines = shop.rows(u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s);
    for (
        const QString &table : shop.rows(
            u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"_s))
        lines += shop.rows(u"SELECT '"_s + table + u"', * FROM \""_s + table + u"\" ORDER BY rowid"_s);
    return lines;
}

QStringList columnsOf(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    // The table name is pasted into the text, so a name with a quote would break the query; a
    // missing table gives no rows and an empty list.
    query.exec(u"SELECT name FROM pragma_table_info('"_s + table + u"')"_s);
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

} // namespace maintenancetest

// gtest uses these to show texts in failed expectations, quoted, instead of raw object bytes.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << "{ ";
    // {"a", "b"} prints as { "a" "b" }.
    for (const QString &text : texts) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}
