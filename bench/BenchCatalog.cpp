// The catalogue benchmark: the shared grid over the goods of a section, the
// goods search and the goods picker's opening, on the large shop with two
// sections added (10,000 goods and all 100,000), each figure beside the raw
// cost of the same statement prepared, bound and stepped to its end with the
// sqlite3 C API on the same connection, in the same run; the grid of the
// largest section sorted by each of its main columns, beside the same count,
// ordered first block and its rows read raw. Then the section tree: its build
// in the tree panel, and a move of a section with its branch (the save walk
// included) beside the same row updates in one raw transaction.
//
//   bench_catalog [--scale F] [--shop DIR]
//
// --scale F   the size of the generated shop relative to the large shop; default 1
// --shop DIR  take the shop folder DIR (made by bench_shop --keep) instead of
//             generating one; it is copied, never changed
#include "bench/BenchCommandLine.h"
#include "bench/BenchDeskPicker.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "catalog/goods/GoodsBuffer.h"
#include "catalog/goods/GoodsPage.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/goods/GoodsSearch.h"
#include "catalog/goods/GoodsSort.h"
#include "catalog/sections/SectionStructure.h"
#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/SectionTree.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RawStatement.h"
#include "core/sql/RowKeySelection.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlGridModel.h"
#include "core/sql/UnicodeSql.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/MainServices.h"
#include "platform/Failure.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 7;
constexpr int kVisibleRows = 40; // a grid's screenful

// The median of kRuns runs, in milliseconds.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
}

// The statement stepped to its end through the C API, reading only column 0
// (what any reader of the statement pays at least). Returns the rows.
qint64 rawStep(sqlite3 *handle, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK)
        throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(handle)));
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            sqlite3_bind_text16(stmt, int(i + 1), text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, int(i + 1), v.toLongLong());
        }
    }
    qint64 rows = 0;
    qint64 sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sink += sqlite3_column_int64(stmt, 0);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows + (sink == -1 ? 1 : 0);
}

// Reads every declared cell of rows [first, first + count), as a view painting them.
void paint(const core::db::SqlGridModel &model, int first, int count)
{
    for (int r = first; r < first + count && r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex index = model.index(r, c);
            model.data(index);
            model.data(index, Qt::ForegroundRole);
            model.data(index, Qt::BackgroundRole);
            model.data(index, Qt::FontRole);
        }
    }
}

// `stepPeakMb`: the step's peak when it was captured before other work ran;
// negative, the peak since the last verdict.
void line(const char *what, double ms, double rawMs, double target, double ratioTarget = 0,
          double stepPeakMb = -1)
{
    const double ratio = ms / std::max(rawMs, 1e-6);
    const bool ok = ms <= target && (ratioTarget <= 0 || ratio <= ratioTarget);
    // Padded by characters, not bytes, so that labels with Cyrillic texts line up.
    const int pad = std::max(0, 52 - int(QString::fromUtf8(what).size()));
    // The verdict carries the line's own peak memory.
    std::printf("%s%*s %9.1f %9.1f %7.2f %9.0f %s\n", what, pad, "", ms, rawMs, ratio, target,
                stepPeakMb < 0 ? bench::verdict(ok) : bench::verdict(ok, stepPeakMb));
}

// Two sections at the end of the tree: one with the first 10,000 goods, one
// with all of them, placed in id order.
std::pair<qint64, qint64> addBigSections(const QSqlDatabase &db)
{
    QSqlQuery top =
        core::db::runSql(db, u"SELECT coalesce(max(id), 0), coalesce(max(absindex), -1) FROM topic"_s);
    top.next();
    const qint64 tenThousand = top.value(0).toLongLong() + 1;
    const qint64 all = tenThousand + 1;
    const int absIndex = top.value(1).toInt() + 1;
    core::db::runSql(db, u"BEGIN"_s);
    core::db::runSql(db,
                     u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active) VALUES "
                     "(?, 'Десять тысяч', 0, 0, ?, 0, 1), (?, 'Все товары', 0, 0, ?, 0, 1)"_s,
                     {tenThousand, absIndex, all, absIndex + 1});
    core::db::runSql(db,
                     u"INSERT INTO topic_store (topic_id, store_id, pos) "
                     "SELECT ?, id, 2000000 + id FROM store ORDER BY id LIMIT 10000"_s,
                     {tenThousand});
    core::db::runSql(
        db, u"INSERT INTO topic_store (topic_id, store_id, pos) SELECT ?, id, 3000000 + id FROM store"_s,
        {all});
    core::db::runSql(db, u"COMMIT"_s);
    return {tenThousand, all};
}

// ---- Goods of a section: buffer, paste, removal, sorting, the section query's index.

// The median of `runs` timings; `prepare` runs untimed before each.
double medianOf(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[size_t(runs) / 2];
}

