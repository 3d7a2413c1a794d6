// Vendcrawl at the size of a large supplier: a price list of 100,000 lines made
// from the generated shop's goods (codes, names, counts, status texts, prices
// like "1 234,50 руб.") and a currency file, each step beside its raw cost
// measured in the same run:
//   - the parse of both files, every row made from its line as the run makes
//     them, against a raw read of the same file (read, decoded from
//     Windows-1251, split into lines and cells): at most 2x;
//   - building and zipping every part's document (500 rows each) against a
//     bare XML write of the same rows plus the same zip: at most 2x;
//   - the whole run (parse and upload in parts of 500) to the stand-in
//     (started with --no-record) on loopback: under 20 s;
//   - peak memory of the parse and of making every row, per byte of the file,
//     on padded files of 32 MB (blank lines only, the price list padded with
//     blank lines, one-character lines, TAB-only lines, long lines): under 4x.
//     Each file is read in a fresh process (this program started again with
//     --memory), its peak resident size taken from the kernel.
// Each ratio takes the best of three runs of both sides and holds only when
// both its wall-clock and its processor-time ratio do (processor time is
// printed for a machine shared with other jobs, but does not excuse the wall
// clock).
//
//   bench_crawl [goods]      (100000 unless given)
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "crawl/pricelist/PriceList.h"
#include "crawl/upload/PriceUpload.h"
#include "exchange/common/TabText.h"
#include "platform/Win1251.h"
#include "platform/Zip.h"
#include "tests/storefront/client/StandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPartRows = 500;

bool reportRatio(const char *what, const bench::Cost &ours, const bench::Cost &raw, double target)
{
    const double ratio = ours.wall / std::max(raw.wall, 1e-6);
    const double cpuRatio = ours.cpu / std::max(raw.cpu, 1e-6);
    const bool holds = ratio <= target && cpuRatio <= target;
    std::printf("%-52s %7.3f s  raw %7.3f s  ratio %5.2f (cpu %5.2f)  target %3.1f  %s\n", what, ours.wall,
                raw.wall, ratio, cpuRatio, target, bench::verdict(holds));
    return holds;
}

crawl::PriceProfile supplierProfile(const QString &priceFile, const QString &currencyFile);

// A value of /proc/self/status in bytes ("VmHWM", "VmRSS"), 0 when unknown.
qint64 statusBytes(const char *key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key) && line.size() > qsizetype(std::strlen(key)) &&
            line[qsizetype(std::strlen(key))] == ':')
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLongLong() *
                   1024;
    }
    return 0;
}

// The child's side of a memory measurement: parses the file with the profile
// of the benchmark, makes every row in parts of 500, and prints the growth of
// the peak resident size over what the process held before, then that peak itself.
int measureMemory(const QString &priceFile, const QString &currencyFile)
{
    // The peak so far is set back to the present size, so start-up does not count.
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusBytes("VmRSS");
    crawl::ParsedLists parsed = crawl::loadPriceListFiles(supplierProfile(priceFile, currencyFile));
    if (!parsed.ok()) {
        std::printf("error %s\n", qPrintable(parsed.error));
        return 1;
    }
    std::size_t made = 0;
    std::vector<crawl::PriceRow> part;
    for (std::size_t from = 0; from < parsed.prices->size();) {
        part.clear();
        from = parsed.prices->sendableRows(from, kPartRows, part);
        made += part.size();
    }
    const qint64 peak = statusBytes("VmHWM");
    std::printf("peak %lld rows %zu hwm %lld\n", static_cast<long long>(peak - before), made,
                static_cast<long long>(peak));
    return 0;
}

// Padded files of about `bytes` bytes, each made of one line shape repeated.
struct PaddedFile
{
    const char *what;
    QByteArray line;
    QByteArray prefix; // written once in front (the real price list)
};

void writePadded(const QString &path, const PaddedFile &shape, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(shape.prefix);
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += shape.line;
    for (qint64 written = shape.prefix.size(); written < bytes; written += block.size())
        file.write(block);
}

// The best of three of a piece of work, wall and processor time apart.
bench::Cost bestOf(const std::function<void()> &work)
{
    bench::Cost best{1e9, 1e9};
    for (int i = 0; i < 3; ++i) {
        const bench::Cost c = bench::measure(work);
        best.wall = std::min(best.wall, c.wall);
        best.cpu = std::min(best.cpu, c.cpu);
    }
    return best;
}

