#pragma once

#include <QString>

namespace bench {

// Times the tab-separated import (updates, then new goods in sections by path)
// and export on copies of the shop in `shop`, made in `workDir`, and prints
// the timings and their ratios to the raw costs.
void benchTsv(const QString &workDir, const QString &shop);

} // namespace bench