// A statement on the raw connection, prepared once and stepped by the caller.
class RawStatement
{
public:
    RawStatement(sqlite3 *handle, const char *sql) : m_handle(handle)
    {
        if (sqlite3_prepare_v2(handle, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    RawStatement &bind(int slot, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, slot, value);
        return *this;
    }
    // Steps to the end; the first column of the last row (0 without rows).
    qint64 run()
    {
        qint64 value = 0;
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
            value = sqlite3_column_int64(m_stmt, 0);
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE)
            throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(m_handle)));
        return value;
    }
    sqlite3_stmt *get() { return m_stmt; }

private:
    sqlite3 *m_handle;
    sqlite3_stmt *m_stmt = nullptr;
};

void rawExec(sqlite3 *handle, const char *sql)
{
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(handle)));
}

// The first screenful of a section's goods: how long until the grid can show rows.
bool benchSectionQueryIndex(const QSqlDatabase &db, qint64 topic, qint64 goods)
{
    sqlite3 *handle = core::db::sqliteHandle(db);
    const QString sql = bench::listedInSection(db, catalog::goodsInSectionSql());
    auto firstRows = [&] {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, topic);
        for (int row = 0; row < kVisibleRows && sqlite3_step(stmt) == SQLITE_ROW; ++row)
            sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    };
    bench::restartPeakMemory();
    const double withIndex = medianMs(firstRows);
    const double withIndexPeakMb = bench::peakMemoryMb(); // the run without the index sorts every placement
    // The plan the query had before the index: the key index finds the
    // section's placements, then all of them are sorted by pos.
    QString withoutIndexSql = sql;
    withoutIndexSql.replace(u"FROM topic_store,"_s,
                            u"FROM topic_store INDEXED BY sqlite_autoindex_topic_store_1,"_s);
    const double withoutIndex = medianMs([&] {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare16_v2(handle, withoutIndexSql.utf16(), int(withoutIndexSql.size() * 2), &stmt,
                                 nullptr) != SQLITE_OK)
            throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(handle)));
        sqlite3_bind_int64(stmt, 1, topic);
        for (int row = 0; row < kVisibleRows && sqlite3_step(stmt) == SQLITE_ROW; ++row)
            sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    });
    std::printf("%-52s %9.1f %9s %7s %9.0f %s\n",
                bench::counted("section query, {n} goods: first rows, with index", goods).constData(),
                withIndex, "", "", 5.0, bench::verdict(withIndex <= 5.0, withIndexPeakMb));
    std::printf("  the same query without the index on topic_id, pos: %.1f ms\n", withoutIndex);
    return withIndex > 5.0;
}

