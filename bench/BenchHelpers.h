#pragma once

// Small pieces every benchmark needs: elapsed milliseconds, a copy of a shop's
// database into another folder, one number read by a query, and the raw
// reference of a hand-written SQL script.

#include "bench/PeakMemory.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <functional>

class QElapsedTimer;
class QSqlDatabase;

namespace pugi {
class xml_document;
}

namespace bench {

double msSince(const QElapsedTimer &clock);

// Processor time of this process (user and system), in seconds: on a machine
// shared with other jobs it measures our work, where the wall clock measures
// the others too.
double cpuSeconds();
// The wall and processor seconds a piece of work took.
struct Cost
{
    double wall = 0, cpu = 0;
};
Cost measure(const std::function<void()> &work);
// The program's work and the same work done plainly, measured alike: each runs
// once to warm the caches, then they alternate for `rounds` rounds, and each
// side keeps its best wall and its best processor time. Both must be
// repeatable (the same result whichever ran before).
struct Compared
{
    Cost ours, raw;
};
Compared alternated(const std::function<void()> &ours, const std::function<void()> &raw, int rounds = 3);
// The same where each side measures itself (to leave its own set-up out).
Compared alternated(const std::function<Cost()> &ours, const std::function<Cost()> &raw, int rounds = 3);
// `pattern` with "{n}" replaced by `n` in groups of three digits ("400,000"),
// for labels that name the real size of what they measure.
QByteArray counted(const char *pattern, qint64 n);
// Copies the shop database of `from` into the shop folder `to` (made when missing).
bool copyShop(const QString &from, const QString &to);
// The first column of the first row, 0 when there is none.
qint64 scalarOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Runs `sql` in one transaction through the SQLite C API on `databaseFile`, in
// this process, with the shop connection's page cache and locking; returns the
// milliseconds of the script alone (opening the file is not counted, as the
// program's figure does not count opening the shop). Throws platform::Failure
// on an error.
double runScript(const QString &databaseFile, const QString &sql);

// The reference's reading of a storefront reply: the Windows-1251 decode that
// any loader of such a reply needs (by the program's codec, the fastest at
// hand), then pugixml over the UTF-8. True when the document is well formed.
bool rawParse(pugi::xml_document &document, const QByteArray &windows1251);

} // namespace bench
