/*
 * Describes the statistics cache tables and keeps the SQLite connection that holds them. A macro
 * builds, for each kind of statistics, day, week and month column arrays whose first column is the
 * period date; kStatTables lists the 22 tables, and statTables and statTable expose them.
 * StatCache owns one named connection, unique to each object; recreate closes any earlier
 * connection, makes the folder and file private, opens the file and rebuilds every table in a
 * single transaction. inStatCache turns SqlFailure into StatCacheFailure, and
 * LoadXmlRowsToStatTable relies on it to empty one table and refill it from XML.
 */
#include "watch/StatCache.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RecordXml.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlFailure.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

using core::db::ColumnDef;
using core::db::TableDef;
using K = core::db::ColumnKind;
using L = QLatin1String;

// The period column comes first: "isday", "isweek" or "ismonth".
#define VB_STAT_TABLE_COLUMNS(prefix, ...)                                                                             \
    constexpr ColumnDef prefix##_day[] = {{L("isday"), K::Date}, __VA_ARGS__};                                         \
    constexpr ColumnDef prefix##_week[] = {{L("isweek"), K::Date}, __VA_ARGS__};                                       \
    constexpr ColumnDef prefix##_month[] = {{L("ismonth"), K::Date}, __VA_ARGS__};

// Each line expands to three arrays: for example k_visitor_day holds isday, viewer and visitor,
// and k_visitor_week holds isweek followed by the same two columns.
VB_STAT_TABLE_COLUMNS(k_visitor, {L("viewer"), K::Integer}, {L("visitor"), K::Integer})
VB_STAT_TABLE_COLUMNS(k_visitor_domen, {L("domen"), K::Text, 255}, {L("how"), K::Integer})
VB_STAT_TABLE_COLUMNS(k_visitor_keyword, {L("domen"), K::Text, 255}, {L("keyword"), K::Text, 255},
                      {L("how"), K::Integer})
VB_STAT_TABLE_COLUMNS(k_top_topic, {L("id"), K::Integer}, {L("name"), K::Text, 255}, {L("how"), K::Integer})
VB_STAT_TABLE_COLUMNS(k_top_store, {L("id"), K::Integer}, {L("name"), K::Text, 255}, {L("how"), K::Integer})
VB_STAT_TABLE_COLUMNS(k_shop_search, {L("one_word"), K::Text, 100}, {L("phrase"), K::Text, 255},
                      {L("how"), K::Integer})
VB_STAT_TABLE_COLUMNS(k_order_domen, {L("domen"), K::Text, 255}, {L("how"), K::Integer}, {L("suma"), K::Decimal2})
VB_STAT_TABLE_COLUMNS(k_order_keyword, {L("domen"), K::Text, 255}, {L("keyword"), K::Text, 255},
                      {L("how"), K::Integer}, {L("suma"), K::Decimal2})

#undef VB_STAT_TABLE_COLUMNS

// Only the visitor tables have a key: one row per day, week or month.
constexpr L k_day_key[] = {L("isday")};
// Each key array names only the period column, so a visitor table allows one row per date; the
// other tables get an empty key and allow repeated dates.
constexpr L k_week_key[] = {L("isweek")};
constexpr L k_month_key[] = {L("ismonth")};

// Creation follows this order, and statTables() returns it unchanged.
const TableDef kStatTables[] = {
    {L("ss_visitor_day"), k_visitor_day, k_day_key, {}},
    {L("ss_visitor_week"), k_visitor_week, k_week_key, {}},
    {L("ss_visitor_month"), k_visitor_month, k_month_key, {}},
    {L("ss_visitor_domen_day"), k_visitor_domen_day, {}, {}},
    {L("ss_visitor_domen_week"), k_visitor_domen_week, {}, {}},
    {L("ss_visitor_domen_month"), k_visitor_domen_month, {}, {}},
    {L("ss_visitor_keyword_day"), k_visitor_keyword_day, {}, {}},
    {L("ss_visitor_keyword_week"), k_visitor_keyword_week, {}, {}},
    {L("ss_visitor_keyword_month"), k_visitor_keyword_month, {}, {}},
    {L("ss_top_topic_day"), k_top_topic_day, {}, {}},
    {L("ss_top_topic_week"), k_top_topic_week, {}, {}},
    {L("ss_top_topic_month"), k_top_topic_month, {}, {}},
    {L("ss_top_store_day"), k_top_store_day, {}, {}},
    {L("ss_top_store_week"), k_top_store_week, {}, {}},
    {L("ss_top_store_month"), k_top_store_month, {}, {}},
    {L("ss_order_domen_week"), k_order_domen_week, {}, {}},
    {L("ss_order_domen_month"), k_order_domen_month, {}, {}},
    {L("ss_order_keyword_week"), k_order_keyword_week, {}, {}},
    {L("ss_order_keyword_month"), k_order_keyword_month, {}, {}},
    {L("ss_shop_search_day"), k_shop_search_day, {}, {}},
    {L("ss_shop_search_week"), k_shop_search_week, {}, {}},
    {L("ss_shop_search_month"), k_shop_search_month, {}, {}},
};

