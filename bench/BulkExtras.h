#pragma once

#include <QSqlDatabase>

// What the bulk goods modification needs of a generated shop beyond the
// generator's own tables, added afterwards so that the shops of the other
// benchmarks stay exactly as they were: providers for the goods, and kits.
// (The generator already gives every parameter value a code.)
namespace bench {

struct BulkExtras
{
    int providers = 20;  // `provider` rows; goods take them in turn
    int kitEvery = 50;   // every 50th goods becomes a kit: 2 %
    int nestedEvery = 5; // every 5th kit also holds the kit before it
};

struct BulkExtrasMade
{
    qint64 kits = 0;
    qint64 components = 0;
};

// Adds the providers and turns goods into kits of the three goods before
// them (quantities 1, 2, 1); every nestedEvery-th kit also holds the previous
// kit, and the first two kits hold each other (one cycle). One transaction.
BulkExtrasMade addBulkExtras(const QSqlDatabase &db, const BulkExtras &extras = {});

} // namespace bench
