/*
 * Times the order desk's goods picker against the same SQLite statements stepped through the C
 * API, and prints one line per figure with its time, raw time, ratio and target. benchDeskPicker
 * first opens the picker on the first section and on the big one, alternated with the section
 * tree's and the desk's goods statements stepped raw. It then times Enter in the search field
 * against rawGoodsSearch plus the shown section's goods statement. One picker is reused
 * throughout, so each run sets the start topic, then the shop, then shows it, and reject() closes
 * it before the next run.
 */
#include "bench/BenchDeskPicker.h"

#include "bench/BenchHelpers.h"
#include "bench/Verdict.h"
#include "core/shopdb/GoodsSearchIndex.h"

#include "catalog/goods/DeskGoodsQuery.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/goods/GoodsSearch.h"
#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/SectionTree.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlGridModel.h"
#include "core/sql/UnicodeSql.h"
#include "core/widgets/DataGrid.h"
#include "platform/Failure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// The statement stepped to its end through the C API, reading column 0.
void deskRawStep(sqlite3 *handle, const QString &sql, const QVariantList &values)
{
    // The length is given in bytes, two per UTF-16 unit, so a 10-character statement passes 20. On
    // failure no statement exists to finalize, so SQLite's message is thrown at once.
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK)
        throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(handle)));
    // Parameters are numbered from 1. Strings are bound as UTF-16 with SQLITE_TRANSIENT because
    // `text` is destroyed at the end of each iteration, so SQLite must copy it. Any other value is
    // bound as toLongLong().
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            sqlite3_bind_text16(stmt, i + 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        }
    }
    // Column 0 is read on every row so the raw side pays for fetching a value, as the picker does.
    // The loop ends on SQLITE_DONE or on any error alike.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
}

bool deskLine(const char *what, double ms, double rawMs, double target)
{
    // The 1e-6 floor keeps a zero raw time from dividing by zero; 120 ms against 40 ms raw gives a
    // ratio of 3.00. The return value is true only when the figure is over its target, for example
    // 250 ms against 200.
    const double ratio = ms / std::max(rawMs, 1e-6);
    const bool over = ms > target;
    // The verdict carries the line's own peak memory.
    std::printf("%-52s %9.1f %9.1f %7.2f %9.0f %s\n", what, ms, rawMs, ratio, target, bench::verdict(!over));
    return over;
}

} // namespace

QString listedInSection(const QSqlDatabase &db, const QString &goodsSql)
{
    // The model is never shown; it only yields the text of the statement its grid would run, with
    // the goods in the section's order.
    core::db::SqlGridModel model;
    model.setQuery(db, goodsSql, {0}, u"id"_s, catalog::goodsInSectionOrder());
    return model.listedSql();
}

void rawGoodsSearch(const QSqlDatabase &db, const QString &text, qsizetype count)
{
    sqlite3 *handle = core::db::sqliteHandle(db);
    // Pairs sort by absindex first, so the walk below visits sections in tree order.
    std::vector<std::pair<qint64, qint64>> sections; // (absindex, id)
    {
        core::db::RawStatement topics(handle, u"SELECT absindex, id FROM topic"_s);
        while (topics.next())
            sections.emplace_back(topics.integer(0), topics.integer(1));
    }
    std::sort(sections.begin(), sections.end());
    {
        core::db::RawStatement walk(handle, catalog::sectionWalkSql());
        // The pattern is bound once. sqlite3_reset keeps bindings, so only the section id is
        // rebound for each section.
        walk.bindText(2, core::db::likeContaining(text));
        qsizetype walked = 0, matched = 0;
        bool stopped = false;
        for (auto section = sections.cbegin(); section != sections.cend() && !stopped; ++section) {
            walk.bindInteger(1, section->second);
            while (!stopped && walk.next()) {
                // The walk stops for good once it has stepped past kWalkedPlacements rows or meets
                // a null in column 1. After that it falls through to the search index path below.
                stopped = ++walked > catalog::kWalkedPlacements || walk.isNull(1);
                // A nonzero column 2 counts as a match. Reaching `count` matches ends the search
                // here with no further reads.
                if (!stopped && walk.integer(2) != 0 && ++matched == count)
                    return;
            }
            walk.reset();
        }
    }
    // The ids are gathered as text like "[12,34,". The trailing comma is then overwritten with ']'
    // to give "[12,34]".
    QByteArray ids = "[";
    qsizetype found = 0;
    {
        const core::db::GoodsSearchStatement statement = core::db::goodsContainingStatement(db, text);
        core::db::RawStatement goods(handle, statement.sql);
        goods.bindValues(statement.values);
        for (; goods.next(); ++found)
            ids += QByteArray::number(goods.integer(0)) + ',';
    }
    // With nothing found, the buffer is still "[" and no placements are read.
    if (found == 0)
        return;
    ids.back() = ']';
    // Few goods are looked up through goodsPlacementsSql with the id list. Otherwise every
    // placement in topic_store is stepped in one pass.
    if (catalog::probesPlacements(db, found))
        deskRawStep(handle, catalog::goodsPlacementsSql(), {QString::fromLatin1(ids)});
    else
        deskRawStep(handle, u"SELECT topic_id, store_id, pos FROM topic_store"_s, {});
}

