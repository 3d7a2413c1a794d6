// The affiliate programme's visits statistics at the size of a busy shop,
// beside the raw cost measured in the same run:
//   - a visits reply of 100,000 rows, zipped as the storefront sends it,
//     unpacked and loaded into partner_stat, against unpacking the same bytes,
//     pugixml parsing them and a bare prepared insert of the same rows in one
//     transaction (target: at most 2x);
//   - the visits grid opened over those rows by the real window's model, with
//     the daily grid's footers summed over as many rows (target: under 0.5 s).
//
//   bench_content
#include "bench/BareInsert.h"
#include "bench/BenchHelpers.h"
#include "bench/BenchReviews.h"
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "content/listing/ListingReply.h"
#include "content/partners/PartnerStats.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/RecordXml.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlGridModel.h"
#include "platform/Xml.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kVisits = 100000;

bool contentReport(const char *what, double seconds, double raw, double target, double stepPeakMb)
{
    const double ratio = seconds / std::max(raw, 1e-6);
    std::printf("%-52s %8.3f s  raw %8.3f s  ratio %5.2f  target %4.1f  %s\n", what, seconds, raw, ratio,
                target, bench::verdict(ratio <= target, stepPeakMb));
    return ratio <= target;
}

// The reply document as the storefront writes it: Windows-1251 with its declaration.
QByteArray visitsDocument(const char *section, bool days)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><RESULT><" + QByteArray(section) +
                     " total=\"" + QByteArray::number(kVisits) + "\" transfer=\"" +
                     QByteArray::number(kVisits) + "\">";
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < kVisits; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (days) {
            xml += "<R partner_id=\"" + QByteArray::number(i % 500) + "\" partner_login=\"partner" +
                   QByteArray::number(i % 500) + "\" isday=\"" +
                   base.addDays(i / 500).toString(u"yyyy-MM-dd"_s).toLatin1() + "\" click_all=\"" +
                   QByteArray::number(i % 97) + "\" click_accept=\"" + QByteArray::number(i % 41) +
                   "\" click_to_accept=\"42.25\"/>";
            continue;
        }
        xml += "<R partner_id=\"" + QByteArray::number(i % 500) + "\" partner_login=\"partner" +
               QByteArray::number(i % 500) + "\" date_time=\"" +
               base.addSecs(i * 13).toString(u"yyyy-MM-dd hh:mm:ss"_s).toLatin1() + "\" ip=\"10.0." +
               QByteArray::number(i % 250) + ".1\" from_page=\"https://search.example/?q=" + n +
               "&amp;p=2\" click_accept=\"" + QByteArray::number(i % 4 - 1) + "\"/>";
    }
    return xml + "</" + QByteArray(section) + "></RESULT>";
}

QByteArray zipped(const QByteArray &document)
{
    platform::Zip::Writer writer;
    writer.addData(u"partner_result_00000000000000000.xml"_s, document);
    return writer.finish();
}

bool benchVisitsLoad(const QString &folder, QSqlDatabase &db)
{
    const QByteArray archive = zipped(visitsDocument("LOG", false));
    const core::db::TableDef &table = *core::db::findShopTable(u"partner_stat");
    const QString entry = u"partner_result_00000000000000000.xml"_s;
    // The load's own peak: not building and zipping the document, nor the breakdown after it.
    bench::restartPeakMemory();

    // Each side runs twice and keeps its better run: the first touch of some
    // hundred megabytes of fresh memory costs page faults that are no part of
    // either piece of work.
    const auto best = [](const std::function<void()> &work) {
        const bench::Cost first = bench::measure(work);
        const bench::Cost second = bench::measure(work);
        return first.cpu < second.cpu ? first : second;
    };
    const bench::Cost load = best([&] {
        const QByteArray answer = platform::Zip::readEntry(archive, entry);
        content::listing::loadListingReply(answer, u"LOG", db, table, content::listing::LoadMode::Replace);
    });
    const qint64 rows = bench::scalarOf(db, u"SELECT COUNT(*) FROM partner_stat"_s);

    bench::TableFill fill{&table, {}, kVisits, 0};
    for (int c = 0; c < int(table.columns.size()); ++c)
        fill.columns.push_back(c);
    bench::BareRun bare;
    const bench::Cost raw = best([&] {
        const QByteArray answer = platform::Zip::readEntry(archive, entry);
        pugi::xml_document doc;
        bench::rawParse(doc, answer);
        bare = bench::bareInsert(folder + u"/bare.db"_s, {fill});
    });
    const double loadPeakMb = bench::peakMemoryMb();
    // Where the time goes: unpacking, reading the Windows-1251 document (decoded
    // by the program's codec before pugixml sees it), storing the rows.
    const QByteArray answer = platform::Zip::readEntry(archive, entry);
    const bench::Cost unzip = bench::measure([&] { (void)platform::Zip::readEntry(archive, entry); });
    const bench::Cost parse = bench::measure([&] { (void)platform::Xml::parse(answer); });
    const pugi::xml_document document = platform::Xml::parse(answer);
    core::db::runSql(db, u"DELETE FROM partner_stat"_s);
    const bench::Cost store = bench::measure(
        [&] { core::LoadXmlRowsToTable(document.document_element().child("LOG"), db, table); });
    std::printf(
        "visits reply: %lld rows, %.1f MB zipped to %.1f MB; processor time: unpacking %.3f s, reading the "
        "document %.3f s, storing the rows %.3f s; raw parse and bare insert %.3f s\n",
        rows, double(answer.size()) / 1048576.0, double(archive.size()) / 1048576.0, unzip.cpu, parse.cpu,
        store.cpu, raw.cpu);
    return rows == kVisits && contentReport("visits reply loaded into partner_stat (processor time)",
                                            load.cpu, raw.cpu, 2.0, loadPeakMb);
}

