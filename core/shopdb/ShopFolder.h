#pragma once

#include <QLatin1String>
#include <QString>

#include <span>

namespace core {

// The shop folder and the defaults it takes from the program's data folder.
//
// A shop folder holds "Tables", "Files", "Temp", "AgentTables", "XLReport",
// "Templates" and "FR", the shop's "HTMLStyle.css" and the name=value lists of
// placement keys and design sets. Whatever is missing is provided from the data
// folder when the shop is opened; nothing that exists is ever replaced.

// Removes every trailing "/" and "\" from a folder path typed by the user. The
// root "/" stays "/": it is a folder, and an empty path would mean "here".
QString stripTrailingSeparators(const QString &path);

// One file of a shop that the data folder provides: the shop's name for it and the
// data folder's default ("PlacesAdvert.txt" from "DefaultPlacesAdvert.txt").
struct DefaultShopFile
{
    QLatin1String shopName;
    QLatin1String defaultName;
};

// The style sheet and the fourteen name=value lists, in the order they are copied.
std::span<const DefaultShopFile> defaultShopFiles();

// The three default pictures copied into the shop's "Files" folder.
std::span<const QLatin1String> defaultPictures();

// Copies a folder with everything below it into `target` (created when missing).
// Files that already exist in the target are kept. False when a file or folder
// could not be made.
bool copyDirectory(const QString &source, const QString &target);

// Brings an existing shop folder up to the expected layout, in this order: the
// missing default files, the folders "Tables", "Files", "Temp" and "AgentTables",
// the folders "XLReport" and "Templates" copied whole from the data folder when
// the shop lacks them, the report templates of "FR" the shop lacks copied file by
// file (a shop's own file of the same name is kept), and the missing default
// pictures in "Files". A
// default the data folder does not hold is skipped. The four folders made here
// are made private (0700); existing folders keep their modes. Throws platform::Failure when
// the shop folder does not exist or a folder cannot be created.
void prepareShopFolder(const QString &shopDir, const QString &dataDir);

// The sample shop for a first start: when the data folder holds "DBSample",
// copies it into the per-user folder (unless a copy is already there) as a
// private (0700) folder and returns the copy's path; returns an empty text when the data folder has no sample.
// Throws platform::Failure when the copy cannot be made.
QString provideSampleShop(const QString &dataDir, const QString &userDir);

} // namespace core
