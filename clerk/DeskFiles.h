#pragma once

// The order desk's files: its own folder of working files (the tables, the
// report templates, the window layouts, "Temp") and its settings file
// Vendclerk.ini, kept with the other programs' INI files in the per-user folder.

#include <QString>

namespace clerk {

struct DeskFiles
{
    QString folder;       // platform::Paths::programDataDir("Vendclerk")
    QString iniFile;      // platform::Paths::programIniPath("Vendclerk")
    QString tablesFolder; // folder + "/Tables"
    QString databaseFile; // the one SQLite file of the local tables in "Tables"
    QString reportsFolder; // folder + "/FR"
};

// The files of the running user.
DeskFiles deskFiles();
// The same files under another folder and INI file (tests, benchmarks).
DeskFiles deskFilesIn(const QString &folder, const QString &iniFile);

// Makes what is missing: the folder, "Temp" and "Tables" (0700), and the desk's
// own report templates of the data folder's "FR" ("ArchiveOrderSys.html" and
// "OrderList") that the desk's "FR" lacks, copied file by file (a template the
// user changed stays). Throws platform::Failure when a folder cannot be made.
void prepareDeskFolder(const DeskFiles &files, const QString &dataDir);

} // namespace clerk
