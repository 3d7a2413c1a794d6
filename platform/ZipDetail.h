/*
 * Helpers that turn libzip errors into text and throw Failure or WriteFailed. The message is
 * "what: detail", or just "what" when the detail is empty.
 */
#pragma once

// Shared by the zip writer and reader only.

#include "platform/Failure.h"

#include <QString>

#include <zip.h>

namespace platform::Zip::detail {

inline QString errorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

inline QString errorText(int code)
{
    // Builds a temporary libzip error record from a bare code so libzip can word it. The record is
    // freed once its text has been copied into the QString.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = errorText(&error);
    zip_error_fini(&error);
    return text;
}

[[noreturn]] inline void fail(const QString &what, const QString &detail)
{
    throw Failure(detail.isEmpty() ? what : what + QStringLiteral(": ") + detail);
}

[[noreturn]] inline void failWrite(const QString &what, const QString &detail)
{
    throw WriteFailed(detail.isEmpty() ? what : what + QStringLiteral(": ") + detail);
}

} // namespace platform::Zip::detail
