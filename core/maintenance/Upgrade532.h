#pragma once

#include <QLatin1String>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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

// Runs the upgrade on the open shop database (the start-up calls it after the
// user agreed; no table of the shop may be open in a window):
//  1. every statement of upgrade532To540Sql() in one transaction: when one fails,
//     nothing is kept, the database stays "5.3.2" exactly as it was, no file is
//     touched, and platform::Failure names the failing statement with the
//     database's error;
//  2. after the commit, the files whose format changed: the shop folder's
//     "ImportConfig.xml" and "ArchiveOrders.ini" are deleted, the data folder's
//     "FR" and "Templates" are copied into the shop folder (files the shop
//     already has are kept), and the data folder's "Default.css", when there is
//     one, replaces the shop's "HTMLStyle.css".
// Throws platform::Failure without changing anything when the database is not
// stamped "5.3.2".
void UpgradeDatabase532To540(const QSqlDatabase &db, const QString &shopDir, const QString &dataDir);

// The question the start-up asks before the upgrade ("\r" breaks a line, as in
// every message text of the program).
QString upgradeQuestion(const QString &versionText);

} // namespace core
