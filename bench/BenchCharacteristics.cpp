// The characteristics benchmark: the value operations of the characteristics
// manager and the bulk assignment on the large shop, seeded with a
// characteristic of 20,000 values (a third of them upper-case variants of
// others) held by every goods, and a second characteristic holding exact
// namesakes of 1,000 of them. Each operation runs through the catalogue's
// logic on one copy of the shop and as a hand-written SQL script through the
// SQLite C API, in the same process, on another copy, in the same order, so both copies must agree after
// every step.
//
//   bench_characteristics [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop
//             (100,000 goods, 1,000,000 characteristic values, ...); default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "catalog/characteristics/BulkAssignment.h"
#include "catalog/characteristics/InfoValues.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::copyShop;
using bench::msSince;
using bench::runScript;
using bench::scalarOf;

// Seeds a copy of a shop with one large characteristic, then times each characteristic operation
// twice: once through the catalogue functions on the "ours" copy, and once as an SQL script on the
// "raw" copy. seed writes the data and returns the new ids in Seeded. Both the step lambdas and
// the script builders read those ids; the builders splice them into SQL text. run seeds "ours",
// copies the result to "raw", and after every step compares a fingerprint of both databases. The
// exit code reflects only whether every fingerprint matched; the time ratios are printed but never
// decide it.
constexpr int kValues = 20000;
// Integer division gives 6,666 upper-case variants, so 13,334 values are base spellings.
constexpr int kVariants = kValues / 3;
constexpr int kCut = 1000;

// Ids that seed creates and both sides of every step reuse.
struct Seeded
{
    qint64 big = 0;      // the characteristic of 20,000 values
    qint64 target = 0;   // the one with the namesakes of the cut values
    QList<qint64> cut;   // the 1,000 values cut from `big`
    qint64 assigned = 0; // the value given to the whole shop
    // Number of store rows walked while seeding, used as the row count of the assign and reset
    // steps.
    qint64 goods = 0;
};

