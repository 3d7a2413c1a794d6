/*
 * Test helpers for shop databases. A template database with every table and its default rows is
 * built once per process, then file-copied into each new shop folder. open() records connection
 * names so that TearDown closes them all. The free functions run SQL through one prepare-bind-exec
 * helper and record failures as non-fatal test failures with the statement and the driver's error.
 */
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace dbtest {
namespace {

QString templateFile()
{
    // The static is initialized once, on first use. The handle's block ends before the connection
    // is closed, so only the file path outlives the lambda.
    static const QString file = [] {
        const QString dir = testsupport::freshDir(u"template-shop"_s);
        QDir(dir).mkpath(u"Tables"_s);
        const QString path = core::db::shopDatabaseFile(dir);
        {
            QSqlDatabase db = core::db::openShopDatabase(path, u"dbtest-template"_s);
            core::db::createMissingTables(db);
        }
        core::db::closeShopDatabase(u"dbtest-template"_s);
        return path;
    }();
    return file;
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool &ok)
{
    QSqlQuery query(db);
    // ok turns false if prepare fails, and exec is then skipped by the short-circuit. Values bind
    // positionally in list order. The query is returned so callers can read rows or lastError.
    ok = query.prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    ok = ok && query.exec();
    return query;
}

} // namespace

void ShopDbTest::TearDown()
{
    for (const QString &name : std::as_const(m_connections))
        core::db::closeShopDatabase(name);
}

QString ShopDbTest::emptyShop()
{
    const QString dir = testsupport::freshDir(u"shop"_s);
    QDir(dir).mkpath(u"Tables"_s);
    return dir;
}

QString ShopDbTest::newShop()
{
    const QString dir = emptyShop();
    // EXPECT rather than ASSERT: a failed copy is recorded, and the folder is still returned. The
    // folder is fresh, so no existing file blocks the copy.
    EXPECT_TRUE(QFile::copy(templateFile(), core::db::shopDatabaseFile(dir)));
    return dir;
}

QSqlDatabase ShopDbTest::open(const QString &shopDir, const QString &connection)
{
    if (!m_connections.contains(connection))
        m_connections.append(connection);
    return core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), connection);
}

QVariantList column(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    bool ok = false;
    QSqlQuery query = run(db, sql, values, ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    QVariantList result;
    while (query.next())
        result.append(query.value(0));
    return result;
}

QStringList texts(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QStringList result;
    for (const QVariant &value : column(db, sql, values))
        result.append(value.toString());
    return result;
}

QList<qint64> integers(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QList<qint64> result;
    for (const QVariant &value : column(db, sql, values))
        result.append(value.toLongLong());
    return result;
}

std::string queryPlan(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    bool ok = false;
    QSqlQuery query = run(db, u"EXPLAIN QUERY PLAN "_s + sql, values, ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    QStringList steps;
    while (query.next())
        steps.append(query.value(3).toString());
    return steps.join(u"; "_s).toStdString();
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    const QVariantList all = column(db, sql, values);
    // Rows after the first are ignored, and an empty result gives an invalid QVariant.
    return all.isEmpty() ? QVariant() : all.first();
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    bool ok = false;
    QSqlQuery query = run(db, sql, values, ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return ok;
}

bool refuses(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    bool ok = false;
    // No expectation here, so the failure this helper wants is not recorded against the test.
    run(db, sql, values, ok);
    return !ok;
}

bool clearTables(const QSqlDatabase &db, const QStringList &tables)
{
    // Stops at the first table that cannot be emptied; tables already emptied stay empty.
    for (const QString &table : tables)
        if (!exec(db, u"DELETE FROM "_s + core::db::quoteIdentifier(table)))
            return false;
    return true;
}

int rowCount(const QSqlDatabase &db, const QString &table)
{
    return scalar(db, u"SELECT count(*) FROM "_s + core::db::quoteIdentifier(table)).toInt();
}

} // namespace dbtest
