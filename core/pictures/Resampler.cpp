#include "core/pictures/Resampler.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <mutex>

namespace core::pictures {

namespace {

void quietenScalerLog()
{
    // The scaler writes warnings (unaligned rows, chosen code paths) to stderr;
    // a failure is reported by its return value, which is what we check.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

QImage resamplePicture(const QImage &source, const QSize &size)
{
    if (source.isNull() || size.width() < 1 || size.height() < 1)
        return {};
    quietenScalerLog();

    // Format_RGB32 lies in memory as B, G, R, 0xff on little-endian machines,
    // which is the scaler's BGRA; both buffers are the QImages' own.
    const QImage input = source.format() == QImage::Format_RGB32 ? source
                                                                  : source.convertToFormat(QImage::Format_RGB32);
    QImage output(size, QImage::Format_RGB32);
    if (output.isNull())
        return {};

    const bool small = size.width() < 10 || size.height() < 10;
    const int flags = (small ? SWS_AREA : SWS_LANCZOS) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
    SwsContext *context = sws_getContext(input.width(), input.height(), AV_PIX_FMT_BGRA, size.width(),
                                         size.height(), AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
    if (!context)
        return {};
    const uint8_t *sourceRows[4] = {input.constBits(), nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {int(input.bytesPerLine()), 0, 0, 0};
    uint8_t *targetRows[4] = {output.bits(), nullptr, nullptr, nullptr};
    const int targetStrides[4] = {int(output.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(context, sourceRows, sourceStrides, 0, input.height(), targetRows, targetStrides);
    sws_freeContext(context);
    if (rows != size.height())
        return {};
    return output;
}

} // namespace core::pictures