bool benchGridOpen(QSqlDatabase &db)
{
    content::listing::loadListingReply(visitsDocument("LOG", true), u"LOG", db,
                                       *core::db::findShopTable(u"partner_stat_days"),
                                       content::listing::LoadMode::Replace);
    // Each grid's line follows its own open, so that its peak is that open's and not the reply's.
    bench::restartPeakMemory();
    using core::db::GridColumn;
    const auto open = [&](content::partners::StatKind kind, QList<GridColumn> columns) {
        core::db::SqlGridModel model;
        model.setColumns(std::move(columns));
        QElapsedTimer clock;
        clock.start();
        model.setQuery(db, content::partners::statListSql(kind), {}, content::partners::statListKey(kind));
        // What the grid shows first: a screen of rows and the footers.
        for (int row = 0; row < std::min(40, model.rowCount()); ++row)
            for (int c = 0; c < model.columnCount(); ++c)
                (void)model.data(model.index(row, c));
        for (const GridColumn &column : model.columns())
            if (column.footer == GridColumn::Footer::Sum)
                (void)model.columnSum(column.field);
        return std::pair{double(clock.nsecsElapsed()) / 1e9, model.rowCount()};
    };
    const auto [visits, visitRows] = open(content::partners::StatKind::Visits,
                                          {{.field = u"date_time"_s, .kind = GridColumn::Kind::DateTime},
                                           {.field = u"partner_id"_s},
                                           {.field = u"partner_login"_s},
                                           {.field = u"ip"_s},
                                           {.field = u"from_page"_s},
                                           {.field = u"click_accept"_s, .kind = GridColumn::Kind::Lookup}});
    std::printf("%-52s %8.3f s  (%d rows)  target 0.5 s  %s\n", "visits grid opened", visits, visitRows,
                bench::verdict(visits < 0.5));
    const auto [days, dayRows] = open(content::partners::StatKind::Days,
                                      {{.field = u"isday"_s},
                                       {.field = u"partner_id"_s},
                                       {.field = u"partner_login"_s},
                                       {.field = u"click_all"_s, .footer = GridColumn::Footer::Sum},
                                       {.field = u"click_accept"_s, .footer = GridColumn::Footer::Sum},
                                       {.field = u"click_to_accept"_s}});
    std::printf("%-52s %8.3f s  (%d rows)  target 0.5 s  %s\n", "daily grid opened with its footers", days,
                dayRows, bench::verdict(days < 0.5));
    return visits < 0.5 && days < 0.5 && visitRows == kVisits && dayRows == kVisits;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/.local/share"_s).toUtf8());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    const QString shopDir = home.path() + u"/shop"_s;
    QDir().mkpath(shopDir + u"/Tables"_s);
    bool ok = false;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), u"bench-content"_s);
        core::db::createMissingTables(db);
        ok = benchVisitsLoad(home.path(), db);
        ok = benchGridOpen(db) && ok;
        ok = bench::benchReviews(home.path(), db) && ok;
    }
    core::db::closeShopDatabase(u"bench-content"_s);
    return bench::finishWithVerdicts(ok ? 0 : 1);
}