bool benchDeskPicker(const QSqlDatabase &db, const QString &workDir, qint64 bigSection)
{
    std::printf("\nOrder desk's goods picker (raw: the section tree's statement and the desk's goods\n"
                "statement stepped to the end; search raw: the search's statements through the C API as it\n"
                "reads them (the sections, the walk over their placements, past its limit the goods found\n"
                "through the search index and their placements), then the shown section's goods statement;\n"
                "both sides warm, alternated, best of three)\n");
    sqlite3 *handle = core::db::sqliteHandle(db);
    const QString layoutFolder = QDir(workDir).filePath(u"desk-layout"_s);
    QDir().mkpath(layoutFolder);
    const core::OpenShop shop{.database = db};
    bool over = false;

    catalog::TFGoodsSelect picker(nullptr, catalog::GoodsSelectVariant::Desk);
    picker.setLayoutFolder(layoutFolder);
    picker.setPreviewSite(u"http://shop.example.com"_s);
    const QList<core::SectionRow> sections = core::loadSectionRows(db);
    // With no sections, 0 is used as the start topic.
    const qint64 firstTopic = sections.isEmpty() ? 0 : sections.first().id;
    const QString topicSql =
        u"SELECT id, name, tlevel, absindex, istype, active FROM topic ORDER BY absindex"_s;
    const QString goodsSql = listedInSection(db, catalog::deskGoodsInSectionSql());
    const QByteArray bigLabel =
        counted("desk picker opening on the {n} section",
                scalarOf(db, u"SELECT count(*) FROM topic_store WHERE topic_id = ?"_s, {bigSection}));
    // Two openings: the first section with a 200 ms target, and the big section with 500 ms.
    for (const auto &[topic, label, target] :
         {std::tuple{firstTopic, QByteArray("desk picker opening (tree, first section)"), 200.0},
          std::tuple{bigSection, bigLabel, 500.0}}) {
        const Compared c = alternated(
            [&] {
                picker.setStartTopic(int(topic));
                picker.setShop(shop);
                picker.show();
                // Closing after each run makes the next run open the window afresh.
                picker.reject();
            },
            [&] {
                deskRawStep(handle, topicSql, {});
                deskRawStep(handle, goodsSql, {topic});
            });
        over |= deskLine(label.constData(), c.ours.wall * 1000, c.raw.wall * 1000, target);
    }

    // Enter in the search field: a goods outside the first 10,000, found in its
    // own section and in the section of all goods; each Enter shows the hit's
    // section.
    QSqlQuery far =
        core::db::runSql(db, u"SELECT code FROM store WHERE id > 10000 AND code <> '' ORDER BY id LIMIT 1"_s);
    // If no goods past id 10000 has a code, an empty code is searched for.
    const QString code = far.next() ? far.value(0).toString() : QString();
    const QList<catalog::GoodsMatch> matches = catalog::findGoods(db, code);
    auto *search = picker.findChild<QLineEdit *>(u"ESearch"_s);
    picker.setStartTopic(int(firstTopic));
    picker.setShop(shop);
    picker.show();
    for (const auto &[hit, label] : {std::pair{0, "desk picker search: Enter, hit in its own section"},
                                     std::pair{1, "desk picker search: Enter, hit in the big one"}}) {
        // QList::value yields a default-constructed match when the search found fewer hits than
        // asked.
        const qint64 shown = matches.value(hit).topicId;
        const Compared c = alternated(std::function<Cost()>([&] {
                                          // Each Enter measured from the first section, as the window opens.
                                          picker.reject();
                                          picker.setStartTopic(int(firstTopic));
                                          picker.setShop(shop);
                                          picker.show();
                                          search->setText(code);
                                          emit search->textEdited(code); // typed: the hits start again
                                          // The extra Enters are outside the timing, so for hit 1
                                          // only the second Enter is measured.
                                          for (int i = 0; i < hit; ++i)
                                              picker.ESearchKeyPress();
                                          return measure([&] { picker.ESearchKeyPress(); });
                                      }),
                                      std::function<Cost()>([&] {
                                          return measure([&] {
                                              // The raw search reads up to hit + 2 matches: 2 for
                                              // hit 0, 3 for hit 1.
                                              rawGoodsSearch(db, code, hit + 2);
                                              deskRawStep(handle, goodsSql, {shown});
                                          });
                                      }));
        over |= deskLine(label, c.ours.wall * 1000, c.raw.wall * 1000, 100.0);
    }
    // The picker was left shown by the last search run.
    picker.reject();
    return over;
}

} // namespace bench
