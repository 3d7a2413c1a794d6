#pragma once

#include <QLatin1String>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The upgrade of a shop database of version "5.3.2" to "5.4.0", the only older
// version the program takes over. Tables new in 5.4.0 are not made here: the
// table creation that the start-up runs right afterwards creates them.
namespace core {

inline constexpr QLatin1String kUpgradableVersion("5.3.2");
inline constexpr QLatin1String kUpgradedVersion("5.4.0");

// The statements of the upgrade in their order: columns added and removed,
// settings rows added and removed, every section's selection block named, and
// the version stamped last.
QStringList upgrade532To540Sql();

// Asked before the upgrade replaces files of the shop: the shop's folder ("FR" or
// "Templates") and the files in it (paths relative to it) whose content differs
// from the data folder's. True replaces them all, false keeps them all.
using ReplaceFilesQuestion = std::function<bool(const QString &folder, const QStringList &files)>;

// What went wrong in the file steps, which run after the database has been
// upgraded and committed: each entry a path relative to the shop folder.
struct UpgradeFileReport
{
    QStringList failed;
};

// Runs the upgrade on the open shop database (the start-up calls it after the
// user agreed; no table of the shop may be open in a window):
//  1. every statement of upgrade532To540Sql() in one transaction: when one fails,
//     nothing is kept, the database stays "5.3.2" exactly as it was, no file is
//     touched, and platform::Failure names the failing statement with the
//     database's error;
//  2. after the commit, the files whose format changed: the shop folder's
//     "ImportConfig.xml" and "ArchiveOrders.ini" are deleted; the data folder's
//     "FR" and "Templates" are copied into the shop folder: files the shop lacks
//     are added, and files the shop has with another content are replaced only
//     when `replace` says so (no question: they are kept); the data folder's
//     "Default.css", when there is one, replaces the shop's "HTMLStyle.css".
//     A file step that fails does not stop the others and does not undo the
//     upgrade: it is listed in the report for the caller to show.
// Throws platform::Failure without changing anything when the database is not
// stamped "5.3.2".
UpgradeFileReport UpgradeDatabase532To540(const QSqlDatabase &db, const QString &shopDir, const QString &dataDir,
                                          const ReplaceFilesQuestion &replace = {});

// The question the start-up asks before the upgrade ("\r" breaks a line, as in
// every message text of the program).
QString upgradeQuestion(const QString &versionText);

} // namespace core
