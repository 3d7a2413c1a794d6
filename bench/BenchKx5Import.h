#pragma once

#include <QString>

namespace bench {

// Imports the KX5 file into a new shop made in `workDir` and prints the
// timings and their ratios to the raw costs.
void benchKx5Import(const QString &workDir, const QString &kx5File);

} // namespace bench
