#pragma once

// The order desk's local tables: 27 of the shop's tables, made from the shop
// database's definitions, in one SQLite file of the desk's "Tables" folder.
// Fifteen of the nineteen tables that mirror the storefront keep the ids the
// storefront sends: their `id` is a plain integer here, where the shop's is an
// autoincrement; the drafts keep theirs. Tables are created when missing and
// never altered: a table of another shape is used as it stands.

#include "core/shopdb/OpenShop.h"
#include "core/sql/TableDef.h"

#include <QStringList>

#include <span>

namespace clerk {

struct DeskFiles;

// The 27 tables in their creation order.
std::span<const core::db::TableDef> deskTables();
// The desk's definition of one of them (exact, lower-case name), or nullptr.
const core::db::TableDef *findDeskTable(QStringView name);

// The 19 mirrored tables in the order the mirror reloads them, `shop_values` last.
const QStringList &mirroredTables();

// Opens the desk's database exclusively under the connection name, creating
// the folder and the missing tables (all empty), and gives the handle the
// windows take: the connection, the desk's folder (its "FR", "FormDesign.ini"
// and view files) and the base currency name. A second desk on the same
// database is refused with "База данных магазина уже открыта другой
// программой.". Throws platform::Failure.
core::OpenShop openDeskDatabase(const DeskFiles &files, const QString &connectionName);

// `key_value` of the local `shop_values` row "main_base_curr", empty when none.
QString baseCurrencyName(const QSqlDatabase &db);

// Reads one row of every table in the database, so that a table that no
// longer opens shows up now rather than in the middle of later work. Throws
// platform::Failure on the first table that cannot be read.
void checkEveryTableOpens(const QSqlDatabase &db);

} // namespace clerk