// Latin names, so plain SQLite's own upper() (ASCII only) groups the
// variants as the program's Unicode one does; every tenth a number.
Seeded seed(const QSqlDatabase &db)
{
    Seeded s;
    core::db::Transaction transaction(db);
    // New ids and absindex start after the current maximum, so seeding works on any shop; on an
    // empty info table absindex starts at 0.
    const qint64 firstInfo = scalarOf(db, u"SELECT coalesce(max(id), 0) + 1 FROM info"_s);
    const qint64 absindex = scalarOf(db, u"SELECT coalesce(max(absindex), -1) + 1 FROM info"_s);
    s.big = firstInfo;
    s.target = firstInfo + 1;
    core::db::runSql(db,
                     u"INSERT INTO info (id, tindex, tlevel, absindex, name, isfolder) VALUES "
                     u"(?, 0, 0, ?, 'Bench values', 0), (?, 0, 0, ?, 'Bench target', 0)"_s,
                     {s.big, absindex, s.target, absindex + 1});

    QStringList names;
    QList<int> partner; // index of the other spelling, -1 when none
    QList<int> plain;   // bases that are words without a variant
    const int bases = kValues - kVariants;
    for (int k = 0; k < bases; ++k) {
        // Every tenth base is a number such as "3.5" for k = 30, and the rest are words such as
        // "Colour 31".
        names.append(k % 10 == 0 ? u"%1.5"_s.arg(k / 10) : u"Colour %1"_s.arg(k));
        partner.append(-1);
    }
    // Variants are made from the lowest word bases, skipping numbers since they have no case. Base
    // 1 gets "COLOUR 1" at index 13,334, and the loop stops at 20,000 names, near base 7,406.
    for (int k = 0; names.size() < kValues; ++k) {
        if (k % 10 == 0)
            continue;
        partner[k] = int(names.size());
        partner.append(k);
        names.append(names.at(k).toUpper());
    }
    // Word bases above the variant range are left without a partner: 13,334 − 1,334 numbers −
    // 6,666 partnered = 5,334.
    for (int k = 0; k < bases; ++k) {
        if (k % 10 != 0 && partner.at(k) < 0)
            plain.append(k);
    }
    // A fixed seed gives the same shuffled positions on every run. Positions are a permutation of
    // 1..20,000, so id order and pos order differ and sorting has real work to do.
    std::mt19937 random(0x5eed);
    std::vector<int> pos(kValues);
    std::iota(pos.begin(), pos.end(), 1);
    std::shuffle(pos.begin(), pos.end(), random);
    const qint64 posBase = scalarOf(db, u"SELECT coalesce(max(pos), 0) FROM info_value"_s);
    const qint64 firstValue = scalarOf(db, u"SELECT coalesce(max(id), 0) + 1 FROM info_value"_s);
    QSqlQuery value(db);
    value.prepare(u"INSERT INTO info_value (info_id, id, name, pos) VALUES (?, ?, ?, ?)"_s);
    for (int i = 0; i < kValues; ++i) {
        value.bindValue(0, s.big);
        value.bindValue(1, firstValue + i);
        value.bindValue(2, names.at(i));
        value.bindValue(3, posBase + pos[size_t(i)]);
        core::db::execPrepared(value);
    }
    // The stride is 5,334 / 1,000 = 5, so the cut values are plain bases 0, 5, …, 4,995 of that
    // list, spread across the names.
    for (int i = 0; i < kCut; ++i) {
        const int k = plain.at(i * (plain.size() / kCut));
        s.cut.append(firstValue + k);
        // Each namesake in the target has exactly the cut value's name and a position after all of
        // the big characteristic's positions.
        value.bindValue(0, s.target);
        value.bindValue(1, firstValue + kValues + i);
        value.bindValue(2, names.at(k));
        value.bindValue(3, posBase + kValues + 1 + i);
        core::db::execPrepared(value);
    }
    // Records the highest position now taken, posBase + 21,000, under the info_value_pos key.
    core::db::runSql(db, u"UPDATE \"values\" SET key_value = ? WHERE key_name = 'info_value_pos'"_s,
                     {posBase + kValues + kCut});
    // The assigned value is index 1, "Colour 1", which has an upper-case partner.
    s.assigned = firstValue + 1;

    // Every goods holds one value; every 50th also the other spelling of it,
    // every 7th holding a value to be cut also its namesake in the target.
    QSqlQuery holds(db);
    holds.prepare(u"INSERT OR IGNORE INTO store_info (store_id, info_id, value_id) VALUES (?, ?, ?)"_s);
    const auto add = [&](qint64 goods, qint64 info, qint64 valueId) {
        holds.bindValue(0, goods);
        holds.bindValue(1, info);
        holds.bindValue(2, valueId);
        core::db::execPrepared(holds);
    };
    QSqlQuery goods = core::db::runSql(db, u"SELECT id FROM store ORDER BY id"_s);
    QHash<qint64, int> cutIndex;
    for (int i = 0; i < s.cut.size(); ++i)
        cutIndex.insert(s.cut.at(i), i);
    for (qint64 n = 0; goods.next(); ++n) {
        const qint64 id = goods.value(0).toLongLong();
        // 7919 shares no factor with 20,000, so goods 0..19,999 each get a distinct value, spread
        // out: n = 1 → 7919, n = 2 → 15,838, n = 3 → 3,757.
        const int i = int((n * 7919) % kValues);
        add(id, s.big, firstValue + i);
        // Goods that hold both spellings make the merge drop a row instead of rewriting it.
        if (n % 50 == 0 && partner.at(i) >= 0)
            add(id, s.big, firstValue + partner.at(i));
        // Goods that already hold the namesake make the paste drop the cut row rather than move
        // it.
        if (n % 7 == 0 && cutIndex.contains(firstValue + i))
            add(id, s.target, firstValue + kValues + cutIndex.value(firstValue + i));
        ++s.goods;
    }
    transaction.commit();
    return s;
}

// What both copies must agree on.
QString fingerprint(const QSqlDatabase &db)
{
    // Row counts plus weighted sums over ids and positions, so moved rows and reordered values
    // show up, not just changes in count.
    return QString::number(scalarOf(db, u"SELECT count(*) FROM store_info"_s)) + u'/' +
           QString::number(
               scalarOf(db, u"SELECT total(store_id * 7 + info_id * 13 + value_id * 31) FROM store_info"_s),
               'f', 0) +
           u'/' + QString::number(scalarOf(db, u"SELECT count(*) FROM info_value"_s)) + u'/' +
           QString::number(scalarOf(db, u"SELECT total(id * pos + info_id) FROM info_value"_s), 'f', 0);
}

