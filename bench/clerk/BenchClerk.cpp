// The order desk's full catalogue mirror on loopback: the stand-in holds the
// 19 mirrored tables of the large generated shop (100,000 goods), and the
// desk reloads them all through its request channel in parts of 1125 rows.
// Our side (the channel reading each reply: unpacking a zipped one and
// decoding its text; then reading the document and writing the rows) is set
// against the raw cost of the same work, measured in the same run over the
// very replies received: the value taken (or the entry unzipped), turned from
// Windows-1251 into UTF-8 by a plain table unless it declares UTF-8, a
// pugixml parse, plus bare inserts of as many rows in one transaction
// (bench/BareInsert.h). The channel's share of our side is timed on the same
// reply bodies, fetched again after the timed run. The longest stretch in
// which no pending events were let through is printed too.
//
//   bench_clerk [--scale F] [--shop DIR]
//
// Targets: the whole mirror under 60 s; our side within 2x the raw cost;
// events at least every 200 ms.
#include "bench/BareInsert.h"
#include "bench/BenchCommandLine.h"
#include "bench/PeakMemory.h"
#include "bench/ReplyReading.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "clerk/DeskFiles.h"
#include "clerk/DeskTables.h"
#include "clerk/mirror/CatalogueMirror.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "tests/storefront/client/StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <pugixml.hpp>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

double secondsOf(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

// The generated shop's rows of one table as a seed of the stand-in's store.
void seedTable(const testsupport::StandIn &standIn, const QSqlDatabase &shop, const QString &table)
{
    QSqlQuery query(shop);
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT * FROM \""_s + table + u'"'))
        throw platform::Failure(u"cannot read "_s + table);
    const QSqlRecord record = query.record();
    QJsonArray columns;
    for (int c = 0; c < record.count(); ++c)
        columns.append(record.fieldName(c));
    QJsonArray rows;
    while (query.next()) {
        QJsonArray row;
        for (int c = 0; c < record.count(); ++c) {
            const QVariant value = query.value(c);
            row.append(value.isNull() ? QJsonValue() : QJsonValue(value.toString()));
        }
        rows.append(row);
    }
    const QJsonObject body{
        {u"tables"_s, QJsonObject{{table, QJsonObject{{u"columns"_s, columns}, {u"rows"_s, rows}}}}}};
    const QByteArray reply =
        standIn.control("POST", "store/seed", QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (reply != "OK")
        throw platform::Failure(u"the stand-in refused "_s + table + u": "_s + QString::fromUtf8(reply));
}

