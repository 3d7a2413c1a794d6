#pragma once

// What the parts of the shop generator share while they fill one shop: the
// connection, the random source (one sequence, so the shop follows from the
// seed), the goods made so far and the position counters. Internal to the
// generator; callers use bench/ShopGenerator.h.

#include "bench/Random.h"
#include "bench/ShopGenerator.h"
#include "bench/TableWriter.h"
#include "core/base/Money.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

#include <initializer_list>
#include <vector>

namespace bench {

inline constexpr int kBaseCurrency = 1; // the first default currency row

struct GeneratedGoods
{
    QString code;
    QString name;
    QString measure;
    core::Money price;
    core::Money providerPrice;
};

struct GeneratorContext
{
    GeneratorContext(const QSqlDatabase &database, const ShopScale &shopScale)
        : db(database), scale(shopScale), random(shopScale.seed)
    {
    }

    const QSqlDatabase &db;
    const ShopScale scale;
    Random random;
    GeneratedShop result;
    std::vector<GeneratedGoods> goods; // `store` ids from firstGoodsId on
    int firstGoodsId = 1;
    int topicStorePos = 0;
    int infoValuePos = 0;
    int paramValuePos = 0;

    // Fills one table through a TableWriter and notes its rows and time.
    template <typename Fill>
    void fill(const char *tableName, std::initializer_list<const char *> columns, Fill body)
    {
        QElapsedTimer clock;
        clock.start();
        TableWriter writer(db, shopTable(tableName), columns);
        body(writer);
        result.tables.push_back(
            {&writer.table(), writer.columnIndexes(), writer.rows(), double(clock.nsecsElapsed()) / 1e9});
    }

    // The highest `id` of the table, 0 when it is empty.
    int maxId(const char *tableName) const;

    static const core::db::TableDef &shopTable(const char *name);
};

// The i-th of `parts` nearly equal shares of `total`; the shares add up to it.
inline int share(qint64 total, qint64 parts, qint64 i)
{
    return int(total * (i + 1) / parts - total * i / parts);
}

// The name from a list of `listSize`, numbered from its second round on ("Цвет 2").
QString numbered(const char *name, int i, int listSize);

// The parts that follow the goods, each into its own tables.
void generateCharacteristics(GeneratorContext &c); // info, info_value, store_info
void generateParameters(GeneratorContext &c);      // param, param_value, store_param, store_add
void generateOrders(GeneratorContext &c); // client_field, archive_order, archive_basket, archive_client_field

} // namespace bench
