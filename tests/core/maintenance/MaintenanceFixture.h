#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <ostream>

// A shop folder ("Tables", "Files") with a database freshly created from the
// table definitions, open for one test. The empty database is created once per
// test process and copied, so each test starts from the same file quickly.
namespace maintenancetest {

class TestShop
{
public:
    explicit TestShop(const QString &hint = QStringLiteral("shop"));
    ~TestShop();
    TestShop(const TestShop &) = delete;
    TestShop &operator=(const TestShop &) = delete;

    QSqlDatabase db() const;
    const QString &shopDir() const { return m_shopDir; }
    QString filesDir() const { return m_shopDir + QStringLiteral("/Files"); }
    QString databaseFile() const;

    // Runs one statement; fails the test (ADD_FAILURE) and returns false on error.
    bool exec(const QString &sql, const QVariantList &values = {}) const;
    // Runs statements in order.
    void execAll(const QStringList &statements) const;
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    int count(const QString &tableAndCondition) const; // "store WHERE id = 3"
    // Every row of the query, columns joined by "|", in the query's order.
    QStringList rows(const QString &sql) const;

    // Closes the connection (the file can then be copied or read by another
    // program) and opens it again.
    void close();
    void reopen();

    // Writes a file below the shop folder ("Files/store1.jpg"), creating folders.
    void writeFile(const QString &relativePath, const QByteArray &content = QByteArrayLiteral("x")) const;
    bool fileExists(const QString &relativePath) const;

private:
    QString m_shopDir;
    QString m_connection;
};

// Turns a database created from the current definition into what version 5.3.2
// left: the columns 5.4.0 added are not there, the ones it removed are, the
// settings rows are those of 5.3.2, and the supplier table does not exist yet.
void makeVersion532(const TestShop &shop);

// Everything a test can compare: the schema and every row of every table.
QStringList dump(const TestShop &shop);

// The names of the columns of a table, in order.
QStringList columnsOf(const QSqlDatabase &db, const QString &table);

} // namespace maintenancetest

// Readable texts in the failure output of these tests.
void PrintTo(const QString &text, std::ostream *out);
void PrintTo(const QStringList &texts, std::ostream *out);
