#pragma once

// The pictures an import brings: files copied into the shop under temporary
// names while the import's transaction runs, put in place after its commit
// and removed when it is rolled back, and the picture records made for them
// (ImportIconRecord).

#include "core/maintenance/StagedFiles.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Model.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace core::db {
class RawStatement;
}

namespace exchange::kx5 {

// Copies waiting for a commit: staged beside their places, named in the
// run's list in the shop, put in place after the commit (the shop's next
// opening finishes what a kill cut short).
using PendingFiles = core::maintenance::StagedRun;

// Where an import takes pictures from and puts them.
struct PictureSources
{
    QString shopFolder;
    QString pictureFolder; // the file's "files_" folder
    bool takeSources = false; // "Импортировать файлы исходных изображений"
    QString sourceFolder;     // where source and frame pictures go
};

// "C:\" (what earlier versions stored for "not chosen") and the empty text
// mean no folder was chosen.
bool isSourceFolderSet(const QString &folder);

// Makes the picture records of imported elements and copies their files.
class IconImporter
{
public:
    IconImporter(const QSqlDatabase &db, PictureSources sources, PendingFiles &pending);
    ~IconImporter();

    // Copies the `Icon`'s picture to "Files/<code>.jpg" when the file is in
    // "shop_files", and its source and frame pictures into the source folder
    // when they are taken, then writes the picture record of the code
    // (replacing one the code had). Names are checked before any copy: a name
    // that is not a plain file inside its folder is not copied. A source or
    // frame picture never replaces a file of the source folder: it takes a
    // free name there unless the folder holds the same picture.
    void ImportIconRecord(const Icon &icon, const QString &code, const QString &kind, qint64 ownerId);

private:
    QString sourceTarget(const QString &sourceFile, const QString &name);

    PictureSources m_sources;
    PendingFiles &m_pending;
    QString m_shopFiles, m_baseFiles, m_files;
    bool m_takeSources = false;
    PictureFolder m_shopFolder, m_baseFolder;
    std::unique_ptr<core::db::RawStatement> m_save;
};

} // namespace exchange::kx5
