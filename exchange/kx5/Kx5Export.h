#pragma once

// The KX5 branch export (the main window's "Экспорт в формате KX5"): one
// branch of the section tree with every goods placed in it, all
// characteristics, currencies and suppliers, as a KX5 file with its picture
// folder. exportBranch() runs the whole export (folders, the orphan cleanup,
// then the file written as the shop is read, a characteristic, a section or a
// goods at a time, and the pictures copied as they are met), so that its
// memory does not grow with the shop. The window asks the questions and shows
// the messages.

#include "exchange/ExportOutput.h"
#include "exchange/ExportRows.h"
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

// The `Icon` of one picture and the copies it needs, for one export: the
// shop's picture into "shop_files"; source pictures into "base_files" once per
// source path, under the code of the first element that uses them; frame
// pictures once per file name. A file of the same name left there by an
// earlier export is replaced. The copies go to `output` at once.
class ExportPictures
{
public:
    ExportPictures(const QString &shopFolder, bool withSources, const QHash<QString, PictureRecord> &records,
                   ExportOutput &output);

    // The `Icon` of the picture with this code; nothing when the code is no
    // picture code or its generated picture "Files/<code>.jpg" is missing.
    std::optional<Icon> AddExportIconNode(const QString &code);

private:
    QString m_files;
    bool m_withSources;
    const QHash<QString, PictureRecord> &m_records;
    ExportOutput &m_output;
    QHash<QString, QString> m_sources; // source path -> its file name in "base_files"
    QSet<QString> m_frames;            // frame file names copied in this run
};

// The whole export after the user's choices: makes "shop_files" (and, with
// source pictures, "base_files") in the picture folder, runs the orphan
// cleanup, then writes the file and copies the pictures as it reads the shop
// (a failure never leaves a truncated file under the chosen name). Progress
// counts the characteristics, the sections, the goods, then the pictures put
// in place. Throws platform::Failure (a database error, a top section that
// does not exist, a file that cannot be written).
void exportBranch(const BranchExport &request, const platform::Progress &progress = {});

} // namespace exchange::kx5
