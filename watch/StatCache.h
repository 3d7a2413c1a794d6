#pragma once

// The statistics cache of the watched shop: 22 tables (a kind of statistics
// per period: day, week, month) in one SQLite file of the shop's
// "AgentTables" folder, apart from the shop database that Vendbase holds
// (exclusively) while it runs. Every shop selection drops and creates the
// tables empty; every statistics poll replaces the rows of the kinds it asked
// for; the reports read them.

#include "core/sql/TableDef.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <span>

namespace pugi {
class xml_node;
}

namespace watch {

// The 22 tables in the order they are created: visitors, visitors by domain,
// by keyword, top sections, top goods (each day, week, month), orders by
// domain, by keyword (week, month), site searches (day, week, month).
std::span<const core::db::TableDef> statTables();
// The table of that name, or nullptr.
const core::db::TableDef *statTable(QStringView name);

class StatCache
{
public:
    StatCache();
    ~StatCache();
    StatCache(const StatCache &) = delete;
    StatCache &operator=(const StatCache &) = delete;

    // The cache file inside a shop folder.
    static QString fileIn(const QString &shopDir);

    // Opens the cache of this shop (creating "AgentTables" and the file when
    // missing) and drops and creates all 22 tables empty, in one transaction:
    // a failure leaves the file as it was. Throws platform::Failure (the
    // folder or the file cannot be made, the database refuses).
    void recreate(const QString &shopDir);

    bool isOpen() const;
    QSqlDatabase database() const;

private:
    void close();

    QString m_connection;
};

// Replaces the rows of the cache table `tableName` with one row per child
// element of `element` (see core::LoadXmlRowsToTable for how attributes become
// values: dates "yyyy-MM-dd[ hh:mm:ss]", decimals with "." whatever the
// locale, attributes naming no column skipped, a text that cannot be converted
// leaves the column's default). Emptying and loading are one unit of work
// nested in the caller's transaction: a row that cannot be stored (a second
// row of one date in a visitor table) throws platform::Failure and leaves the
// table as it was. An unknown table name throws too.
void LoadXmlRowsToStatTable(QSqlDatabase &db, pugi::xml_node element, const QString &tableName);

} // namespace watch