// The supplier's files, written from the generated shop's goods.
void writeSupplierFiles(const QString &folder, int goods, const QString &priceFile,
                        const QString &currencyFile)
{
    const QString shop = folder + u"/shop"_s;
    bench::ShopScale scale;
    scale.goods = goods;
    scale.sections = std::max(1, goods / 20);
    scale.characteristicValues = 1;
    scale.parameterValues = 1;
    scale.orders = 1;
    scale.basketLines = 1;
    const bench::GeneratedShop generated = bench::createGeneratedShop(shop, scale);
    std::printf("generated shop: %lld rows in %.1f s\n", static_cast<long long>(generated.rows()),
                generated.seconds);

    static const char *const statuses[] = {"Есть на складе", "Отсутствует", "Ожидается", "Под заказ"};
    QString text;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shop), u"crawl"_s);
        QSqlQuery goodsRows =
            core::db::runSql(db, u"SELECT code, name, price, status FROM store ORDER BY id"_s);
        qint64 n = 0;
        while (goodsRows.next()) {
            ++n;
            const core::Money price = core::Money::fromStorage(goodsRows.value(2).toDouble(), 2);
            QString amount = price.toLocaleText(2);
            for (qsizetype at = amount.indexOf(u',') - 3; at > 0; at -= 3)
                amount.insert(at, u' ');
            const int status = std::clamp(goodsRows.value(3).toInt(), 0, 3);
            text += goodsRows.value(0).toString() + u'\t' + goodsRows.value(1).toString() + u'\t' +
                    QString::number(n % 7 == 0 ? 0 : n % 120) + u'\t' + QString::fromUtf8(statuses[status]) +
                    u'\t' + amount + u" руб.\t"_s + QString::number(n % 15) + u",5\r\n"_s;
        }
    }
    core::db::closeShopDatabase(u"crawl"_s);
    QFile price(priceFile);
    if (!price.open(QIODevice::WriteOnly) || price.write(platform::Win1251::encode(text)) < 0)
        std::printf("cannot write %s\n", qPrintable(priceFile));
    price.close();
    QFile currency(currencyFile);
    if (currency.open(QIODevice::WriteOnly))
        currency.write(
            platform::Win1251::encode(u"USD\t91,2500\r\nEUR\t99,10\r\nруб.\t1\r\nCNY\t12,6\r\n"_s));
}

crawl::PriceProfile supplierProfile(const QString &priceFile, const QString &currencyFile)
{
    crawl::PriceProfile p;
    p.updateFile = priceFile;
    p.updateCurrency = currencyFile;
    p.code = 1;
    p.how = 3;
    p.status = 4;
    p.price = 5;
    p.partProc = 6;
    p.status1 = u"Отсутствует"_s;
    p.status2 = u"Ожидается"_s;
    p.status3 = u"Под заказ"_s;
    p.activeHowNotNull = true;
    p.noActiveHowNull = true;
    p.xmlAsHow = true;
    p.currName = 1;
    p.currMult = 2;
    p.instrHow = kPartRows;
    return p;
}

