/*
 * Gives each content test a new shop database whose site content tables and info table are
 * emptied, plus a Files folder inside the shop folder. SetUp must run before any helper, since
 * every helper reads shopDir or db. The helpers write list files, build the shop handle from the
 * two fields, and read query results as integers, texts or one value.
 */
#pragma once

// A shop whose site content tables are empty, with the content's list files
// written as each test needs them.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/TestEnvironment.h"

#include "core/shopdb/OpenShop.h"

#include <QDir>
#include <QVariant>

namespace contenttest {

class ContentDbTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        shopDir = newShop();
        db = open(shopDir);
        for (const char *table :
             {"text_block", "filters", "news", "news_content", "voting", "vote_list", "messenger", "info"})
            ASSERT_TRUE(dbtest::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        QDir(shopDir).mkpath(QStringLiteral("Files"));
    }
    void TearDown() override
    {
        // Drops this fixture's handle to the connection before the base teardown runs.
        db = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }

    // Writes into the shop folder itself, not into Files, which is where PlaceList::read(shopDir,
    // name) looks; filePath below points into Files instead.
    void writeList(const QString &name, const QByteArray &text)
    {
        testsupport::writeFile(QDir(shopDir).filePath(name), text);
    }
    QString filePath(const QString &name) const { return QDir(shopDir).filePath(QStringLiteral("Files/") + name); }
    core::OpenShop shop() const { return {.folder = shopDir, .database = db}; }

    QList<qint64> integers(const QString &sql, const QVariantList &values = {})
    {
        QList<qint64> result;
        for (const QVariant &v : dbtest::column(db, sql, values))
            result.append(v.toLongLong());
        return result;
    }
    QStringList texts(const QString &sql, const QVariantList &values = {})
    {
        QStringList result;
        for (const QVariant &v : dbtest::column(db, sql, values))
            result.append(v.toString());
        return result;
    }
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        return dbtest::scalar(db, sql, values);
    }

    QString shopDir;
    QSqlDatabase db;
};

} // namespace contenttest
