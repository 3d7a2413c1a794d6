#pragma once

#include <QString>

namespace platform {

// The folders of a running program. The only place that builds these paths:
// every other piece asks here.
//
// - dataDir(): the read-only data installed beside the programs (defaults
//   copied into shops, templates, the sample shop, sounds). It is the "data"
//   folder beside the executable when that exists (the build tree), otherwise
//   "../share/korvex-shop" relative to the executable's folder (an installed
//   program). Tests may point it elsewhere with setDataDirOverride().
// - userDir(): the per-user writable folder shared by all four programs (their
//   INI files, the shop registry, "Temp", the sample shop once copied, the
//   per-user settings). It is "korvex-shop" under the XDG data home, so HOME or
//   XDG_DATA_HOME move it. Created on first use, and kept the owner's alone
//   (0700, also when an older run left it open to others): it holds the
//   registry and the sample shop with its customers. Its "Temp" likewise.
// - runtimeDir(): the user's runtime folder (XDG_RUNTIME_DIR) for lock files;
//   when the system offers none, a private (0700) "runtime" folder in userDir().
//
// Paths come without a trailing slash. A folder that cannot be created still
// yields its path; the first file operation in it then reports the failure.
namespace Paths {

QString dataDir();
// An empty text removes the override.
void setDataDirOverride(const QString &dir);

QString userDir();
// userDir() + "/Temp", created on first use.
QString userTempDir();
// The program's own settings file in userDir(): programIniPath("Vendbase")
// is userDir() + "/Vendbase.ini". The name is a bare program name, without
// extension or folder.
QString programIniPath(const QString &programName);
// A program's own folder of working files in userDir() (the order desk's
// tables, report templates and window layouts): programDataDir("Vendclerk")
// is userDir() + "/Vendclerk", created on first use and kept the owner's
// alone (0700), like userDir() itself.
QString programDataDir(const QString &programName);
// The file of the per-user settings that stand for the registry (UserSettings).
QString userSettingsPath();

QString runtimeDir();

// Private files and folders. What a shop keeps (customers' and managers'
// logins, e-mails, telephones) and what points at it must not be readable by
// other local users, whatever the umask.
//
// Creates the folder with its missing parents; the folder itself, when this
// call creates it, gets mode 0700 from the start. An existing folder is left
// as it is: it may be one the user chose and shares. False when the folder
// cannot be made.
bool makePrivateDir(const QString &dir);
// Takes the group's and others' permissions from an existing file; creates a
// missing one empty with mode 0600 (its folder must exist). False when that
// fails.
bool makePrivateFile(const QString &file);

} // namespace Paths
} // namespace platform