// Pasting 5,000 goods by copy and by cut, and removing them, against the raw
// inserts, updates and deletes with their counter update in one transaction.
bool benchPasteAndRemoval(const QSqlDatabase &db, qint64 sourceTopic, qint64 freeTopic)
{
    sqlite3 *handle = core::db::sqliteHandle(db);
    const qint64 copyTarget = freeTopic, cutTarget = freeTopic + 1;
    QList<qint64> ids;
    {
        QSqlQuery query = core::db::runSql(
            db, u"SELECT store_id FROM topic_store WHERE topic_id = ? ORDER BY pos LIMIT 5000"_s,
            {sourceTopic});
        while (query.next())
            ids.append(query.value(0).toLongLong());
    }
    bool over = false;
    auto report = [&](const char *what, double ms, double raw, double target, double peakMb) {
        line(what, ms, raw, target, 3.0, peakMb);
        over |= ms > target || ms > 3.0 * raw;
    };
    auto clear = [&] {
        core::db::runSql(db, u"DELETE FROM topic_store WHERE topic_id IN (?, ?)"_s, {copyTarget, cutTarget});
    };

    // The program.
    std::vector<double> copyTimes, cutTimes, removeTimes;
    // Each step's peak, the highest over the rounds: the lines print after all of them.
    double copyPeakMb = 0, cutPeakMb = 0, removePeakMb = 0;
    for (int i = 0; i < kRuns; ++i) {
        clear();
        catalog::GoodsBuffer buffer;
        buffer.copy(ids, sourceTopic);
        bench::restartPeakMemory();
        QElapsedTimer clock;
        clock.start();
        catalog::pasteGoods(db, buffer, copyTarget);
        copyTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
        copyPeakMb = std::max(copyPeakMb, bench::peakMemoryMb());
        buffer.cut(ids, copyTarget);
        bench::restartPeakMemory();
        clock.restart();
        catalog::pasteGoods(db, buffer, cutTarget);
        cutTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
        cutPeakMb = std::max(cutPeakMb, bench::peakMemoryMb());
        bench::restartPeakMemory();
        clock.restart();
        catalog::removeGoodsFromSection(db, cutTarget, ids);
        removeTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
        removePeakMb = std::max(removePeakMb, bench::peakMemoryMb());
    }

    // Raw: the same writes in one transaction, the positions taken from the
    // counter in one update per paste, as the program takes them.
    RawStatement counter(handle, "UPDATE \"values\" SET key_value = COALESCE(key_value, 0) + ?"
                                 " WHERE key_name = 'topic_store_pos' RETURNING key_value");
    RawStatement insert(handle, "INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)");
    RawStatement move(handle,
                      "UPDATE topic_store SET topic_id = ?, pos = ? WHERE topic_id = ? AND store_id = ?");
    RawStatement remove(handle, "DELETE FROM topic_store WHERE topic_id = ? AND store_id = ?");
    std::vector<double> rawCopy, rawCut, rawRemove;
    for (int i = 0; i < kRuns; ++i) {
        clear();
        QElapsedTimer clock;
        clock.start();
        rawExec(handle, "BEGIN");
        qint64 position = counter.bind(1, ids.size()).run() - ids.size();
        for (qint64 id : ids)
            insert.bind(1, copyTarget).bind(2, id).bind(3, ++position).run();
        rawExec(handle, "COMMIT");
        rawCopy.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        rawExec(handle, "BEGIN");
        position = counter.bind(1, ids.size()).run() - ids.size();
        for (qint64 id : ids)
            move.bind(1, cutTarget).bind(2, ++position).bind(3, copyTarget).bind(4, id).run();
        rawExec(handle, "COMMIT");
        rawCut.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        rawExec(handle, "BEGIN");
        for (qint64 id : ids)
            remove.bind(1, cutTarget).bind(2, id).run();
        rawExec(handle, "COMMIT");
        rawRemove.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    clear();
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    report("paste 5,000 goods by copy", median(copyTimes), median(rawCopy), 300.0, copyPeakMb);
    report("paste 5,000 goods by cut", median(cutTimes), median(rawCut), 300.0, cutPeakMb);
    report("remove 5,000 goods from a section", median(removeTimes), median(rawRemove), 200.0, removePeakMb);
    return over;
}

// Sorting a section against the same reads and writes raw, in one
// transaction: the placements with their key read in goods order, put back in
// the section's order in memory, and every placement that moves written by its
// row. The raw side gives each placement the position of its mirror (its
// order is not sorted by the key), so nearly every row moves, as in each of the
// program's runs, which sort the other way each time.
bool benchSort(const QSqlDatabase &db, qint64 topic, catalog::GoodsSortKey key, const char *what,
               double target, int runs)
{
    sqlite3 *handle = core::db::sqliteHandle(db);
    bool descending = false;
    const auto ours = [&] {
        catalog::sortSectionGoods(db, topic, key, descending);
        descending = !descending;
    };
    const bool byText = key == catalog::GoodsSortKey::Name || key == catalog::GoodsSortKey::Code;
    const char *keySql = byText
                             ? "SELECT topic_store.rowid, topic_store.pos, store.name FROM topic_store, store"
                               " WHERE store.id = topic_store.store_id AND topic_store.topic_id = ?"
                               " ORDER BY topic_store.store_id"
                             : "SELECT topic_store.rowid, topic_store.pos, store.price, store.price_curr_id"
                               " FROM topic_store, store WHERE store.id = topic_store.store_id"
                               " AND topic_store.topic_id = ? ORDER BY topic_store.store_id";
    RawStatement read(handle, keySql);
    RawStatement write(handle, "UPDATE topic_store SET pos = ? WHERE rowid = ?");
    const auto plain = [&] {
        rawExec(handle, "BEGIN");
        struct Row
        {
            qint64 row, position;
        };
        std::vector<Row> rows;
        read.bind(1, topic);
        while (sqlite3_step(read.get()) == SQLITE_ROW) {
            rows.push_back({sqlite3_column_int64(read.get(), 0), sqlite3_column_int64(read.get(), 1)});
            if (byText) {
                sqlite3_column_text16(read.get(), 2);
            } else {
                sqlite3_column_double(read.get(), 2);
                sqlite3_column_int64(read.get(), 3);
            }
        }
        sqlite3_reset(read.get());
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            return a.position != b.position ? a.position < b.position : a.row < b.row;
        });
        for (size_t i = 0; i < rows.size(); ++i) {
            const qint64 position = rows[rows.size() - 1 - i].position;
            if (position != rows[i].position)
                write.bind(1, position).bind(2, rows[i].row).run();
        }
        rawExec(handle, "COMMIT");
    };
    // Both sides warm and alternated run by run, so that a burst of load
    // falls on both; the median of each.
    std::vector<double> ourTimes, rawTimes;
    for (int run = 0; run < runs; ++run) {
        for (const bool raw : {run % 2 != 0, run % 2 == 0}) {
            QElapsedTimer clock;
            clock.start();
            raw ? plain() : ours();
            (raw ? rawTimes : ourTimes).push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ourTimes.begin(), ourTimes.end());
    std::sort(rawTimes.begin(), rawTimes.end());
    const double ms = ourTimes[size_t(runs) / 2], raw = rawTimes[size_t(runs) / 2];
    line(what, ms, raw, target, 3.0);
    return ms > target || ms > 3.0 * raw;
}

