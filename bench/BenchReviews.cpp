// The review moderation at the size of a busy shop, beside the raw cost
// measured in the same run:
//   - a COMMENT reply of 100,000 reviews, zipped as the storefront sends it,
//     unpacked and loaded into store_comment in place of the old rows, against
//     unpacking the same bytes, pugixml parsing them and a bare prepared
//     insert of the same rows in one transaction (target: at most 2x);
//   - the review list of 50,000 reviews over 10,000 goods opened by the
//     window's statement and model, also with a text in its filter row
//     (target: under 0.5 s each).
#include "bench/BenchReviews.h"

#include "bench/BareInsert.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/Verdict.h"
#include "content/listing/ListingReply.h"
#include "content/reviews/Reviews.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/RecordXml.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlGridModel.h"
#include "core/sql/Transaction.h"
#include "platform/Xml.h"
#include "platform/Zip.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kReplyReviews = 100000;
constexpr int kListedReviews = 50000;
constexpr int kReviewGoods = 10000;

// The reply document as the storefront writes it: Windows-1251 with its declaration.
QByteArray reviewsDocument(int count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><RESULT><COMMENT total=\"" +
                     QByteArray::number(count) + "\" transfer=\"" + QByteArray::number(count) + "\">";
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
    // "Хороший товар, доставили быстро" in Windows-1251.
    const QByteArray text =
        "\xd5\xee\xf0\xee\xf8\xe8\xe9 \xf2\xee\xe2\xe0\xf0, \xe4\xee\xf1\xf2\xe0\xe2\xe8\xeb\xe8 "
        "\xe1\xfb\xf1\xf2\xf0\xee";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<ROW id=\"" + QByteArray::number(i + 1) + "\" store_id=\"" +
               QByteArray::number(i % kReviewGoods + 1) + "\" date_time=\"" +
               base.addSecs(qint64(i) * 37).toString(u"yyyy-MM-dd hh:mm:ss"_s).toLatin1() +
               "\" name=\"visitor" + n + "\" email=\"v" + n + "@example.ru\" mess_text=\"" + text + " " + n +
               "\" set_voice=\"" + QByteArray::number(i % 6) + "\" ip=\"10." + QByteArray::number(i % 250) +
               ".0." + QByteArray::number(i % 200) + "\"/>";
    }
    return xml + "</COMMENT></RESULT>";
}

bool reviewReport(const char *what, double seconds, double raw, double target, double stepPeakMb)
{
    const double ratio = seconds / std::max(raw, 1e-6);
    std::printf("%-52s %8.3f s  raw %8.3f s  ratio %5.2f  target %4.1f  %s\n", what, seconds, raw, ratio,
                target, bench::verdict(ratio <= target, stepPeakMb));
    return ratio <= target;
}

bool benchReviewReply(const QString &folder, QSqlDatabase &db)
{
    const QString entry = u"comment_result_00000000000000000.xml"_s;
    platform::Zip::Writer writer;
    writer.addData(entry, reviewsDocument(kReplyReviews));
    const QByteArray archive = writer.finish();
    const core::db::TableDef &table = *core::db::findShopTable(u"store_comment");
    // The load's own peak: not building and zipping the document, nor the breakdown after it.
    bench::restartPeakMemory();

    // Each side runs twice and keeps its better run (the first touch of fresh
    // memory is no part of either piece of work).
    const auto best = [](const std::function<void()> &work) {
        const bench::Cost first = bench::measure(work);
        const bench::Cost second = bench::measure(work);
        return first.cpu < second.cpu ? first : second;
    };
    const bench::Cost load = best([&] {
        const QByteArray answer = platform::Zip::readEntry(archive, entry);
        content::listing::loadListingReply(answer, content::reviews::kReviewsSection, db, table,
                                           content::listing::LoadMode::Replace);
    });
    const qint64 rows = bench::scalarOf(db, u"SELECT COUNT(*) FROM store_comment"_s);

    // The raw side writes the columns a reply fills (all but the local mark).
    bench::TableFill fill{&table, {}, kReplyReviews, 0};
    for (int c = 0; c < int(table.columns.size()); ++c)
        if (table.columns[c].name != QLatin1String("do"))
            fill.columns.push_back(c);
    const bench::Cost raw = best([&] {
        const QByteArray answer = platform::Zip::readEntry(archive, entry);
        pugi::xml_document doc;
        bench::rawParse(doc, answer);
        (void)bench::bareInsert(folder + u"/bare-reviews.db"_s, {fill});
    });
    const double loadPeakMb = bench::peakMemoryMb();
    // Where the time goes: unpacking, reading the Windows-1251 document (decoded
    // by the program's codec before pugixml sees it), storing the rows.
    const QByteArray answer = platform::Zip::readEntry(archive, entry);
    const bench::Cost unzip = bench::measure([&] { (void)platform::Zip::readEntry(archive, entry); });
    const bench::Cost parse = bench::measure([&] { (void)platform::Xml::parse(answer); });
    const pugi::xml_document document = platform::Xml::parse(answer);
    core::db::runSql(db, u"DELETE FROM store_comment"_s);
    const bench::Cost store = bench::measure(
        [&] { core::LoadXmlRowsToTable(document.document_element().child("COMMENT"), db, table); });
    std::printf(
        "review reply: %lld rows, %.1f MB zipped to %.1f MB; processor time: unpacking %.3f s, reading the "
        "document %.3f s, storing the rows %.3f s; raw parse and bare insert %.3f s\n",
        rows, double(answer.size()) / 1048576.0, double(archive.size()) / 1048576.0, unzip.cpu, parse.cpu,
        store.cpu, raw.cpu);
    return rows == kReplyReviews && reviewReport("review reply loaded into store_comment (processor time)",
                                                 load.cpu, raw.cpu, 2.0, loadPeakMb);
}

