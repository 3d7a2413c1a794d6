#pragma once

// The KX6 catalogue export (the main window's "Экспорт в формате KX6"): every
// characteristic with its values, the whole section tree, every goods placed
// in a section, all currencies and suppliers, and one picture file per
// picture in a flat folder beside the file. exportCatalogue() runs the whole
// export, writing the file as it reads the shop (a characteristic, a section
// or a goods at a time) and copying the pictures as it meets them, so that its
// memory does not grow with the shop. The window asks the questions and shows
// the messages.

#include "exchange/ExportOutput.h"
#include "exchange/ExportRows.h"
#include "exchange/kx6/Kx6Model.h"
#include "platform/Progress.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace exchange::kx6 {

struct CatalogueExport
{
    QSqlDatabase db;
    QString shopFolder;
    QString file;         // the chosen file; the picture folder lies beside it
    QString versionTitle; // `generate`
    QDateTime now;        // `date_time`
};

// Adds the `File` of one picture to `files` and copies it to `output`: the
// source picture ("kBase") when the picture record names an existing source
// file, else the shop's generated picture ("kDefault"); nothing when the code
// is no picture code or "Files/<code>.jpg" is missing.
void AddExportFileNode(QList<Attributes> &files, const QString &code, const QString &shopFolder,
                       const QHash<QString, PictureRecord> &records, ExportOutput &output);

// Makes the picture folder, runs the orphan cleanup, then writes the file and
// copies the pictures as it reads the shop (never a truncated file under the
// chosen name). Throws platform::Failure.
void exportCatalogue(const CatalogueExport &request, const platform::Progress &progress = {});

} // namespace exchange::kx6
