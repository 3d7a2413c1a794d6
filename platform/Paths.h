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
//   XDG_DATA_HOME move it. Created on first use.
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
// The file of the per-user settings that stand for the registry (UserSettings).
QString userSettingsPath();

QString runtimeDir();

} // namespace Paths
} // namespace platform
