#pragma once

#include "core/shopdb/ShopTables.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <vector>

// A generator of large synthetic shops for the benchmarks (and for tests that need
// a bigger shop than a fixture). The shop is consistent, as the program leaves it:
// a real section tree (`tindex`, `tlevel`, `absindex` in pre-order), every goods
// item in at least one section, characteristic and parameter values hanging from
// items (never folders), every archived order with basket lines and customer
// field values, unique positions from the counters. So the data check finds no
// orphans in it, and a benchmark can seed exactly the orphans it wants.
namespace bench {

struct ShopScale
{
    int sections = 5000;                // `topic` rows below the catalogue
    int goods = 100000;                 // `store`
    int characteristicValues = 1000000; // `store_info`
    int parameterValues = 200000;       // `store_add` (with their `store_param`)
    int orders = 20000;                 // `archive_order`
    int basketLines = 100000;           // `archive_basket`, at least one per order
    std::uint64_t seed = 0x5eed0540;    // the same seed gives the same shop

    // Every count times the factor, each at least 1 (basket lines at least one
    // per order): scaled(0.01) is a shop of 1,000 goods for tests.
    static ShopScale scaled(double factor);
};

// What one table received.
struct TableFill
{
    const core::db::TableDef *table = nullptr;
    std::vector<int> columns; // indexes into the definition of the columns written
    qint64 rows = 0;
    double seconds = 0;
};

struct GeneratedShop
{
    std::vector<TableFill> tables; // in the order they were filled
    double seconds = 0;            // the whole generation, the commit included
    qint64 rows() const;
};

// Fills a new shop database: its tables made by core::db::createMissingTables and
// holding only their default rows. The generated sections go below the first
// top-level section (the catalogue); the default rows after it move down in
// `absindex`. The counters `topic_store_pos`, `info_value_pos` and
// `param_value_pos` end at the last position given, and "cron_archiv_order" is
// set so that the start-up keeps the whole order archive (its dates lie in
// 2018-2024). Everything is written in one transaction through prepared INSERTs
// built from the table definitions. Throws platform::Failure on a database error
// (nothing is then left of the generated rows).
GeneratedShop generateShop(const QSqlDatabase &db, const ShopScale &scale = {});

// Creates the shop's database file core::db::shopDatabaseFile(shopDir) (the
// "Tables" folder is made when missing), its tables and default rows, fills it
// and closes it again. Throws platform::Failure when the file exists already.
GeneratedShop createGeneratedShop(const QString &shopDir, const ShopScale &scale = {});

} // namespace bench
