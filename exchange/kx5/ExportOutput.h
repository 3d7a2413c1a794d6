#pragma once

// Writing what an export built: the picture copies into the picture folder and
// the exchange file itself.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace exchange {

struct FileCopy
{
    QString source;
    QString target;
    friend bool operator==(const FileCopy &, const FileCopy &) = default;
};

// Replaces `target` with a copy of `source`. Throws platform::Failure with the
// system's reason.
void copyReplacing(const QString &source, const QString &target);

// Makes the folder with any missing folders above it. Throws platform::Failure.
void makeFolder(const QString &path);

// Copies every file in order, then writes the exchange file through a
// temporary file in its folder that replaces the file only once it is whole,
// so a failed export never leaves a truncated file under the chosen name (the
// pictures copied before a failure stay). `progress` gets the files copied.
// Throws platform::Failure.
void writeExport(const QString &file, const QByteArray &bytes, const QList<FileCopy> &copies,
                 const std::function<void(qint64 done, qint64 total)> &progress = {});

} // namespace exchange