bool benchGoodsOfSection(const QSqlDatabase &db, qint64 tenThousand, qint64 all, qint64 tenCount,
                         qint64 allCount)
{
    std::printf("\nGoods of a section (raw: the same reads and writes through the C API, one transaction;\n"
                "sorts: raw reads the keys in goods order, puts the placements back in section order\n"
                "in memory and writes each moved one by its row, without comparing keys)\n");
    bool over = benchSectionQueryIndex(db, all, allCount);
    over |= benchPasteAndRemoval(db, tenThousand, all + 1);
    over |= benchSort(db, tenThousand, catalog::GoodsSortKey::Name,
                      bench::counted("sort {n} goods by name", tenCount).constData(), 400.0, kRuns);
    over |= benchSort(db, tenThousand, catalog::GoodsSortKey::BasePrice,
                      bench::counted("sort {n} goods by price", tenCount).constData(), 300.0, kRuns);
    over |= benchSort(db, all, catalog::GoodsSortKey::Name,
                      bench::counted("sort {n} goods by name", allCount).constData(), 3000.0, 3);
    over |= benchSort(db, all, catalog::GoodsSortKey::BasePrice,
                      bench::counted("sort {n} goods by price", allCount).constData(), 3000.0, 3);
    return over;
}

// ---- The section tree: its build and a move of a section with its branch.

