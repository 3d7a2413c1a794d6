#pragma once

#include <QString>

namespace bench {

// The programs' start-up to their main window (Vendbase on the sample shop and
// on the large shop in `largeShopDir`, Vendclerk, Vendwatch), each as the
// processor time beyond a minimal Qt Widgets program's start-up; the programs
// run from this benchmark's folder with a fresh per-user folder in `workDir`.
void benchProgramStartup(const QString &largeShopDir, const QString &workDir);

} // namespace bench