// The raw document of a part: the same elements and attributes, every value
// written straight from the row.
QByteArray bareDocument(std::span<const crawl::CurrencyRow> currencies, std::span<const crawl::PriceRow> rows)
{
    QByteArray out;
    out.reserve(qsizetype(rows.size()) * 200 + 512);
    out += "<KORVEXSHOP Version=\"5.4.0\"><CURRENCY>";
    for (const crawl::CurrencyRow &c : currencies)
        out += "<ROW id=\"" + QByteArray::number(c.id) + "\" name=\"" +
               platform::Win1251::encode(c.name.value_or(QString())) + "\" mult=\"" +
               c.mult.value_or(core::Money()).toXmlText().toLatin1() + "\"/>";
    out += "</CURRENCY><PRICELIST how=\"True\" active=\"True\" status=\"True\" part_proc=\"True\" "
           "price=\"True\" "
           "in_xml=\"True\">";
    const auto number = [](const auto &value) { return value ? QByteArray::number(*value) : QByteArray(); };
    const auto amount = [](const std::optional<core::Money> &value) {
        return value ? value->toXmlText().toLatin1() : QByteArray("0");
    };
    const auto text = [](const std::optional<QString> &value) {
        return value ? platform::Win1251::encode(*value) : QByteArray();
    };
    for (const crawl::PriceRow &r : rows) {
        out += "<ROW id=\"" + QByteArray::number(r.id) + "\" code=\"" + text(r.code) + "\" how=\"" +
               number(r.how) + "\" active=\"" + number(r.active) + "\" status=\"" + number(r.status) +
               "\" part_proc=\"" + amount(r.partProc) + "\" prov_price=\"" + amount(r.provPrice) +
               "\" prov_price_curr=\"" + text(r.provPriceCurr) + "\" price=\"" + amount(r.price) +
               "\" price_curr=\"" + text(r.priceCurr) + "\" disc_price=\"" + amount(r.discPrice) +
               "\" disc_price_curr=\"" + text(r.discPriceCurr) + "\" in_xml=\"" + number(r.inXml) + "\"/>";
    }
    out += "</PRICELIST></KORVEXSHOP>";
    return out;
}