// Comma-separated ids for an SQL IN list.
QString idList(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out.append(QString::number(id));
    return out.join(u',');
}

// The hand-written scripts, as a DBA would type them for SQLite.
QString pasteScript(const Seeded &s)
{
    // Maps each cut id to the lowest-pos target value with the same name. It deletes rows whose
    // goods already hold that namesake before moving the rest; otherwise the UPDATE would create
    // the same goods/value pair twice. The cut values are deleted last.
    return u"CREATE TEMP TABLE m AS SELECT v.id AS old_id, (SELECT t.id FROM info_value t WHERE t.info_id = "
           u"%1 "
           u"AND t.name = v.name ORDER BY t.pos LIMIT 1) AS new_id FROM info_value v WHERE v.id IN (%2);\n"
           u"DELETE FROM store_info WHERE rowid IN (SELECT s.rowid FROM store_info s JOIN m ON s.value_id = "
           u"m.old_id "
           u"WHERE EXISTS (SELECT 1 FROM store_info k WHERE k.store_id = s.store_id AND k.info_id = %1 "
           u"AND k.value_id = m.new_id));\n"
           u"UPDATE store_info SET info_id = %1, value_id = m.new_id FROM m WHERE store_info.value_id = "
           u"m.old_id;\n"
           u"DELETE FROM info_value WHERE id IN (SELECT old_id FROM m);\n"_s.arg(s.target)
               .arg(idList(s.cut));
}

QString mergeScript(const Seeded &s)
{
    // Within the big characteristic, each upper(name) group keeps its lowest-pos value; only the
    // other members go into m, expected to number 6,666.
    return u"CREATE TEMP TABLE m AS SELECT * FROM (SELECT id AS old_id, first_value(id) OVER (PARTITION BY "
           u"upper(name) ORDER BY pos) AS new_id FROM info_value WHERE info_id = %1) WHERE old_id <> "
           u"new_id;\n"
           u"DELETE FROM store_info WHERE rowid IN (SELECT s.rowid FROM store_info s JOIN m ON s.value_id = "
           u"m.old_id "
           u"WHERE EXISTS (SELECT 1 FROM store_info k WHERE k.store_id = s.store_id AND k.info_id = "
           u"s.info_id "
           u"AND k.value_id = m.new_id));\n"
           u"UPDATE store_info SET value_id = m.new_id FROM m WHERE store_info.value_id = m.old_id;\n"
           u"DELETE FROM info_value WHERE id IN (SELECT old_id FROM m);\n"_s.arg(s.big);
}

QString sortScript(const Seeded &s, bool descending)
{
    const QString dir = descending ? u" DESC"_s : QString();
    // A name starting with a digit and containing only digits and dots counts as a number: "3.5"
    // does, "Colour 3" does not.
    const QString isNumber = u"(name GLOB '[0-9]*' AND name NOT GLOB '*[^0-9.]*')"_s;
    // Numbers sort before words, by numeric value, then words case-insensitively, with pos
    // breaking ties; DESC reverses the value and name keys only. Table n holds the ids in target
    // order and o the existing positions in ascending order. Joining them on the row counter k
    // gives the k-th id the k-th smallest existing pos, so the same set of positions is reused and
    // only rows whose pos changes are written.
    return u"CREATE TEMP TABLE n (k INTEGER PRIMARY KEY, id INTEGER);\n"
           u"CREATE TEMP TABLE o (k INTEGER PRIMARY KEY, pos INTEGER);\n"
           u"INSERT INTO n (id) SELECT id FROM info_value WHERE info_id = %1 ORDER BY CASE WHEN %3 THEN 0 "
           u"ELSE 1 "
           u"END, CASE WHEN %3 THEN CAST(name AS REAL) END%2, name COLLATE NOCASE%2, pos;\n"
           u"INSERT INTO o (pos) SELECT pos FROM info_value WHERE info_id = %1 ORDER BY pos;\n"
           u"UPDATE info_value SET pos = o.pos FROM n JOIN o USING (k) WHERE n.id = info_value.id "
           u"AND info_value.pos <> o.pos;\n"_s.arg(s.big)
               .arg(dir, isNumber);
}

