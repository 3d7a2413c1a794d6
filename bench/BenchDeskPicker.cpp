#include "bench/BenchDeskPicker.h"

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

constexpr int kDeskRuns = 7;

double deskMedianMs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < kDeskRuns; ++run) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[kDeskRuns / 2];
}

// The statement stepped to its end through the C API, reading column 0.
void deskRawStep(sqlite3 *handle, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &stmt, nullptr) != SQLITE_OK)
        throw platform::Failure(QString::fromUtf8(sqlite3_errmsg(handle)));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            sqlite3_bind_text16(stmt, i + 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        }
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
}

bool deskLine(const char *what, double ms, double rawMs, double target)
{
    const double ratio = ms / std::max(rawMs, 1e-6);
    const bool over = ms > target;
    std::printf("%-52s %9.1f %9.1f %7.2f %9.0f %s\n", what, ms, rawMs, ratio, target, bench::verdict(!over));
    return over;
}

} // namespace

QString listedInSection(const QSqlDatabase &db, const QString &goodsSql)
{
    core::db::SqlGridModel model;
    model.setQuery(db, goodsSql, {0}, u"id"_s, catalog::goodsInSectionOrder());
    return model.listedSql();
}

void rawGoodsSearch(const QSqlDatabase &db, const QString &text)
{
    sqlite3 *handle = core::db::sqliteHandle(db);
    QByteArray ids = "[";
    qsizetype found = 0;
    {
        const core::db::GoodsSearchStatement statement = core::db::goodsContainingStatement(db, text);
        core::db::RawStatement goods(handle, statement.sql);
        goods.bindValues(statement.values);
        for (; goods.next(); ++found)
            ids += QByteArray::number(sqlite3_column_int64(goods.get(), 0)) + ',';
    }
    if (found == 0)
        return;
    ids.back() = ']';
    deskRawStep(handle, u"SELECT absindex, id FROM topic"_s, {});
    if (catalog::probesPlacements(db, found))
        deskRawStep(handle, catalog::goodsPlacementsSql(), {QString::fromLatin1(ids)});
    else
        deskRawStep(handle, u"SELECT topic_id, store_id, pos FROM topic_store"_s, {});
}

bool benchDeskPicker(const QSqlDatabase &db, const QString &workDir, qint64 bigSection)
{
    std::printf(
        "\nOrder desk's goods picker (raw: the section tree's statement and the desk's goods\n"
        "statement stepped to the end; search raw: the search's statements (the goods found through the\n"
        "search index and checked by the shop's LIKE, the sections, the placements) through the C API)\n");
    sqlite3 *handle = core::db::sqliteHandle(db);
    const QString layoutFolder = QDir(workDir).filePath(u"desk-layout"_s);
    QDir().mkpath(layoutFolder);
    const core::OpenShop shop{.database = db};
    bool over = false;

    TFGoodsSelect picker(nullptr, GoodsSelectVariant::Desk);
    picker.setLayoutFolder(layoutFolder);
    picker.setPreviewSite(u"http://shop.example.com"_s);
    const QList<core::SectionRow> sections = core::loadSectionRows(db);
    const qint64 firstTopic = sections.isEmpty() ? 0 : sections.first().id;
    const QString topicSql =
        u"SELECT id, name, tlevel, absindex, istype, active FROM topic ORDER BY absindex"_s;
    const QString goodsSql = listedInSection(db, catalog::deskGoodsInSectionSql());
    for (const auto &[topic, label, target] :
         {std::tuple{firstTopic, "desk picker opening (tree, first section)", 200.0},
          std::tuple{bigSection, "desk picker opening on the 100,000 section", 500.0}}) {
        const double raw = deskMedianMs([] {},
                                        [&] {
                                            deskRawStep(handle, topicSql, {});
                                            deskRawStep(handle, goodsSql, {topic});
                                        });
        const double ms = deskMedianMs([] {},
                                       [&] {
                                           picker.setStartTopic(int(topic));
                                           picker.setShop(shop);
                                           picker.show();
                                           picker.reject();
                                       });
        over |= deskLine(label, ms, raw, target);
    }

    // Enter in the search field: a goods outside the first 10,000, found in its
    // own section and in the section of all goods.
    QSqlQuery far =
        core::db::runSql(db, u"SELECT code FROM store WHERE id > 10000 AND code <> '' ORDER BY id LIMIT 1"_s);
    const QString code = far.next() ? far.value(0).toString() : QString();
    const double rawSearch = deskMedianMs([] {}, [&] { rawGoodsSearch(db, code); });
    auto *search = picker.findChild<QLineEdit *>(u"ESearch"_s);
    picker.setStartTopic(int(firstTopic));
    picker.setShop(shop);
    picker.show();
    for (const auto &[hit, label] : {std::pair{0, "desk picker search: Enter, hit in its own section"},
                                     std::pair{1, "desk picker search: Enter, hit in the 100,000 one"}}) {
        const double ms = deskMedianMs(
            [&] {
                search->setText(code);
                emit search->textEdited(code); // typed: the hits start again
                for (int i = 0; i < hit; ++i)
                    picker.ESearchKeyPress();
            },
            [&] { picker.ESearchKeyPress(); });
        over |= deskLine(label, ms, rawSearch, 100.0);
    }
    picker.reject();
    return over;
}

} // namespace bench
