/*
 * Builds the desk's table definitions once, from the shop database's own, then opens the desk's
 * SQLite file and creates the tables that are missing. deskSchema copies each named shop table.
 * For the tables the storefront mirrors, it turns an autoincrement id into a plain optional
 * integer, and it drops every index that carries a collation. The edited column and index lists
 * live in the same static object as the definitions that use them. deskTables and findDeskTable
 * expose the result, openDeskDatabase creates tables from it, and the mirror takes its reload
 * order from mirroredTables.
 */
#include "clerk/DeskTables.h"

#include "clerk/DeskFiles.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QSqlQuery>

#include <deque>
#include <vector>

using namespace Qt::StringLiterals;
using core::db::ColumnDef;
using core::db::ColumnKind;
using core::db::TableDef;

namespace clerk {
namespace {

// The creation order of the desk's tables; deskSchema asserts that each name exists among the
// shop's tables.
constexpr const char *kDeskTableNames[] = {
    "shop_values",
    "category",
    "topic",
    "store",
    "topic_store",
    "currency",
    "param",
    "param_value",
    "store_add",
    "store_param",
    "condition",
    "payment",
    "delivery",
    "delivery_multiplex",
    "delivery_cost",
    "discount_order",
    "client_field",
    "client",
    "client_field_value",
    "client_field_set",
    "archive_basket",
    "archive_order",
    "archive_client_field",
    "draft_basket",
    "draft_order",
    "draft_client_field",
    "provider",
};

// The mirrored tables whose `id` the storefront gives.
constexpr const char *kPlainIdTables[] = {
    "category",      "topic",          "store",        "currency",         "param",
    "param_value",   "condition",      "payment",      "delivery",         "delivery_multiplex",
    "delivery_cost", "discount_order", "client_field", "client_field_set", "provider",
};

struct DeskSchema
{
    // Owned column lists of the tables whose ids change kind; the deque keeps
    // them in place while the definitions point at them.
    std::deque<std::vector<ColumnDef>> columns;
    // Likewise the index lists of the tables that lose the code indexes.
    std::deque<std::vector<core::db::IndexDef>> indexes;
    // The definitions, in kDeskTableNames order.
    std::vector<TableDef> tables;
};

const DeskSchema &deskSchema()
{
    // Built on the first call; a function-local static is initialised once, even when callers run
    // at the same time.
    static const DeskSchema schema = [] {
        DeskSchema made;
        for (const char *name : kDeskTableNames) {
            const TableDef *shop = core::db::findShopTable(QString::fromLatin1(name));
            Q_ASSERT(shop);
            TableDef desk = *shop;
            const bool plainId = std::find_if(std::begin(kPlainIdTables), std::end(kPlainIdTables),
                                              [&](const char *t) { return qstrcmp(t, name) == 0; }) !=
                                 std::end(kPlainIdTables);
            if (plainId) {
                // The copy is what gets edited, so the shop's own definition keeps its
                // autoincrement id.
                std::vector<ColumnDef> &columns =
                    made.columns.emplace_back(shop->columns.begin(), shop->columns.end());
                for (ColumnDef &column : columns) {
                    // Only an autoincrement id changes; it becomes an optional integer, so rows
                    // can be inserted with the ids the storefront sends.
                    if (column.name == QLatin1String("id") && column.kind == ColumnKind::AutoInc) {
                        column.kind = ColumnKind::Integer;
                        column.required = false;
                    }
                }
                desk.columns = columns;
            }
            // The indexes in the shop's collation serve the goods card's check
            // that a code is held by no other goods. The desk never saves a
            // goods, and on a catalogue reload each one would only cost its
            // comparisons on every row written.
            std::vector<core::db::IndexDef> &kept = made.indexes.emplace_back();
            for (const core::db::IndexDef &index : shop->indexes) {
                // Keeps only the indexes with no collation; a table with a plain key index and a
                // collated code index, for example, keeps just the key index.
                if (index.collation.isEmpty())
                    kept.push_back(index);
            }
            desk.indexes = kept;
            made.tables.push_back(desk);
        }
        return made;
    }();
    return schema;
}

} // namespace

std::span<const TableDef> deskTables()
{
    return deskSchema().tables;
}

const TableDef *findDeskTable(QStringView name)
{
    // A linear search over 27 entries; the comparison is exact, so case matters.
    for (const TableDef &table : deskTables()) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

const QStringList &mirroredTables()
{
    // The fifteen names of kPlainIdTables plus topic_store, store_add, store_param and
    // shop_values, 19 in all, in reload order.
    static const QStringList names{
        u"topic"_s,        u"topic_store"_s,        u"store"_s,         u"param"_s,
        u"param_value"_s,  u"store_add"_s,          u"provider"_s,      u"currency"_s,
        u"client_field"_s, u"client_field_set"_s,   u"store_param"_s,   u"condition"_s,
        u"delivery"_s,     u"delivery_multiplex"_s, u"delivery_cost"_s, u"discount_order"_s,
        u"payment"_s,      u"category"_s,           u"shop_values"_s,
    };
    return names;
}

core::OpenShop openDeskDatabase(const DeskFiles &files, const QString &connectionName)
{
    // The folder is made first because the database file lives in it.
    if (!platform::Paths::makePrivateDir(files.tablesFolder))
        throw platform::Failure(u"Не удалось создать папку \"%1\"."_s.arg(files.tablesFolder));
    core::OpenShop shop;
    shop.folder = files.folder;
    shop.name = u"Korvex Shop Trader"_s;
    shop.database = core::db::openShopDatabase(files.databaseFile, connectionName);
    try {
        core::db::createMissingTables(shop.database, deskTables(), false);
        shop.baseCurrencyName = baseCurrencyName(shop.database);
    } catch (...) {
        shop.database = QSqlDatabase();
        core::db::closeShopDatabase(connectionName);
        throw;
    }
    return shop;
}

QString baseCurrencyName(const QSqlDatabase &db)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT key_value FROM shop_values WHERE key_name = ?"_s,
                                       {u"main_base_curr"_s});
    // Only the first matching row counts; with no row, the name is empty.
    return query.next() ? query.value(0).toString() : QString();
}

void checkEveryTableOpens(const QSqlDatabase &db)
{
    for (const QString &name : core::db::existingTableNames(db))
        core::db::runSql(db,
                         u"SELECT 1 FROM \""_s + QString(name).replace(u'"', u"\"\""_s) + u"\" LIMIT 1"_s);
}

} // namespace clerk
