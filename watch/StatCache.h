#pragma once

// The statistics cache of the watched shop: 22 tables (a kind of statistics
// per period: day, week, month) in one SQLite file of the shop's
// "AgentTables" folder, apart from the shop database that Vendbase holds
// (exclusively) while it runs. Every shop selection drops and creates the
// tables empty; every statistics poll replaces the rows of the kinds it asked
// for; the reports read them.

#include "core/sql/TableDef.h"
#include "platform/Failure.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <functional>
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

// The cache refused a statement (a full disk, a second row of one date): its
// message names the cache, not the shop's database, which is not involved.
class StatCacheFailure : public platform::Failure
{
public:
    using platform::Failure::Failure;
};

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
    // missing, both the owner's alone) and drops and creates all 22 tables
    // empty, in one transaction: a failure leaves the file as it was. Throws
    // platform::Failure (the folder or the file cannot be made), or
    // StatCacheFailure (the database refuses).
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
// row of one date in a visitor table) throws StatCacheFailure and leaves the
// table as it was. An unknown table name throws platform::Failure.
void LoadXmlRowsToStatTable(QSqlDatabase &db, pugi::xml_node element, const QString &tableName);

// Runs statements on the cache: a refused one throws StatCacheFailure with
// the database's own text.
void inStatCache(const std::function<void()> &work);

} // namespace watch
