/*
 * Timing and comparison helpers for the benchmarks. `measure` times one piece of work by wall
 * clock and by process CPU time. `alternated` runs two sides alternately and keeps each side's
 * minima. The rest support the benchmarks: digit grouping for labels, copying a shop's database,
 * reading one number by a query, timing a raw SQLite script and a bare pugixml parse of
 * Windows-1251 bytes.
 */
#include "bench/BenchHelpers.h"
#include "bench/RawSqlite.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <pugixml.hpp>

#include <algorithm>
#include <ctime>

using namespace Qt::StringLiterals;

namespace bench {

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, tv_sec 2 and tv_nsec 500000000 give 2.5 seconds.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Cost measure(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuSeconds();
    work();
    return {double(clock.nsecsElapsed()) / 1e9, cpuSeconds() - cpu};
}

Compared alternated(const std::function<Cost()> &ours, const std::function<Cost()> &raw, int rounds)
{
    // These warm-up results are discarded.
    ours();
    raw();
    Compared best;
    for (int round = 0; round < rounds; ++round) {
        const Cost o = ours();
        const Cost r = raw();
        // The first round seeds the minima, since a default Cost of zeros would win every
        // comparison.
        if (round == 0) {
            best = {o, r};
            continue;
        }
        // Wall and processor minima are taken separately, so they may come from different rounds.
        best.ours = {std::min(best.ours.wall, o.wall), std::min(best.ours.cpu, o.cpu)};
        best.raw = {std::min(best.raw.wall, r.wall), std::min(best.raw.cpu, r.cpu)};
    }
    return best;
}

Compared alternated(const std::function<void()> &ours, const std::function<void()> &raw, int rounds)
{
    return alternated(std::function<Cost()>([&] { return measure(ours); }),
                      std::function<Cost()>([&] { return measure(raw); }), rounds);
}

QByteArray counted(const char *pattern, qint64 n)
{
    QByteArray digits = QByteArray::number(n < 0 ? -n : n);
    // The ',' is inserted from the right: 1234567 becomes "1234,567" at 4, then "1,234,567" at 1,
    // and the loop stops at 0.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ',');
    if (n < 0)
        digits.prepend('-');
    return QByteArray(pattern).replace("{n}", digits);
}

bool copyShop(const QString &from, const QString &to)
{
    QDir().mkpath(to + u"/Tables"_s);
    // QFile::copy does not overwrite, so this fails when the target file already exists.
    return QFile::copy(core::db::shopDatabaseFile(from), core::db::shopDatabaseFile(to));
}

qint64 scalarOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = core::db::runSql(db, sql, values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

double runScript(const QString &databaseFile, const QString &sql)
{
    // Opened and warmed outside the clock, as the program's connection is
    // before its own figure is taken, with the same page cache.
    RawSqlite db(databaseFile);
    db.exec("PRAGMA cache_size=-65536");
    db.exec("PRAGMA foreign_keys=OFF");
    // BEGIN and COMMIT make the whole script one transaction.
    const std::string script = "BEGIN;\n" + sql.toStdString() + "\nCOMMIT;";
    QElapsedTimer clock;
    clock.start();
    db.exec(script);
    return msSince(clock);
}

bool rawParse(pugi::xml_document &document, const QByteArray &windows1251)
{
    const QByteArray utf8 = platform::Win1251::decodeToUtf8(windows1251);
    return bool(document.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default,
                                     pugi::encoding_utf8));
}

} // namespace bench
