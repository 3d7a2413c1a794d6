// The picture benchmark: 3,000 goods of the large shop get a "store" picture row
// over 300 generated 1600x1200 photos, and the batch run forms them all headless,
// against the raw cost of the same work done by hand in the same run: Qt
// decoding the same sources, the scaler reducing them with the same Lanczos
// filter, and Qt encoding JPEGs of the same size.
//
//   bench_pictures [--scale F] [--goods N] [--photos N]
//
// --scale F   size of the generated shop relative to the large shop; default 1
// --goods N   goods given a picture row; default 3000
// --photos N  distinct generated source photos; default 300
#include "bench/BenchCommandLine.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/ShopGenerator.h"
#include "bench/Verdict.h"
#include "core/pictures/IconBatch.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSqlQuery>
#include <QTemporaryDir>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::msSince;

// Processor time of this process: on a shared, busy machine the wall clock
// also counts other programs' turns, so both are printed.
double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
};

// A photo-like picture: smooth colour fields with fine texture, so the JPEG
// decoder has as much to do as on a real photo (a flat picture decodes faster).
QImage photo(int seed)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    quint32 noise = 0x9e3779b9u * quint32(seed + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            const int r = int(128 + 100 * std::sin((x + seed * 37) / 180.0)) + grain;
            const int g = int(128 + 100 * std::cos((y + seed * 11) / 140.0)) + grain;
            const int b = int(128 + 90 * std::sin((x + y) / 260.0 + seed)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

// The same filter as the pictures, called straight: the decoded picture's
// bytes (B, G, R, padding) in, planes of R, G and B out, packed again.
QImage lanczosReduced(const QImage &decoded, const QSize &size)
{
    const QImage input = decoded.convertToFormat(QImage::Format_RGB32);
    SwsContext *context = sws_getContext(
        input.width(), input.height(), AV_PIX_FMT_BGR0, size.width(), size.height(), AV_PIX_FMT_GBRP,
        SWS_LANCZOS | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (!context)
        throw platform::Failure(u"no scaler"_s);
    const int plane = size.width() * size.height();
    std::vector<uint8_t> planes(size_t(plane) * 3);
    const uint8_t *from[4] = {input.constBits(), nullptr, nullptr, nullptr};
    const int fromStrides[4] = {int(input.bytesPerLine()), 0, 0, 0};
    uint8_t *to[4] = {planes.data(), planes.data() + plane, planes.data() + 2 * plane, nullptr};
    const int toStrides[4] = {size.width(), size.width(), size.width(), 0};
    sws_scale(context, from, fromStrides, 0, input.height(), to, toStrides);
    sws_freeContext(context);
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int at = y * size.width() + x;
            line[x] = qRgb(to[2][at], to[0][at], to[1][at]);
        }
    }
    return out;
}

int run(const QString &workDir, double scale, int goods, int photos)
{
    const QString shopDir = workDir + u"/shop"_s;
    std::printf("Generating the shop (scale %.3g)...\n", scale);
    const bench::GeneratedShop generated =
        bench::createGeneratedShop(shopDir, bench::ShopScale::scaled(scale));
    std::printf("  %lld rows in %.1f s\n", static_cast<long long>(generated.rows()), generated.seconds);
    QDir().mkpath(shopDir + u"/Files"_s);

    std::printf("Writing %d photos of 1600x1200...\n", photos);
    const QString photoDir = workDir + u"/photos"_s;
    QDir().mkpath(photoDir);
    QStringList sources;
    for (int i = 0; i < photos; ++i) {
        const QString path = photoDir + u"/photo"_s + QString::number(i) + u".jpg"_s;
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(photo(i)))
            throw platform::Failure(u"cannot write "_s + path);
        sources << path;
    }

    QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), u"pictures"_s);
    QStringList rowSources;
    {
        core::db::Transaction transaction(db);
        QSqlQuery ids = core::db::runSql(db, u"SELECT id FROM store ORDER BY id LIMIT ?"_s, {goods});
        QList<qint64> goodsIds;
        while (ids.next())
            goodsIds << ids.value(0).toLongLong();
        for (qsizetype i = 0; i < goodsIds.size(); ++i) {
            const QString source = sources.at(i % sources.size());
            core::db::runSql(
                db,
                u"INSERT INTO icons (code, name_table, elem_id, base_url, base_x, base_y, base_w, "
                "base_h, border_width, color_back) VALUES (?, 'store', ?, ?, 0, 0, 0, 0, 0, 16777215)"_s,
                {QString(u"store"_s + QString::number(goodsIds[i])), goodsIds[i], source});
            rowSources << source;
        }
        transaction.commit();
    }
    const int rows = int(rowSources.size());

    // Raw: Qt decodes each source, the scaler reduces it with the Lanczos
    // filter the pictures are made with (as the batch scales, not a crop) and
    // Qt encodes a JPEG of the same size into a file.
    // It runs before and after the batch and the mean is taken, so neither side
    // gains from running second (warm caches, a busy machine settling).
    const QString rawDir = workDir + u"/raw"_s;
    QDir().mkpath(rawDir);
    const auto rawPass = [&] {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuMs();
        for (int i = 0; i < rows; ++i) {
            QImageReader reader(rowSources.at(i), "jpeg");
            const QImage decoded = reader.read();
            if (decoded.isNull())
                throw platform::Failure(u"cannot decode "_s + rowSources.at(i));
            const QImage small = lanczosReduced(decoded, QSize(150, 120));
            QFile file(rawDir + u"/raw"_s + QString::number(i) + u".jpg"_s);
            if (!file.open(QIODevice::WriteOnly))
                throw platform::Failure(u"cannot write the raw file"_s);
            QImageWriter writer(&file, "jpeg");
            writer.setQuality(80);
            if (!writer.write(small))
                throw platform::Failure(u"cannot encode the raw file"_s);
        }
        return Cost{msSince(clock), cpuMs() - cpuStart};
    };

    // Ours: the batch run, as the window drives it, one step per picture.
    core::pictures::IconBatchOptions options;
    options.shopDir = shopDir;
    options.kind = u"store"_s;
    options.onlyNew = true;
    const Cost rawBefore = rawPass();
    bench::restartPeakMemory(); // the batch's own peak: not the photos' writing nor the raw passes
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = cpuMs();
    int formed = 0;
    {
        core::pictures::IconBatch batch(db, options);
        while (!batch.finished())
            formed += batch.step().formed ? 1 : 0;
    }
    const double oursMs = msSince(clock);
    const double oursCpuMs = cpuMs() - cpuStart;
    const double batchPeakMb = bench::peakMemoryMb();
    if (formed != rows)
        throw platform::Failure(u"formed %1 of %2 pictures"_s.arg(formed).arg(rows));
    const Cost rawAfter = rawPass();
    const double rawMs = (rawBefore.wallMs + rawAfter.wallMs) / 2;
    const double rawCpuMs = (rawBefore.cpuMs + rawAfter.cpuMs) / 2;

    std::printf("%d pictures from %d sources\n", rows, photos);
    std::printf("%-44s %10s %10s %12s\n", "", "wall ms", "cpu ms", "pictures/s");
    std::printf("%-44s %10.1f %10.1f %12.1f\n", "batch run (form, write, store the rows)", oursMs, oursCpuMs,
                rows / (oursMs / 1000));
    std::printf("%-44s %10.1f %10.1f %12.1f\n", "raw: decode, Lanczos reduce, same-size JPEG", rawMs,
                rawCpuMs, rows / (rawMs / 1000));
    // The verdict is on processor time: on a shared machine the wall clock
    // also counts the other jobs' turns, which fall on either side unevenly.
    std::printf("%-44s %10.2f %10.2f  (target at most 1.5, processor time) %s\n", "ratio (ours / raw)",
                oursMs / rawMs, oursCpuMs / rawCpuMs,
                bench::verdict(oursCpuMs <= 1.5 * rawCpuMs, batchPeakMb));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    double scale = 1.0;
    int goods = 3000;
    int photos = 300;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == u"--scale"_s && i + 1 < args.size()) {
            scale = args[++i].toDouble(&ok);
            ok = ok && scale > 0;
        } else if (args[i] == u"--goods"_s && i + 1 < args.size()) {
            goods = args[++i].toInt(&ok);
            ok = ok && goods > 0;
        } else if (args[i] == u"--photos"_s && i + 1 < args.size()) {
            photos = args[++i].toInt(&ok);
            ok = ok && photos > 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "usage: bench_pictures [--scale F] [--goods N] [--photos N]\n");
            return 2;
        }
    }
    return bench::runInTemporaryFolder(
        [&](const QString &folder) { return run(folder, scale, goods, photos); });
}
