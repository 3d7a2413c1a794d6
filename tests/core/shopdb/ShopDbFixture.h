#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <string>

#include <gtest/gtest.h>

namespace dbtest {

// A test on a real shop database file of its own. The empty schema with its
// default rows is built once per process and copied for every shop a test asks
// for, so each test starts from a new shop without paying for the creation.
class ShopDbTest : public ::testing::Test
{
protected:
    void TearDown() override;

    // A new shop folder whose "Tables/shop.db" is a copy of a freshly created
    // database (all tables, default rows only). Returns the shop folder.
    QString newShop();
    // A new shop folder with an empty "Tables" folder and no database yet.
    QString emptyShop();

    // Opens the shop's database under a connection name of this test; the
    // connection is closed again after the test.
    QSqlDatabase open(const QString &shopDir, const QString &connection = QStringLiteral("dbtest"));
    // newShop() opened.
    QSqlDatabase openNewShop() { return open(newShop()); }

private:
    QStringList m_connections;
};

// Runs a statement, failing the test on error; returns the first column of every row.
QVariantList column(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// column() as texts.
QStringList texts(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// column() as integers.
QList<qint64> integers(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// The single value of a one-row, one-column query (an invalid QVariant when there is no row).
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// The details of the statement's query plan, one step after another, joined by "; ".
std::string queryPlan(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Executes a statement; returns false (and the test records why) when it fails.
bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Executes a statement that is expected to fail; true when it failed.
bool refuses(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Empties the tables named; false (and the test records why) when one cannot be emptied.
bool clearTables(const QSqlDatabase &db, const QStringList &tables);
int rowCount(const QSqlDatabase &db, const QString &table);

} // namespace dbtest