bool benchReviewList(QSqlDatabase &db)
{
    {
        core::db::Transaction transaction(db);
        core::db::runSql(db, u"DELETE FROM store_comment WHERE id > ?"_s, {kListedReviews});
        core::db::runSql(db, u"DELETE FROM store"_s);
        QSqlQuery insert = core::db::prepare(db, u"INSERT INTO store (id, code, name) VALUES (?, ?, ?)"_s);
        for (int id = 1; id <= kReviewGoods; ++id) {
            insert.bindValue(0, id);
            insert.bindValue(1, u"A-%1"_s.arg(id));
            insert.bindValue(2, u"Товар номер %1"_s.arg(id));
            core::db::execPrepared(insert);
        }
        transaction.commit();
    }
    // Each list's line follows its own open, so that its peak is that open's and not the seeding's.
    bench::restartPeakMemory();
    using core::db::GridColumn;
    const auto open = [&](const QString &filterField, const QString &filterText) {
        core::db::SqlGridModel model;
        model.setColumns({
            {.field = u"do"_s, .kind = GridColumn::Kind::Lookup, .filterable = false},
            {.field = u"date_time"_s, .kind = GridColumn::Kind::DateTime},
            {.field = u"set_voice"_s, .kind = GridColumn::Kind::Lookup},
            {.field = u"store_id"_s},
            {.field = u"code"_s},
            {.field = u"store_name"_s},
            {.field = u"name"_s},
            {.field = u"email"_s},
            {.field = u"ip"_s},
        });
        QElapsedTimer clock;
        clock.start();
        if (!filterField.isEmpty())
            model.setFilter(filterField, filterText);
        model.setQuery(db, content::reviews::reviewsSql(), {}, u"id"_s);
        // What the grid shows first: a screen of rows.
        for (int row = 0; row < std::min(40, model.rowCount()); ++row)
            for (int c = 0; c < model.columnCount(); ++c)
                (void)model.data(model.index(row, c));
        return std::pair{double(clock.nsecsElapsed()) / 1e9, model.rowCount()};
    };
    const auto [whole, wholeRows] = open({}, {});
    std::printf("%-52s %8.3f s  (%d rows)  target 0.5 s  %s\n", "review list opened", whole, wholeRows,
                bench::verdict(whole < 0.5));
    const auto [filtered, filteredRows] = open(u"store_name"_s, u"ТОВАР НОМЕР 12"_s);
    std::printf("%-52s %8.3f s  (%d rows)  target 0.5 s  %s\n", "review list opened with a filter", filtered,
                filteredRows, bench::verdict(filtered < 0.5));
    return whole < 0.5 && filtered < 0.5 && wholeRows == kListedReviews && filteredRows > 0 &&
           filteredRows < kListedReviews;
}

} // namespace

namespace bench {

bool benchReviews(const QString &folder, QSqlDatabase &db)
{
    const bool reply = benchReviewReply(folder, db);
    return benchReviewList(db) && reply;
}

} // namespace bench