QString firstRowsScript(const Seeded &s)
{
    // One row per goods holding the big characteristic. With min(), SQLite's bare rowid column
    // comes from the row that holds the minimum value_id.
    return u"CREATE TEMP TABLE f AS SELECT store_id, min(value_id) AS value_id, rowid AS rid FROM store_info "
           u"WHERE info_id = %1 GROUP BY store_id;\n"_s.arg(s.big);
}

QString assignScript(const Seeded &s)
{
    // When a goods' first row isn't the assigned value, it is deleted if the goods already holds
    // that value and rewritten otherwise. Goods with no row at all get a new one.
    return firstRowsScript(s) +
           u"DELETE FROM store_info WHERE rowid IN (SELECT rid FROM f WHERE value_id <> %2 AND EXISTS "
           u"(SELECT 1 "
           u"FROM store_info k WHERE k.store_id = f.store_id AND k.info_id = %1 AND k.value_id = %2));\n"
           u"UPDATE store_info SET value_id = %2 WHERE rowid IN (SELECT rid FROM f WHERE value_id <> %2);\n"
           u"INSERT INTO store_info (store_id, info_id, value_id) SELECT id, %1, %2 FROM store "
           u"WHERE id NOT IN (SELECT store_id FROM f);\n"_s.arg(s.big)
               .arg(s.assigned);
}

QString resetScript(const Seeded &s)
{
    // Only the first row per goods is removed; any further rows of the characteristic stay.
    return firstRowsScript(s) + u"DELETE FROM store_info WHERE rowid IN (SELECT rid FROM f);\n"_s;
}

QString unusedScript(const Seeded &s)
{
    // The IS NOT NULL filter matters: a single NULL in a NOT IN subquery would make every
    // comparison unknown and the count 0.
    return u"SELECT count(*) FROM info_value WHERE info_id = %1 AND id NOT IN "
           u"(SELECT value_id FROM store_info WHERE value_id IS NOT NULL);\n"_s.arg(s.big);
}

// rows drives the rows/s column; ours mutates the "ours" database, and script is run against the
// "raw" one.
struct Step
{
    const char *name;
    qint64 rows;
    double target; // the ratio it must stay within
    std::function<void()> ours;
    QString script;
};