bool benchSections(const QSqlDatabase &db)
{
    std::printf("\nSection tree (raw: the same reads, and the same row updates in one transaction, through "
                "the C API)\n");
    sqlite3 *handle = core::db::sqliteHandle(db);
    bool over = false;

    // The build: the area reads the tree and the kinds and draws every node.
    const core::OpenShop shop{.database = db};
    catalog::SectionArea area([&shop]() -> const core::OpenShop & { return shop; });
    const double buildMs = medianMs([&] { area.AInitTreeExecute(); });
    const double buildRaw = medianMs([&] {
        rawStep(handle, u"SELECT * FROM topic ORDER BY absindex"_s, {});
        rawStep(handle, u"SELECT id, istype, active FROM topic"_s, {});
    });
    QSqlQuery count = core::db::runSql(db, u"SELECT count(*) FROM topic"_s);
    count.next();
    const QByteArray buildLabel =
        "tree build, " + QByteArray::number(count.value(0).toLongLong()) + " sections";
    line(buildLabel.constData(), buildMs, buildRaw, 300.0);
    over |= buildMs > 300.0;

    // The move: the section with the largest branch that has a next sibling
    // goes below it and back, each a move with its save walk in one transaction.
    catalog::SectionStructure structure(db);
    structure.load();
    const core::TreeTable &tree = structure.tree();
    qint64 moved = 0;
    int largest = 0;
    for (int i = 0; i < tree.nodes().size(); ++i) {
        const qint64 id = tree.nodes().at(i).id;
        const int branch = tree.branchEnd(i) - i;
        if (branch > largest && branch < tree.nodes().size() / 2 && tree.hasNextSibling(id)) {
            largest = branch;
            moved = id;
        }
    }
    if (moved == 0) {
        std::printf("  no section with a branch and a next sibling\n");
        return over;
    }
    bool down = false; // the direction of the last move
    int writes = 0;
    const double moveMs = medianOf(kRuns, {}, [&] {
        down = !down;
        if (down)
            structure.moveDown(moved);
        else
            structure.moveUp(moved);
        writes = structure.tree().lastSaveWrites();
    });
    // The same row updates: the rows of the two branches that traded places
    // (they follow each other), written with the values of one order and then
    // of the other, as the moves do.
    const int at = structure.tree().indexOf(moved);
    const int first = down ? at - (writes - largest) : at; // `down`: the last move went down
    using Row = std::array<qint64, 4>;                     // tlevel, tindex, absindex, id
    const auto rowsNow = [&] {
        std::vector<Row> rows;
        for (int i = first; i < first + writes; ++i) {
            const core::TreeNode &node = structure.tree().nodes().at(i);
            const int parent = structure.tree().parentIndex(i);
            rows.push_back({node.depth, parent < 0 ? 0 : structure.tree().nodes().at(parent).id, i, node.id});
        }
        return rows;
    };
    const std::vector<Row> before = rowsNow();
    // One move back: the same rows, now in the other order.
    if (down)
        structure.moveUp(moved);
    else
        structure.moveDown(moved);
    const std::vector<Row> after = rowsNow();
    if (before.size() != after.size() || before == after)
        throw platform::Failure(u"the move benchmark lost its rows"_s);
    RawStatement update(handle, "UPDATE topic SET tlevel=?1, tindex=?2, absindex=?3 WHERE id=?4");
    std::vector<double> rawTimes;
    for (int run = 0; run < kRuns + 1; ++run) { // even: the table ends as the tree holds it
        const std::vector<Row> &rows = run % 2 == 0 ? before : after;
        QElapsedTimer clock;
        clock.start();
        rawExec(handle, "BEGIN");
        for (const Row &row : rows)
            update.bind(1, row[0]).bind(2, row[1]).bind(3, row[2]).bind(4, row[3]).run();
        rawExec(handle, "COMMIT");
        rawTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(rawTimes.begin(), rawTimes.end());
    const double moveRaw = rawTimes[rawTimes.size() / 2];
    const QByteArray moveLabel = "move a section with its branch (" + QByteArray::number(writes) + " rows)";
    line(moveLabel.constData(), moveMs, moveRaw, 200.0, 3.0);
    over |= moveMs > 200.0 || moveMs > 3.0 * moveRaw;

    // The same through the tree panel: the move and the tree drawn again.
    area.AInitTreeExecute();
    area.showSection(moved);
    down = false;
    const double panelMs = medianOf(kRuns, {}, [&] {
        down = !down;
        if (down)
            area.DownTopicExecute();
        else
            area.UpTopicExecute();
    });
    line("the same from the tree panel (tree drawn again)", panelMs, moveRaw, 200.0);
    over |= panelMs > 200.0;
    return over;
}

// ---- The goods page: opening a section and a search hit in another section.

bool benchGoodsPage(const QSqlDatabase &db, const QString &shopDir, qint64 tenThousand, qint64 all,
                    qint64 tenCount, qint64 allCount)
{
    std::printf("\nGoods page (raw: the goods query stepped to its end, the goods count and the three\n"
                "quick-information lists of the first goods)\n");
    sqlite3 *handle = core::db::sqliteHandle(db);
    platform::KeptWindows kept(nullptr);
    catalog::TSGoods page(kept, core::ListWindowHost{});
    catalog::TSGoods::Host host;
    host.shop = [&] { return core::OpenShop{.folder = shopDir, .database = db}; };
    host.shopAddress = [] { return u"http://shop.example.com"_s; };
    host.selectSection = [&page](qint64 topic) {
        page.loadSection(topic);
        return true;
    };
    page.setHost(host);
    page.resize(1000, 700);
    page.show();
    const auto *goodsGrid = page.findChild<core::DataGrid *>(u"DBGoods"_s);
    auto *searchBox = page.findChild<QLineEdit *>(u"ESearch"_s);
    bool over = false;
    const QString goodsSql = bench::listedInSection(db, catalog::goodsInSectionSql());
    const auto rawOpen = [&](qint64 topic) {
        rawStep(handle, goodsSql, {topic});
        rawStep(handle, u"SELECT count(*) FROM store"_s, {});
        QSqlQuery first = core::db::runSql(
            db, u"SELECT store_id FROM topic_store WHERE topic_id = ? ORDER BY pos LIMIT 1"_s, {topic});
        const qint64 goods = first.next() ? first.value(0).toLongLong() : 0;
        for (const QString &sql :
             {catalog::goodsInfoListSql(), catalog::goodsParamListSql(), catalog::goodsDiscountListSql()})
            rawStep(handle, sql, {goods});
    };
    for (const auto &[topic, label, target] :
         {std::tuple{tenThousand, bench::counted("goods page, {n} goods: open the section", tenCount), 250.0},
          std::tuple{all, bench::counted("goods page, {n} goods: open the section", allCount), 800.0}}) {
        const bench::Compared c = bench::alternated(
            std::function<bench::Cost()>([&] {
                page.loadSection(0);
                return bench::measure([&] {
                    page.loadSection(topic);
                    paint(*goodsGrid->gridModel(), 0, kVisibleRows);
                });
            }),
            std::function<bench::Cost()>([&] { return bench::measure([&] { rawOpen(topic); }); }));
        const double ms = c.ours.wall * 1000;
        line(label.constData(), ms, c.raw.wall * 1000, target);
        over |= ms > target;
    }
    std::printf("  of which the count of the whole goods table: %.1f ms raw\n",
                medianMs([&] { rawStep(handle, u"SELECT count(*) FROM store"_s, {}); }));

    // A goods outside the 10,000 section: its hits are its own section and the
    // section of all goods, both elsewhere in the tree.
    QSqlQuery far =
        core::db::runSql(db, u"SELECT code FROM store WHERE id > 10000 AND code <> '' ORDER BY id LIMIT 1"_s);
    const QString code = far.next() ? far.value(0).toString() : QString();
    const QList<catalog::GoodsMatch> matches = catalog::findGoods(db, code);
    for (const auto &[hit, label] :
         {std::pair{0, QByteArray("search: a hit in another (small) section shown")},
          std::pair{1, bench::counted("search: a hit in the {n} section shown", allCount)}}) {
        // The raw side: the search's own reads, then the opening of the hit's section.
        const qint64 shown = matches.value(hit).topicId;
        const bench::Compared c =
            bench::alternated(std::function<bench::Cost()>([&] {
                                  page.loadSection(tenThousand);
                                  searchBox->setText(code);
                                  emit searchBox->textEdited(code); // typed: the hits start again
                                  for (int i = 0; i < hit; ++i)
                                      page.ESearchKeyPress();
                                  page.loadSection(tenThousand);
                                  return bench::measure([&] { page.ESearchKeyPress(); });
                              }),
                              std::function<bench::Cost()>([&] {
                                  return bench::measure([&] {
                                      bench::rawGoodsSearch(db, code, hit + 2);
                                      rawOpen(shown);
                                  });
                              }));
        const double ms = c.ours.wall * 1000;
        line(label.constData(), ms, c.raw.wall * 1000, 300.0);
        over |= ms > 300.0;
    }
    return over;
}

int run(const QString &workDir, const QString &sourceShop, double scale)
{
    const QString shopDir = workDir + u"/shop"_s;
    if (sourceShop.isEmpty()) {
        // Only the sections and goods matter here; the other tables stay small.
        bench::ShopScale size = bench::ShopScale::scaled(scale);
        size.characteristicValues = 1000;
        size.parameterValues = 1000;
        size.orders = 100;
        size.basketLines = 100;
        std::printf("Generating %d sections and %d goods...\n", size.sections, size.goods);
        std::fflush(stdout);
        bench::createGeneratedShop(shopDir, size);
    } else {
        QDir().mkpath(shopDir + u"/Tables"_s);
        if (!QFile::copy(core::db::shopDatabaseFile(sourceShop), core::db::shopDatabaseFile(shopDir)))
            throw platform::Failure(u"cannot copy the shop from "_s + sourceShop);
    }
    const QString connection = u"bench-catalog"_s;
    bool over = false; // a figure beyond its target (the run still succeeds: timings vary with load)
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), connection);
        const auto [tenThousand, all] = addBigSections(db);
        const QString placed = u"SELECT count(*) FROM topic_store WHERE topic_id = ?"_s;
        const qint64 tenCount = bench::scalarOf(db, placed, {tenThousand});
        const qint64 allCount = bench::scalarOf(db, placed, {all});
        sqlite3 *handle = core::db::sqliteHandle(db);
        const QString goodsSql = bench::listedInSection(db, catalog::goodsInSectionSql());
        QSqlQuery count = core::db::runSql(db, u"SELECT count(*) FROM store"_s);
        count.next();
        QSqlQuery topics = core::db::runSql(db, u"SELECT count(*) FROM topic"_s);
        topics.next();
        std::printf("Shop: %lld goods, %lld sections\n\n", count.value(0).toLongLong(),
                    topics.value(0).toLongLong());
        std::printf("%-52s %9s %9s %7s %9s\n", "", "ms", "raw ms", "ratio", "target");
        bench::restartPeakMemory();

        auto openGrid = [&](core::db::SqlGridModel &model, qint64 topic) {
            model.setColumns(catalog::goodsColumns());
            model.setCellStyler([](const core::db::SqlGridModel &m, int row, int) {
                return catalog::goodsRowStyleOf(m, row);
            });
            // The colours and fonts as the grid shows them.
            model.setStyleRoles(&core::cellStyleRole);
            model.setQuery(db, catalog::goodsInSectionSql(), {topic}, u"id"_s,
                           catalog::goodsInSectionOrder());
            paint(model, 0, kVisibleRows);
        };
        for (const auto &[topic, label, target] :
             {std::tuple{tenThousand,
                         bench::counted("grid, {n} goods: open (first rows, count known)", tenCount), 500.0},
              std::tuple{all, bench::counted("grid, {n} goods: open (first rows, count known)", allCount),
                         500.0}}) {
            const double raw = medianMs([&] { rawStep(handle, goodsSql, {topic}); });
            const double ms = medianMs([&] {
                core::db::SqlGridModel model;
                openGrid(model, topic);
            });
            line(label.constData(), ms, raw, target);
            over |= ms > target;
        }

        core::db::SqlGridModel model;
        openGrid(model, all);
        // End reads the keys of the blocks holding the last screenful back from
        // the end of the list, then their rows by those keys; the raw side
        // reads the same rows with the same statement narrowed to the same
        // keys. The grid's blocks are 64 rows long.
        const int blockRows = 64;
        QList<qint64> keys;
        {
            QSqlQuery query = core::db::runSql(db, u"SELECT id FROM ("_s + goodsSql + u"\n)"_s, {all});
            while (query.next())
                keys.append(query.value(0).toLongLong());
        }
        bench::restartPeakMemory(); // opening the grid and reading every key are not End's
        const auto rawBlockRead = [&](int firstRow, int lastRow) {
            for (int block = firstRow / blockRows; block <= lastRow / blockRows; ++block) {
                const int from = block * blockRows;
                const int to = std::min<int>(from + blockRows, int(keys.size()));
                QStringList marks;
                QVariantList values{all};
                for (int r = from; r < to; ++r) {
                    marks.append(u"?"_s);
                    values.append(keys.at(r));
                }
                rawStep(handle,
                        u"SELECT * FROM ("_s + catalog::goodsInSectionSql() + u"\n) WHERE id IN ("_s +
                            marks.join(u',') + u") ORDER BY id"_s,
                        values);
            }
        };
        {
            // End: the last screenful of a grid just opened (its blocks not read yet).
            std::vector<double> times;
            for (int run = 0; run < kRuns; ++run) {
                model.reload();
                QElapsedTimer clock;
                clock.start();
                paint(model, model.rowCount() - kVisibleRows, kVisibleRows);
                times.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            std::sort(times.begin(), times.end());
            const double ms = times[kRuns / 2];
            const int rows = int(keys.size());
            const double raw = medianMs([&] { rawBlockRead(rows - kVisibleRows, rows - 1); });
            line(bench::counted("grid, {n} goods: End (last rows painted)", allCount).constData(), ms, raw,
                 300.0);
            over |= ms > 300.0;
        }
        // Ctrl+A: every key of the grid, in grid order, from keys already read;
        // the raw side copies the same keys out of a plain list.
        const auto rawCopyKeys = [&] {
            QList<qint64> copy;
            copy.reserve(keys.size());
            for (const qint64 key : std::as_const(keys))
                copy.append(key);
            if (copy.size() != keys.size())
                throw platform::Failure(u"the key copy lost keys"_s);
        };
        const double rawKeys = medianMs(rawCopyKeys);
        {
            core::db::RowKeySelection selection;
            qint64 selected = 0;
            const double ms = medianMs([&] {
                selection.clear();
                selection.selectAll(model);
                selected = selection.keysInGridOrder(model).size();
            });
            line(bench::counted("grid, {n} goods: Ctrl+A and the selected keys", allCount).constData(), ms,
                 rawKeys, 100.0);
            std::printf("  (%lld keys)\n", static_cast<long long>(selected));
            over |= ms > 100.0;
        }
        {
            // The same on the grid window itself: its selection and its keys.
            auto *viewModel = new core::db::SqlGridModel;
            core::DataGrid grid;
            grid.setGridModel(viewModel);
            openGrid(*viewModel, all);
            grid.resize(800, 600);
            qint64 selected = 0;
            const double ms = medianMs([&] {
                grid.selection()->clearSelection();
                grid.selection()->selectAll();
                selected = grid.selectedKeys().size();
            });
            line(bench::counted("grid view, {n} goods: Ctrl+A and the keys", allCount).constData(), ms,
                 rawKeys, 100.0);
            std::printf("  (%lld keys)\n", static_cast<long long>(selected));
            over |= ms > 100.0;
        }

        // A click on a column title of the section's grid: the model lists the
        // rows by that column (the key breaking ties), counts them and reads
        // the first screenful. The raw side runs the same statement through
        // the C API: its rows counted, the keys of the first block in the
        // same order (texts in the same collation), and that block's rows.
        std::printf("grid sort raw: the section's statement counted, its first 64 keys in the same ORDER BY, "
                    "and their rows, through the C API\n");
        for (const QString &field :
             {u"name"_s, u"code"_s, u"price"_s, u"how"_s, u"status"_s, u"price_curr"_s}) {
            const int column = model.columnOf(field);
            const bool text = model.columns().at(column).kind == core::db::GridColumn::Kind::Text;
            const QString order =
                u" ORDER BY "_s + field + (text ? u" COLLATE NOCASE_RU"_s : QString()) + u", id"_s;
            const bench::Compared c = bench::alternated(
                [&] {
                    model.setSort(field, Qt::AscendingOrder);
                    paint(model, 0, kVisibleRows);
                },
                [&] {
                    const QString sectionSql = catalog::goodsInSectionSql();
                    rawStep(handle, u"SELECT count(*) FROM ("_s + sectionSql + u"\n)"_s, {all});
                    QVariantList values{all};
                    QStringList marks;
                    {
                        core::db::RawStatement first(handle, u"SELECT id FROM ("_s + sectionSql + u"\n)"_s +
                                                                 order + u" LIMIT 64"_s);
                        first.bindInteger(1, all);
                        while (first.next()) {
                            values.append(first.integer(0));
                            marks.append(u"?"_s);
                        }
                    }
                    rawStep(handle,
                            u"SELECT * FROM ("_s + sectionSql + u"\n) WHERE id IN ("_s + marks.join(u',') +
                                u") ORDER BY id"_s,
                            values);
                });
            const QByteArray label = bench::counted("grid, {n} goods: sort by ", allCount) + field.toUtf8();
            const double ms = c.ours.wall * 1000, raw = c.raw.wall * 1000;
            line(label.constData(), ms, raw, 3000.0, 3.0);
            over |= ms > 3000.0 || ms > 3.0 * raw;
        }
        model.setSort({});

        // Search: Enter shows the first match of the text in the code or name
        // of the goods, and knows whether another follows; the raw side runs
        // the same statements through the C API, the walk over the
        // placements and past its limit the search index's. Beside it, every
        // match listed, and the scan of every goods with the LIKE that the
        // index spares.
        std::printf("search raw: the search's own statements (sections, walk, index, LIKE check, placements) "
                    "through the C API\n");
        for (const QString &text : {u"чайник"_s, u"ТВ-0123"_s, u"самовар"_s, u"Вт"_s}) {
            qint64 hits = 0;
            const double allMs = medianMs([&] { hits = catalog::findGoods(db, text).size(); });
            bench::restartPeakMemory(); // Enter's peak: not every match listed nor the LIKE scan after it
            const bench::Compared c = bench::alternated(
                [&] {
                    catalog::GoodsSearch search;
                    search.next(db, text);
                },
                [&] { bench::rawGoodsSearch(db, text, 2); });
            const double enterPeakMb = bench::peakMemoryMb();
            const QString pattern = core::db::likeContaining(text);
            const double scanMs = medianMs([&] {
                rawStep(handle,
                        u"SELECT id FROM store WHERE code LIKE ?1 ESCAPE '\\' OR name LIKE ?1 ESCAPE '\\'"_s,
                        {pattern});
            });
            const QByteArray label =
                "search \"" + text.toUtf8() + "\": Enter (" + bench::counted("{n} hits)", hits);
            const double ms = c.ours.wall * 1000, raw = c.raw.wall * 1000;
            line(label.constData(), ms, raw, 100.0, 2.5, enterPeakMb);
            over |= ms > 100.0 || ms > 2.5 * raw;
            std::printf(
                "  every match listed: %.1f ms; the scan of every goods with the shop's LIKE: %.1f ms\n",
                allMs, scanMs);
        }

        // The picker opening: the section tree, then the first section's goods.
        {
            const QString topicSql =
                u"SELECT id, name, tlevel, absindex, istype, active FROM topic ORDER BY absindex"_s;
            qint64 firstTopic = 0;
            const double ms = medianMs([&] {
                const QList<core::SectionRow> rows = core::loadSectionRows(db);
                const QList<int> parents = core::sectionParents(rows);
                Q_UNUSED(parents);
                firstTopic = rows.isEmpty() ? 0 : rows.first().id;
                core::db::SqlGridModel goods;
                openGrid(goods, firstTopic);
            });
            const double raw = medianMs([&] {
                rawStep(handle, topicSql, {});
                rawStep(handle, goodsSql, {firstTopic});
            });
            line("goods picker opening (section tree, first section)", ms, raw, 200.0);
            over |= ms > 200.0;

            // The picker window itself: its tree of every section and the grid.
            catalog::TFGoodsSelect picker;
            picker.setShop({.database = db});
            const double windowMs = medianMs([&] {
                picker.setStartTopic(int(firstTopic));
                picker.setShop({.database = db});
                picker.show();
                picker.reject();
            });
            line("goods picker window opening", windowMs, raw, 200.0);
            over |= windowMs > 200.0;
        }
        over |= benchGoodsOfSection(db, tenThousand, all, tenCount, allCount);
        over |= benchSections(db);
        over |= benchGoodsPage(db, shopDir, tenThousand, all, tenCount, allCount);
        over |= bench::benchDeskPicker(db, workDir, all);
    }
    core::db::closeShopDatabase(connection);
    std::printf(
        "\nRaw: the same statements prepared, bound and stepped to the end with the sqlite3 C API;\n"
        "search raw: the search's own statements as it reads them (the sections, the walk over their\n"
        "placements in tree order with the shop's LIKE, past its limit the goods found through the\n"
        "search index and checked by the LIKE, and their placements).\n");
    (void)over;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The grid and the picker are measured as windows, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each line as it is measured, also into a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_catalog");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, options->shop, options->scale); });
}