QByteArray zipped(const QByteArray &document)
{
    return platform::Zip::zipToMemory({platform::Zip::Entry{u"SomeData.xml"_s, document, {}}});
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/.local/share"_s).toUtf8());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc == 4 && QByteArray(argv[1]) == "--memory")
        return measureMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int goods = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 100000;

    const QString priceFile = home.path() + u"/price.txt"_s;
    const QString currencyFile = home.path() + u"/curr.txt"_s;
    writeSupplierFiles(home.path(), goods, priceFile, currencyFile);
    const crawl::PriceProfile profile = supplierProfile(priceFile, currencyFile);
    std::printf("supplier file: %lld bytes\n", static_cast<long long>(QFileInfo(priceFile).size()));
    // The parse's own peak, not generating and writing the supplier file.
    bench::restartPeakMemory();

    bool ok = true;
    // The parse, with progress asked for by time as the window does.
    qint64 cells = 0;
    const bench::Cost raw = bestOf([&] {
        QFile file(priceFile);
        file.open(QIODevice::ReadOnly);
        const QStringList lines = exchange::splitTabLines(platform::Win1251::decode(file.readAll()));
        cells = 0;
        for (const QString &line : lines)
            cells += exchange::splitTabCells(line).size();
    });
    crawl::ParsedLists parsed;
    std::size_t made = 0;
    const bench::Cost parse = bestOf([&] {
        parsed = crawl::ParsedLists();
        QElapsedTimer sinceReport;
        sinceReport.start();
        int reports = 0;
        parsed = crawl::loadPriceListFiles(profile, [&](qint64, qint64) {
            if (sinceReport.elapsed() >= 50) {
                ++reports;
                sinceReport.restart();
            }
            return true;
        });
        // Every row made, as the run makes them for its parts.
        made = 0;
        std::vector<crawl::PriceRow> part;
        for (std::size_t from = 0; parsed.prices && from < parsed.prices->size();) {
            part.clear();
            from = parsed.prices->sendableRows(from, kPartRows, part);
            made += part.size();
        }
    });
    if (!parsed.ok() || !parsed.prices) {
        std::printf("parse failed: %s\n", qPrintable(parsed.error));
        return 1;
    }
    std::printf("parsed %zu price rows (%zu made, %lld cells), %zu currency rows\n", parsed.prices->size(),
                made, static_cast<long long>(cells), parsed.currencies->size());
    ok = reportRatio("parse of both files, every row made, against a raw read", parse, raw, 2.0) && ok;

    // Every part's document built and zipped, one at a time, from rows made
    // before the timing on both sides.
    const std::vector<crawl::PriceRow> rows = parsed.prices->rows();
    const std::vector<crawl::CurrencyRow> currencies = parsed.currencies->sendableRows();
    qint64 zippedBytes = 0;
    const auto walkParts = [&](const std::function<QByteArray(std::span<const crawl::CurrencyRow>,
                                                              std::span<const crawl::PriceRow>)> &document) {
        zippedBytes = 0;
        for (std::size_t from = 0; from < rows.size(); from += kPartRows) {
            const std::span<const crawl::PriceRow> part(rows.data() + from,
                                                        std::min<std::size_t>(kPartRows, rows.size() - from));
            zippedBytes += zipped(document(from == 0 ? std::span<const crawl::CurrencyRow>(currencies)
                                                     : std::span<const crawl::CurrencyRow>(),
                                           part))
                               .size();
        }
    };
    const bench::Cost bare = bestOf([&] { walkParts(bareDocument); });
    const bench::Cost build = bestOf([&] {
        walkParts([&](std::span<const crawl::CurrencyRow> c, std::span<const crawl::PriceRow> r) {
            return crawl::partDocument(profile, c, r, u"5.4.0"_s).bytes;
        });
    });
    std::printf("%lld zipped bytes in %zu parts\n", static_cast<long long>(zippedBytes),
                (rows.size() + kPartRows - 1) / kPartRows);
    ok = reportRatio("parts built and zipped against a bare write", build, bare, 2.0) && ok;

    // The whole run to the stand-in.
    testsupport::StandInOptions options;
    options.record = false;
    testsupport::StandIn standIn(options);
    if (!standIn.isRunning()) {
        std::printf("stand-in: %s\n", qPrintable(standIn.startError()));
        return 1;
    }
    core::channel::RequestChannel channel(core::channel::ChannelPolicy::vendcrawl());
    channel.setConnectionSource([&] {
        core::channel::ConnectionSettings s;
        s.url = standIn.baseUrl();
        s.password = u"secret"_s;
        return s;
    });
    crawl::PriceTables tables;
    crawl::RunHooks hooks;
    hooks.send = [&](const core::channel::Request &request) { return channel.send(request); };
    int partsLoaded = 0;
    hooks.log = [&](const QString &line) { partsLoaded += line == crawl::partLoadedMessage() ? 1 : 0; };
    crawl::RunResult result;
    const bench::Cost upload =
        bench::measure([&] { result = crawl::runPriceUpdate(profile, tables, hooks, u"5.4.0"_s); });
    const bool complete = result.end == crawl::RunEnd::Complete && tables.remaining() == 0;
    std::printf("%-52s %7.3f s  cpu %7.3f s  %d parts  target 20 s  %s\n", "whole run to the stand-in",
                upload.wall, upload.cpu, partsLoaded, bench::verdict(complete && upload.wall < 20.0));
    ok = ok && complete && upload.wall < 20.0;

    // Peak memory on padded files, each in a fresh process.
    const qint64 paddedBytes = 32LL * 1024 * 1024;
    QFile realList(priceFile);
    realList.open(QIODevice::ReadOnly);
    const PaddedFile shapes[] = {
        {"blank lines only", "\r\n", {}},
        {"the price list padded with blank lines", "\r\n", realList.readAll()},
        {"one-character lines", "a\n", {}},
        {"TAB-only lines", "\t\t\t\r\n", {}},
        {"long lines (64 KB)", QByteArray(64 * 1024 - 2, 'x') + "\r\n", {}},
        {"short full lines", "1\t2\t3\t4\t5\t6\n", {}},
    };
    const QString padded = home.path() + u"/padded.txt"_s;
    for (const PaddedFile &shape : shapes) {
        writePadded(padded, shape, paddedBytes);
        const qint64 size = QFileInfo(padded).size();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {u"--memory"_s, padded, currencyFile});
        child.waitForFinished(-1);
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        const qint64 peak = out.value(0) == "peak" ? out.value(1).toLongLong() : -1;
        // The parse runs in the child, so the line shows the child's peak, not this process's.
        const double childPeakMb = out.value(4) == "hwm" ? double(out.value(5).toLongLong()) / 1048576.0 : 0;
        const double perByte = double(peak) / double(size);
        const bool holds = peak >= 0 && perByte < 4.0;
        std::printf("peak memory, %-38s %6.1f MB file  %7.1f MB  %5.2f x  target < 4 x  %s\n", shape.what,
                    double(size) / 1e6, double(peak) / 1e6, perByte, bench::verdict(holds, childPeakMb));
        ok = ok && holds;
    }
    QFile::remove(padded);
    return bench::finishWithVerdicts(ok ? 0 : 1);
}
