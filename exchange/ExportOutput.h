#pragma once

// Writing an export as it is read: the exchange file through an XML writer
// into a temporary file beside it, and each picture copied, as the export
// meets it, into a staging folder beside the file. Only commit() puts the
// pictures and then the file in place, so a failed export (a full disk, an
// unreadable picture, a database error half-way) leaves the earlier export
// whole, and nothing of the new one is left behind.

#include "exchange/XmlWriter.h"
#include "platform/Progress.h"

#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

namespace exchange {

// Makes the folder with any missing folders above it. Throws platform::Failure.
void makeFolder(const QString &path);

class ExportOutput
{
public:
    // Opens the temporary file beside `file` and the staging folder for its
    // picture folder (pictureFolderOf). Throws platform::Failure.
    explicit ExportOutput(const QString &file);
    ExportOutput(const ExportOutput &) = delete;
    ExportOutput &operator=(const ExportOutput &) = delete;

    // The exchange file, written in Windows-1251.
    XmlWriter &xml() { return m_xml; }

    // Copies `source` now to the staging folder, for `target`: a path inside
    // the picture folder ("shop_files/store1.jpg"). A later copy for the same
    // target replaces the earlier one, as it would at the target. Throws
    // platform::Failure.
    void copy(const QString &source, const QString &target);

    // Moves the staged pictures to their targets (replacing the files of an
    // earlier export; their folders must exist), then the file to its name.
    // `progress` counts the pictures. The document must be finished. Throws
    // platform::Failure.
    void commit(const platform::Progress &progress = {});

private:
    void write(QByteArrayView bytes);
    [[noreturn]] void failWriting() const;

    QString m_file;
    QString m_pictureFolder;
    QTemporaryDir m_staging;
    QString m_stagedFolder; // the last folder made in the staging folder
    qint64 m_staged = 0;
    QSaveFile m_out;
    XmlWriter m_xml;
};

} // namespace exchange