int run(const QString &folder, const bench::ScaleAndShop &options)
{
    QString shopDir = options.shop;
    if (shopDir.isEmpty()) {
        shopDir = folder + u"/shop"_s;
        std::printf("generating the shop (scale %.3f)...\n", options.scale);
        bench::createGeneratedShop(shopDir, bench::ShopScale::scaled(options.scale));
    }

    testsupport::StandInOptions standInOptions;
    standInOptions.record = false;
    testsupport::StandIn standIn(standInOptions);
    if (!standIn.isRunning())
        throw platform::Failure(u"the stand-in did not start: "_s + standIn.startError());
    {
        QSqlDatabase shop = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), u"generated"_s);
        for (const QString &table : clerk::mirroredTables())
            seedTable(standIn, shop, table);
        shop = QSqlDatabase();
        core::db::closeShopDatabase(u"generated"_s);
    }
    const QByteArray manager =
        R"({"tables":{"manager":{"columns":["id","login","pass"],"rows":[["3","anna","pw"]]}}})";
    if (standIn.control("POST", "store/seed", manager) != "OK")
        throw platform::Failure(u"no manager"_s);

    const clerk::DeskFiles files = clerk::deskFilesIn(folder + u"/desk"_s, folder + u"/Vendclerk.ini"_s);
    clerk::prepareDeskFolder(files, QString());
    core::OpenShop desk = clerk::openDeskDatabase(files, u"desk"_s);

    core::channel::RequestChannel channel(core::channel::ChannelPolicy::vendclerk());
    channel.policy().askToRepeat = false;
    channel.policy().showError = [](const QString &message) {
        std::fprintf(stderr, "channel: %s\n", message.toUtf8().constData());
    };
    core::channel::ConnectionSettings connection;
    connection.url = standIn.baseUrl();
    connection.login = u"anna"_s;
    connection.password = u"pw"_s;
    channel.setConnectionSource([connection] { return connection; });

    QElapsedTimer clock;
    QElapsedTimer sinceEvents;
    qint64 inSend = 0;
    qint64 longestGap = 0;
    QList<core::channel::Request> partRequests;
    auto eventsPassed = [&] {
        longestGap = std::max(longestGap, sinceEvents.nsecsElapsed());
        QCoreApplication::processEvents();
        sinceEvents.restart();
    };
    clerk::mirror::MirrorHooks hooks;
    hooks.send = [&](const core::channel::Request &request) {
        eventsPassed();
        QElapsedTimer one;
        one.start();
        core::channel::Reply reply = channel.send(request); // its own event loop while it waits
        inSend += one.nsecsElapsed();
        if (request.fields.command == u"GET_TABLE_DATA"_s)
            partRequests.append(request);
        sinceEvents.restart();
        return reply;
    };
    hooks.progress = [&](qint64, qint64) {
        eventsPassed();
        return true;
    };
    int partRows = 0;
    hooks.partProgress = [&](qint64, qint64) {
        // The desk lets events through from here at most every 50 ms.
        if (++partRows % 256 == 0 && sinceEvents.nsecsElapsed() > 50'000'000)
            eventsPassed();
        return true;
    };
    std::printf("mirroring...\n");
    // The mirror's own peak, for all three lines: not the seeding above nor the raw side below.
    bench::restartPeakMemory();
    clock.start();
    sinceEvents.start();
    const clerk::mirror::Outcome outcome = clerk::mirror::runMirror(desk.database, 1125, hooks);
    const qint64 total = clock.nsecsElapsed();
    const double mirrorPeakMb = bench::peakMemoryMb();
    if (outcome != clerk::mirror::Outcome::Reloaded)
        throw platform::Failure(u"the mirror did not reload"_s);

    // The raw cost of our side.
    std::vector<bench::TableFill> fills;
    qint64 rows = 0;
    for (const QString &table : clerk::mirroredTables()) {
        bench::TableFill fill;
        fill.table = clerk::findDeskTable(table);
        for (std::size_t c = 0; c < fill.table->columns.size(); ++c)
            fill.columns.push_back(int(c));
        QSqlQuery count = core::db::runSql(desk.database, u"SELECT count(*) FROM \""_s + table + u'"');
        count.next();
        fill.rows = count.value(0).toLongLong();
        rows += fill.rows;
        // The bare writer fills text columns with one fixed text, which a text
        // key would repeat: `shop_values` (a few dozen rows) is left out of it.
        bool textKey = false;
        for (const QLatin1String key : fill.table->primaryKey)
            textKey = textKey || fill.table->column(QString(key))->kind == core::db::ColumnKind::Text;
        if (fill.rows > 0 && !textKey)
            fills.push_back(fill);
    }
    // The channel's part of our side: each reply body classified, unpacked
    // when zipped, and decoded into the answer's text, as send() did inside
    // the time counted as waiting.
    const bench::RepliesAgain again = bench::fetchRepliesAgain(channel, partRequests);
    const QList<QByteArray> &bodies = again.bodies;
    const qint64 channelWork = again.channelNs;

    const bench::PlainDecoder decode;
    qint64 unzip = 0;
    qint64 decoding = 0;
    qint64 parse = 0;
    for (const QByteArray &body : bodies) {
        const bench::PlainReply plain = bench::readPlainReply(body, decode);
        unzip += plain.unzipNs;
        decoding += plain.decodeNs;
        clock.restart();
        pugi::xml_document doc;
        doc.load_buffer(plain.text.data(), plain.text.size());
        parse += clock.nsecsElapsed();
    }
    const bench::BareRun bare = bench::bareInsert(folder + u"/bare.db"_s, fills);
    const double raw = secondsOf(unzip + decoding + parse) + bare.total;
    const double ours = secondsOf(total - inSend + channelWork);

    std::printf("rows %lld in %lld parts\n", static_cast<long long>(rows),
                static_cast<long long>(bodies.size()));
    std::printf("whole mirror %7.2f s   target < 60 s %s\n", secondsOf(total),
                bench::verdict(secondsOf(total) < 60, mirrorPeakMb));
    std::printf("our side     %7.2f s   (of it the channel's reading of the replies %.2f s)\n", ours,
                secondsOf(channelWork));
    std::printf(
        "raw          %7.2f s   (value or unzip %.2f s + Windows-1251 to UTF-8 where undeclared %.2f s + "
        "pugixml parse %.2f s + bare inserts %.2f s)\n",
        raw, secondsOf(unzip), secondsOf(decoding), secondsOf(parse), bare.total);
    std::printf("our side / raw ratio %.2f   target <= 2 %s\n", ours / raw,
                bench::verdict(ours / raw <= 2, mirrorPeakMb));
    std::printf("longest stretch without events %.0f ms   target <= 200 ms %s\n", double(longestGap) / 1e6,
                bench::verdict(longestGap <= 200'000'000, mirrorPeakMb));
    desk.database = QSqlDatabase();
    core::db::closeShopDatabase(u"desk"_s);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto options = bench::parseScaleAndShop(app.arguments(), "bench_clerk");
    if (!options)
        return 2;
    return bench::runInTemporaryFolder([&](const QString &folder) { return run(folder, *options); });
}
