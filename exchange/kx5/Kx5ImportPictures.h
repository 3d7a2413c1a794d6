#pragma once

// The pictures an import brings: files copied into the shop under temporary
// names while the import's transaction runs, put in place after its commit
// and removed when it is rolled back, and the picture records made for them
// (ImportIconRecord).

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

// Copies waiting for a commit. A copy goes to the target's name with ".part"
// behind it; place() renames them all, drop() removes them (also done by the
// destructor for copies never placed).
class PendingFiles
{
public:
    PendingFiles() = default;
    ~PendingFiles();
    PendingFiles(const PendingFiles &) = delete;
    PendingFiles &operator=(const PendingFiles &) = delete;

    // Throws platform::Failure naming the files when the copy fails.
    void copy(const QString &from, const QString &to);
    // The source of a copy waiting to become `to`, empty when none waits.
    QString pendingSourceOf(const QString &to) const { return m_sourceOf.value(to); }
    // Where the file that will be `to` is now: the waiting copy or `to` itself.
    QString currentPathOf(const QString &to) const;
    // Puts every copy in place, replacing earlier files. Throws
    // platform::Failure naming the first file it could not place (the ones
    // before it are in place, the rest are removed).
    void place();
    void drop();

private:
    QStringList m_targets; // in the order copied
    QHash<QString, QString> m_sourceOf;
};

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
    // that is not a plain file inside its folder is not copied.
    void ImportIconRecord(const Icon &icon, const QString &code, const QString &kind, qint64 ownerId);

private:
    QString sourceTarget(const QString &sourceFile, const QString &name);

    PictureSources m_sources;
    PendingFiles &m_pending;
    QString m_shopFiles, m_baseFiles, m_files;
    bool m_takeSources = false;
    std::unique_ptr<core::db::RawStatement> m_save;
};

} // namespace exchange::kx5
