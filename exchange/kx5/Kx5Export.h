#pragma once

// The KX5 branch export (the main window's "Экспорт в формате KX5"): one
// branch of the section tree with every goods placed in it, all
// characteristics, currencies and suppliers, as a KX5 file with its picture
// folder. buildBranchExport() reads the shop into the file's model and the
// list of picture copies; exportBranch() runs the whole export (folders, the
// orphan cleanup, the model, the copies and the file). The window asks the
// questions and shows the messages.

#include "exchange/kx5/ExportOutput.h"
#include "exchange/kx5/ExportRows.h"
#include "exchange/kx5/Kx5Model.h"
#include "platform/Progress.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace exchange::kx5 {

struct BranchExport
{
    QSqlDatabase db;
    QString shopFolder;
    qint64 topicId = 0;       // the branch's top section
    QString file;             // the chosen file; the picture folder lies beside it
    bool withSources = false; // carry the source and frame pictures
    QString versionTitle;     // `generate`: the writing program's title and version
    QDateTime now;            // `date_time`
};

struct BuiltExport
{
    Kx5File file;
    QList<FileCopy> copies; // in the order the export met the pictures
};

// The `Icon` of one picture and the copies it needs, for one export: source
// pictures go into "base_files" once per source path, under the code of the
// first element that uses them; frame pictures once per file name. A file of
// the same name left there by an earlier export is replaced.
class ExportPictures
{
public:
    ExportPictures(const QString &shopFolder, const QString &pictureFolder, bool withSources,
                   const QHash<QString, PictureRecord> &records, QList<FileCopy> &copies);

    // The `Icon` of the picture with this code; nothing when the code is no
    // picture code or its generated picture "Files/<code>.jpg" is missing.
    std::optional<Icon> AddExportIconNode(const QString &code);

private:
    QString m_files;
    QString m_shopFiles;
    QString m_baseFiles;
    bool m_withSources;
    const QHash<QString, PictureRecord> &m_records;
    QList<FileCopy> &m_copies;
    QHash<QString, QString> m_sources; // source path -> its file name in "base_files"
    QSet<QString> m_frames;            // frame file names copied in this run
};

// Reads the export's model and picture copies. Throws platform::Failure (a
// database error, or a top section that does not exist).
BuiltExport buildBranchExport(const BranchExport &request, const platform::Progress &progress = {});

// The whole export after the user's choices: makes "shop_files" (and, with
// source pictures, "base_files") in the picture folder, runs the orphan
// cleanup, builds the model, copies the pictures and writes the file (a
// failure never leaves a truncated file under the chosen name). Throws
// platform::Failure.
void exportBranch(const BranchExport &request, const platform::Progress &progress = {});

} // namespace exchange::kx5
