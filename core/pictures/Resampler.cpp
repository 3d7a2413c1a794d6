#include "core/pictures/Resampler.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <mutex>
#include <vector>

namespace core::pictures {

namespace {

void quietenScalerLog()
{
    // The scaler writes warnings (unaligned rows, chosen code paths) to stderr;
    // a failure is reported by its return value, which is what we check.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// A batch forms thousands of pictures of the same sizes; building the scaler's
// filters costs about a millisecond, so the last context is kept and reused
// while the sizes and filter stay the same.
struct CachedContext
{
    SwsContext *context = nullptr;
    ~CachedContext() { sws_freeContext(context); }
};

SwsContext *scalerFor(const QSize &from, const QSize &to, int flags)
{
    thread_local CachedContext cache;
    cache.context =
        sws_getCachedContext(cache.context, from.width(), from.height(), AV_PIX_FMT_BGR0, to.width(),
                             to.height(), AV_PIX_FMT_GBRP, flags, nullptr, nullptr, nullptr);
    return cache.context;
}

} // namespace

QImage resamplePicture(const QImage &source, const QSize &size)
{
    return resamplePicture(source, source.rect(), size);
}

QImage resamplePicture(const QImage &source, const QRect &area, const QSize &size)
{
    if (source.isNull() || size.width() < 1 || size.height() < 1 || area.isEmpty() ||
        !source.rect().contains(area))
        return {};
    quietenScalerLog();

    // Format_RGB32 lies in memory as B, G, R, 0xff on little-endian machines:
    // the scaler reads the QImage's own buffer as BGR0 (the fourth byte as
    // padding, not as an alpha plane to filter). It writes three planes of R, G
    // and B, which keeps the whole path in RGB (no round trip through YUV) and
    // takes half the time of writing packed pixels; the planes are then
    // interleaved into the picture.
    const QImage input =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    QImage output(size, QImage::Format_RGB32);
    if (output.isNull())
        return {};
    const qsizetype planeSize = qsizetype(size.width()) * size.height();
    std::vector<uint8_t> planes(size_t(planeSize) * 3);

    const bool small = size.width() < 10 || size.height() < 10;
    const int flags =
        (small ? SWS_AREA : SWS_LANCZOS) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
    SwsContext *context = scalerFor(area.size(), size, flags);
    if (!context)
        return {};
    const uint8_t *origin = input.constScanLine(area.y()) + qsizetype(area.x()) * 4;
    const uint8_t *sourceRows[4] = {origin, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {int(input.bytesPerLine()), 0, 0, 0};
    uint8_t *green = planes.data();
    uint8_t *blue = green + planeSize;
    uint8_t *red = blue + planeSize;
    uint8_t *targetRows[4] = {green, blue, red, nullptr};
    const int targetStrides[4] = {size.width(), size.width(), size.width(), 0};
    const int rows =
        sws_scale(context, sourceRows, sourceStrides, 0, area.height(), targetRows, targetStrides);
    if (rows != size.height())
        return {};
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(output.scanLine(y));
        const qsizetype at = qsizetype(y) * size.width();
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(red[at + x], green[at + x], blue[at + x]);
    }
    return output;
}

} // namespace core::pictures