int run(const QString &workDir, const QString &givenShop, double scale)
{
    QString source = givenShop;
    // Without --shop, a shop of the requested scale is generated inside the work folder.
    if (source.isEmpty()) {
        source = workDir + u"/generated"_s;
        std::printf("Generating the shop (scale %.3g)...\n", scale);
        const bench::GeneratedShop generated =
            bench::createGeneratedShop(source, bench::ShopScale::scaled(scale));
        std::printf("  %lld rows in %.1f s\n", static_cast<long long>(generated.rows()), generated.seconds);
    }
    const QString ours = workDir + u"/ours"_s;
    const QString raw = workDir + u"/raw"_s;
    if (!copyShop(source, ours))
        throw platform::Failure(u"cannot copy the shop"_s);

    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(ours), u"ours"_s);
    const Seeded s = seed(db);
    const qint64 storeInfoRows = scalarOf(db, u"SELECT count(*) FROM store_info"_s);
    std::printf("Seeded: %lld goods, %lld store_info rows, %d values (%d variants), %d cut onto namesakes\n",
                static_cast<long long>(s.goods), static_cast<long long>(storeInfoRows), kValues, kVariants,
                kCut);
    // The handle is dropped before the connection is closed, and the seeded file is copied to
    // "raw" while no connection holds it, so both copies start identical.
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"ours"_s);
    if (!copyShop(ours, raw))
        throw platform::Failure(u"cannot copy the seeded shop"_s);
    db = core::db::openShopDatabase(core::db::shopDatabaseFile(ours), u"ours"_s);

    qint64 unused = 0;
    int merged = 0;
    // The buffer holds the cut ids taken from the big characteristic, in the order the paste
    // script receives them.
    catalog::ValueCutBuffer buffer{s.cut, s.big};
    const catalog::BulkGoods wholeShop{catalog::GoodsScope::WholeShop, {}, 0};
    // The order matters: paste runs before merge, sorts run on the merged values, and reset undoes
    // the first rows left by assign. Each script is built here, but only from Seeded ids.
    const std::vector<Step> steps = {
        {"\"Выделить не используемые\"", storeInfoRows, 2,
         [&] { unused = catalog::unusedInfoValues(db, s.big).size(); }, unusedScript(s)},
        {"paste 1,000 cut values onto namesakes", storeInfoRows, 2,
         [&] { catalog::pasteInfoValues(db, buffer, s.target); }, pasteScript(s)},
        {"merge case variants", storeInfoRows, 2,
         [&] { merged = catalog::mergeDuplicateInfoValues(db, s.big); }, mergeScript(s)},
        {"sort ascending", kValues, 3, [&] { catalog::sortInfoValues(db, s.big, false); },
         sortScript(s, false)},
        {"sort descending", kValues, 3, [&] { catalog::sortInfoValues(db, s.big, true); },
         sortScript(s, true)},
        {"assign to the whole shop", s.goods, 2,
         [&] { catalog::assignCharacteristic(db, wholeShop, s.big, s.assigned); }, assignScript(s)},
        {"reset for the whole shop", s.goods, 2, [&] { catalog::resetCharacteristic(db, wholeShop, s.big); },
         resetScript(s)},
    };

    std::printf("%-40s %9s %10s %10s %12s %7s %6s\n", "", "rows", "ours ms", "raw ms", "rows/s", "ratio",
                "same");
    bool allSame = true;
    bool allWithin = true;
    // Resets the peak-memory mark after the setup work.
    bench::restartPeakMemory(); // generating, seeding and copying the shop are not the first step's
    for (const Step &step : steps) {
        QElapsedTimer clock;
        clock.start();
        step.ours();
        const double oursMs = msSince(clock);
        const QString oursPrint = fingerprint(db);
        // "ours" is closed while the raw script runs; the raw connection lives in its own scope so
        // its handle is gone before it is closed, then "ours" is reopened for the next step.
        db = QSqlDatabase();
        core::db::closeShopDatabase(u"ours"_s);

        const double rawMs = runScript(core::db::shopDatabaseFile(raw), step.script);
        QString rawPrint;
        {
            QSqlDatabase rawDb = core::db::openShopDatabase(core::db::shopDatabaseFile(raw), u"raw"_s);
            rawPrint = fingerprint(rawDb);
        }
        core::db::closeShopDatabase(u"raw"_s);
        db = core::db::openShopDatabase(core::db::shopDatabaseFile(ours), u"ours"_s);

        const bool same = oursPrint == rawPrint;
        // For example, 300 ms against 120 ms gives 2.5, which fails a target of 2.
        const double ratio = oursMs / rawMs;
        allSame = allSame && same;
        allWithin = allWithin && ratio <= step.target;
        std::printf("%-40s %9lld %10.1f %10.1f %12.0f %7.2f %6s %s\n", step.name,
                    static_cast<long long>(step.rows), oursMs, rawMs, double(step.rows) / (oursMs / 1000.0),
                    ratio, same ? "yes" : "NO", bench::verdict(ratio <= step.target));
        if (!same)
            std::printf("  ours %s\n  raw  %s\n", qPrintable(oursPrint), qPrintable(rawPrint));
    }
    // The merge should fold each of the 6,666 variants into its base spelling.
    std::printf("unused values marked: %lld; duplicates merged: %d (expected %d)\n",
                static_cast<long long>(unused), merged, kVariants);
    std::printf("(targets: ratio at most 2, sorts 3)\n");
    (void)allWithin;
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"ours"_s);
    // Only mismatched fingerprints fail the run.
    return allSame ? 0 : 1;
}

} // namespace

// Bad options exit with 2; otherwise run works in a temporary folder and its result becomes the
// exit code.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_characteristics");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}
