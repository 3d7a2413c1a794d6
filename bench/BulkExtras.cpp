/*
 * Adds providers and kits to a generated shop in one transaction. New provider rows go after the
 * highest existing id, and every goods points at one of them in turn. Every kitEvery-th goods
 * becomes a kit of the three goods before it, some kits also hold the previous kit, and the first
 * two kits hold each other. The counts it returns are read before the commit.
 */
#include "bench/BulkExtras.h"

#include "bench/BenchHelpers.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace bench {

BulkExtrasMade addBulkExtras(const QSqlDatabase &db, const BulkExtras &extras)
{
    using core::db::runSql;
    core::db::Transaction transaction(db);
    // New providers start after the highest existing id, or at 1 on an empty table; each one's pos
    // equals its id.
    const qint64 firstProvider = scalarOf(db, u"SELECT coalesce(max(id), 0) + 1 FROM provider"_s);
    QSqlQuery provider(db);
    provider.prepare(
        u"INSERT INTO provider (id, name, manager, email, phone, pos) VALUES (?, ?, '', '', '', ?)"_s);
    for (int p = 0; p < extras.providers; ++p) {
        provider.bindValue(0, firstProvider + p);
        provider.bindValue(1, u"Поставщик %1"_s.arg(p + 1));
        provider.bindValue(2, firstProvider + p);
        core::db::execPrepared(provider);
    }
    // Goods take providers round-robin by id: with 20 providers, goods 41 gets firstProvider + 1.
    runSql(db, u"UPDATE store SET provider_id = ? + id % ?"_s, {firstProvider, extras.providers});

    const qint64 firstGoods = scalarOf(db, u"SELECT min(id) FROM store"_s);
    // Kits sit at every kitEvery-th goods, so the three goods before each are plain goods.
    runSql(db, u"UPDATE store SET kind = 2 WHERE id - ? >= 3 AND (id - ?) % ? = 0"_s,
           {firstGoods, firstGoods, extras.kitEvery});
    // Each kit k gets k-1 (how 1), k-2 (how 2) and k-3 (how 1); pos k*4+back keeps a kit's three
    // rows apart and below the next kit's.
    runSql(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) "
               u"SELECT k.id, k.id - d.back, d.how, k.id * 4 + d.back FROM store k "
               u"CROSS JOIN (SELECT 1 AS back, 1 AS how UNION ALL SELECT 2, 2 UNION ALL SELECT 3, 1) d "
               u"WHERE k.kind = 2"_s);
    // With kitEvery 50 and nestedEvery 5 from goods 1, kit 251 also holds kit 201 at pos 251*4.
    // The IN test skips targets that are not kits, and OR IGNORE skips rows that break a unique
    // constraint.
    runSql(db,
           u"INSERT OR IGNORE INTO store_comp (base_store_id, inc_store_id, how, pos) "
           u"SELECT id, id - ?, 1, id * 4 FROM store WHERE kind = 2 AND (id - ?) % ? = 0 "
           u"AND id - ? IN (SELECT id FROM store WHERE kind = 2)"_s,
           {extras.kitEvery, firstGoods, extras.kitEvery * extras.nestedEvery, extras.kitEvery});
    QSqlQuery firstTwo = runSql(db, u"SELECT id FROM store WHERE kind = 2 ORDER BY id LIMIT 2"_s);
    QList<qint64> pair;
    while (firstTwo.next())
        pair.append(firstTwo.value(0).toLongLong());
    // The cycle needs two kits; with fewer, none is added.
    if (pair.size() == 2) {
        runSql(db,
               u"INSERT OR IGNORE INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES "
               u"(?, ?, 1, ? * 4), (?, ?, 1, ? * 4)"_s,
               {pair[0], pair[1], pair[0], pair[1], pair[0], pair[1]});
    }
    BulkExtrasMade made;
    made.kits = scalarOf(db, u"SELECT count(*) FROM store WHERE kind = 2"_s);
    // Counts every row of store_comp, including any that existed before.
    made.components = scalarOf(db, u"SELECT count(*) FROM store_comp"_s);
    transaction.commit();
    return made;
}

} // namespace bench
