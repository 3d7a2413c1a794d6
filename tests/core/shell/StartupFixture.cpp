/*
 * Gives the start-up tests short-lived access to a shop's database. Each helper opens the file
 * under its own named connection, does one piece of work and closes it again, so the code under
 * test can open the same file afterwards. makeShop, execOnShop and queryShop are all built on
 * withShopDatabase.
 */
#include "tests/core/shell/StartupFixture.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace startuptest {

void withShopDatabase(const QString &shopDir, const std::function<void(QSqlDatabase &)> &work)
{
    const QString connection = u"startup-fixture"_s;
    QDir().mkpath(shopDir + u"/Tables"_s);
    {
        // The Tables folder made just above must exist before the database file inside it can be
        // opened. The inner scope drops this handle before the connection is closed by name.
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), connection);
        work(db);
    }
    core::db::closeShopDatabase(connection);
}

QString makeShop(const QString &hint)
{
    const QString dir = testsupport::freshDir(hint);
    withShopDatabase(dir, [](QSqlDatabase &db) { core::db::createMissingTables(db); });
    return dir;
}

void execOnShop(const QString &shopDir, const QString &sql, const QVariantList &values)
{
    withShopDatabase(shopDir, [&](QSqlDatabase &db) { core::db::runSql(db, sql, values).finish(); });
}

QVariant queryShop(const QString &shopDir, const QString &sql, const QVariantList &values)
{
    QVariant result;
    withShopDatabase(shopDir, [&](QSqlDatabase &db) {
        QSqlQuery q = core::db::runSql(db, sql, values);
        // result stays an invalid QVariant when the query returns no row.
        if (q.next())
            result = q.value(0);
    });
    return result;
}

void waitUntilClosed(QDialog *dialog)
{
    // Polls for up to 20 seconds for the dialog to hide; a timeout fails the test and names the
    // window.
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 20000))
        << qPrintable(dialog->windowTitle()) << " stayed open";
}

} // namespace startuptest