// Day tables of the order kinds are not made: the storefront counts orders by week and month only.
static_assert(std::size(kStatTables) == 22);

// The folder is the program's own (not one the user chose): what others may
// do there is taken away.
bool keepOwnerOnly(const QString &folder)
{
    // Every read, write and execute bit of the group and of others; the owner bits are outside
    // this mask.
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(folder);
    // When no such bit is set, nothing is written; otherwise only these bits are cleared, so a
    // folder at 0755 becomes 0700. The result is false only when setPermissions fails.
    return !(now & kOthers) || QFile::setPermissions(folder, now & ~kOthers);
}

} // namespace

std::span<const TableDef> statTables()
{
    return kStatTables;
}

const TableDef *statTable(QStringView name)
{
    // A linear search with an exact name match over the 22 entries; an unknown name yields
    // nullptr.
    for (const TableDef &def : kStatTables) {
        if (def.name == name)
            return &def;
    }
    return nullptr;
}

// The name carries this object's address in hex, so two StatCache objects alive at the same time
// never share a connection.
StatCache::StatCache() : m_connection(u"stat-cache-"_s + QString::number(reinterpret_cast<quintptr>(this), 16)) {}

StatCache::~StatCache()
{
    // close() removes the connection, so a destroyed cache leaves no named connection behind.
    close();
}

QString StatCache::fileIn(const QString &shopDir)
{
    return QDir(shopDir).filePath(u"AgentTables/AgentStat.db"_s);
}

bool StatCache::isOpen() const
{
    // contains() is checked first so that no handle is taken under a name that was never added.
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

QSqlDatabase StatCache::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

void StatCache::close()
{
    // Calling close() again, or before recreate, finds no connection and does nothing.
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void StatCache::recreate(const QString &shopDir)
{
    close();
    const QString file = fileIn(shopDir);
    // The absolute folder of the file, that is the shop's AgentTables folder.
    const QString folder = QFileInfo(file).absolutePath();
    // The cache holds what the shop's visitors searched for and where they
    // came from: the owner's alone, like the shop's own tables, also when an
    // earlier run left the folder or the file open to others.
    if (!platform::Paths::makePrivateDir(folder) || !keepOwnerOnly(folder))
        throw platform::Failure(u"Не удается создать папку "_s + QDir::toNativeSeparators(folder));
    // Runs before the connection below opens the file.
    core::db::makeDatabaseFilePrivate(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
        db.setDatabaseName(file);
        if (!db.open()) {
            // The error text is read first, because close() below discards the connection that
            // holds it.
            const QString reason = db.lastError().text();
            // Dropping this handle lets close() remove the connection without a live handle.
            db = QSqlDatabase();
            close();
            throw platform::Failure(u"Не удается открыть кэш статистики "_s + QDir::toNativeSeparators(file) + u": "_s
                                    + reason);
        }
    }
    QSqlDatabase db = database();
    // The commit is reached only when every DROP and CREATE has run; a refused statement throws
    // before it and becomes StatCacheFailure.
    inStatCache([&] {
        core::db::Transaction transaction(db);
        for (const TableDef &def : kStatTables) {
            core::db::runSql(db, u"DROP TABLE IF EXISTS "_s + core::db::quoteIdentifier(def.name));
            for (const QString &statement : core::db::createTableStatements(def))
                core::db::runSql(db, statement);
        }
        transaction.commit();
    });
}

void inStatCache(const std::function<void()> &work)
{
    try {
        work();
    } catch (const core::db::SqlFailure &failure) {
        // Only SqlFailure is turned into StatCacheFailure; any other exception passes through
        // unchanged.
        throw StatCacheFailure(u"Ошибка кэша статистики: "_s + failure.databaseText());
    }
}

void LoadXmlRowsToStatTable(QSqlDatabase &db, pugi::xml_node element, const QString &tableName)
{
    const TableDef *def = statTable(tableName);
    // The name is checked before any statement runs, so an unknown table throws without touching
    // the database.
    if (!def)
        throw platform::Failure(u"Нет таблицы статистики "_s + tableName);
    inStatCache([&] {
        core::db::Transaction transaction(db);
        // The delete and the load share one transaction, so old rows are gone only if every new
        // row is stored.
        core::db::runSql(db, u"DELETE FROM "_s + core::db::quoteIdentifier(def->name));
        core::LoadXmlRowsToTable(element, db, *def);
        transaction.commit();
    });
}

} // namespace watch
