#pragma once

#include "core/base/OperationLog.h"
#include "platform/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The source-picture collection: the source picture of every generated picture
// (`icons`.`base_url`) is copied into one chosen folder, sorted by owner into
// sub-folders named after the section tree, and the picture records are pointed
// at the copies. Only the records' `base_url` changes; the generated pictures and
// their codes stay.
namespace core::maintenance {

// What a collection did: the sources handled in order, the path each was copied
// to, and whether that copy was made (a source already at its place, or whose
// copy failed, is not copied and never offered for deletion).
struct SourceCollection
{
    struct Entry
    {
        QString source;
        QString copy;
        bool copied = false;
    };
    QList<Entry> entries;
    int repointed = 0; // picture records now naming a copy
};

// Collects into `targetDir` (created with its parents; throws platform::Failure
// when it cannot be). Per kind, in this order: "store" into
// Goods/<section path><goods>_<id>/Icon.jpg, the three description-picture kinds
// into the same folder as IconDescrSmall_N.jpg, IconDescrBig_N.jpg and
// IconDescrLarge_N.jpg, "topic" into Topic/<section path>Icon_N.jpg, "info_value"
// into Characteristic/<value>_<id>.jpg and "param_value" into
// Parameter/<value>_<id>.jpg (a missing owner gives the kind's fallback name).
// The running number N restarts at 1 for each description-picture kind and goes
// on for the sections. A section path is "<name>_<id>/" for each section from the
// top of the tree down; names pass through SafeFileName.
//
// A source is used only when `base_url` is an absolute path of an existing
// regular file with a picture extension, so a record cannot make the program read
// any other file. Paths are compared exactly (file names are case-sensitive): a
// source used by several records is copied once and all of them point at the one
// copy. The records are changed in one transaction after the copies are made.
SourceCollection collectSourcePictures(const QSqlDatabase &db, const QString &targetDir,
                                       const platform::Progress &progress = {});

// Deletes the sources whose copy was made, in order, after the user agreed. A
// source inside the shop's "Files" folder (a generated picture the site uses) is
// never deleted. Returns the number of files deleted.
int deleteCollectedSources(const SourceCollection &collection, const QString &shopDir,
                           const platform::Progress &progress = {});

} // namespace core::maintenance
