#pragma once

// The restore of a shop folder from a local backup archive, built so that no
// bad archive can cost the shop its data: the archive is unpacked beside the
// shop and checked there, the files the restore keeps are added to it, and only
// then are the two folders exchanged in one step.

#include "platform/Progress.h"
#include "platform/Zip.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace core::maintenance {

// The message for an archive that cannot be used (damaged, unsafe names, no
// database of ours).
QString badRestoreArchiveMessage();

// Where the restore unpacks beside the shop, and where the old folder goes
// for a moment when the folders cannot be exchanged in one step. A shop folder
// that is a symbolic link is restored where the link points (the link stays).
QString restoreStagingFolder(const QString &shopDir);
QString restoreOldFolder(const QString &shopDir);

struct RestoreCheck
{
    QString versionText;            // the program's version, accepted as the database version
    QStringList acceptedVersions;   // further versions the start-up takes (the upgradable one)
    // The start-up's message for a database of a version it refuses.
    std::function<QString(const QString &databaseVersion)> versionMessage;
};

// Steps before the swap, with the shop still open: unpacks the archive into
// the staging folder (names checked before anything is written, every entry
// read), checks its "Tables/shop.db" (opens, passes quick_check, has the
// shop's settings table and an accepted "main_version"), and adds every file
// of the shop that the restore keeps (all but the files directly in "Tables",
// "Files" and "Temp"), as hard links where the file system allows; the
// archive's files win. Returns the staging folder. On any failure the staging
// folder is removed, the shop is untouched, and platform::Failure carries the
// message for the user: a disk without room for the unpacked archive (checked
// before anything is written) or one that fails while unpacking is said so,
// not blamed on the archive. What is unpacked is its owner's only (folders
// 0700, files without the group's and others' bits); the staged folder takes
// the shop folder's own mode.
QString stageShopRestore(const QString &archivePath, const QString &shopDir, const RestoreCheck &check,
                         const platform::Progress &progress = {});

// Puts the staged folder in the shop's place (the shop's database must be
// closed): the two folders are exchanged atomically where the system can;
// otherwise by two renames, which the next opening completes or undoes
// (recoverInterruptedRestore). The old shop is left in restoreOldFolder() for
// removeOldShopFolder. Throws platform::Failure when nothing could be
// exchanged (the shop is as it was).
void exchangeShopFolder(const QString &shopDir, const QString &stagingFolder);

// Removes up to `maxEntries` files of the old shop left by the exchange (and
// the folder once it is empty), so a window can remove tens of thousands of
// files in steps without standing still. Links are removed, never followed.
// True when the removal is over: nothing is left, or a step could remove
// nothing (the next opening of the shop removes whatever is left).
bool removeOldShopFolder(const QString &shopDir, int maxEntries);

// For tests: makes the atomic exchange unavailable, as on a file system that refuses it.
void setAtomicExchangeDisabled(bool disabled);
// For tests: the free bytes of a folder's disk (the system's answer when unset).
void setRestoreFreeSpaceProbe(std::function<qint64(const QString &folder)> probe);

// Run before a shop is opened: puts a left-over old folder back when an
// interrupted restore left the shop folder missing, and removes what a
// finished or abandoned restore left beside it.
void recoverInterruptedRestore(const QString &shopDir);

} // namespace core::maintenance
