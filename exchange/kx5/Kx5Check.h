#pragma once

// The import's check of a KX5 file against the format: one log line per
// fault, every fault of the file in one run, in the order the lists and the
// attributes are checked (characteristics, sections, currencies, suppliers,
// then goods). A file with any line is not loaded.
//
// Besides the format's demands, a required id that is no whole number or is
// repeated within its kind (characteristics, values of one characteristic,
// sections, goods, currencies, suppliers) gets its attribute's line, and a
// picture name the reader refused (Kx5Reader.h) gets the line of its
// attribute, so nothing half-loads on such a file.

#include "exchange/kx5/Kx5Model.h"
#include "platform/Progress.h"

#include <QStringList>

namespace exchange::kx5 {

// The progress counts the elements of each list in turn (value of maximum).
QStringList checkKx5File(const Kx5File &file, const platform::Progress &progress = {});

} // namespace exchange::kx5
