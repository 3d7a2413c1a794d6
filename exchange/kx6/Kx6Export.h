#pragma once

// The KX6 catalogue export (the main window's "Экспорт в формате KX6"): every
// characteristic with its values, the whole section tree, every goods placed
// in a section, all currencies and suppliers, and one picture file per
// picture in a flat folder beside the file. buildCatalogueExport() reads the
// shop into the model and the picture copies; exportCatalogue() runs the whole
// export. The window asks the questions and shows the messages.

#include "exchange/kx5/ExportOutput.h"
#include "exchange/kx5/ExportRows.h"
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

struct BuiltExport
{
    Kx6File file;
    QList<FileCopy> copies;
};

// Adds the `File` of one picture to `files` and its copy to `copies`: the
// source picture ("kBase") when the picture record names an existing source
// file, else the shop's generated picture ("kDefault"); nothing when the code
// is no picture code or "Files/<code>.jpg" is missing.
void AddExportFileNode(QList<Attributes> &files, const QString &code, const QString &shopFolder,
                       const QString &pictureFolder, const QHash<QString, PictureRecord> &records,
                       QList<FileCopy> &copies);

// Throws platform::Failure on a database error.
BuiltExport buildCatalogueExport(const CatalogueExport &request, const platform::Progress &progress = {});

// Makes the picture folder, runs the orphan cleanup, builds the model, copies
// the pictures and writes the file (never a truncated one under the chosen
// name). Throws platform::Failure.
void exportCatalogue(const CatalogueExport &request, const platform::Progress &progress = {});

} // namespace exchange::kx6
