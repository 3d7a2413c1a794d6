#pragma once

// Writing what an export built: the picture copies into the picture folder and
// the exchange file itself.

#include "platform/Progress.h"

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

// Makes the folder with any missing folders above it. Throws platform::Failure.
void makeFolder(const QString &path);

// Copies every file in order into a staging folder beside the exchange file
// and writes the file into a temporary file in its folder; only when all of it
// is written do the copies replace the files at their targets and the file
// its earlier version. A failed export (a full disk, an unreadable picture)
// leaves the earlier export whole. `progress` gets the files copied. Throws
// platform::Failure.
void writeExport(const QString &file, const QByteArray &bytes, const QList<FileCopy> &copies,
                 const platform::Progress &progress = {});

} // namespace exchange
