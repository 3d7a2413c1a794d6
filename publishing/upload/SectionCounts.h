#pragma once

// The goods counts of the section tree that the storefront shows beside each
// section: `topic`.`cache_how_goods` becomes the number of active goods placed
// in the section or any section below it (goods sold only inside a kit not
// counted, goods placed in several sections counted in each), at most
// kMaxSectionGoodsCount.

#include "platform/Progress.h"

#include <QSqlDatabase>
#include <QtGlobal>

#include <functional>

namespace publishing::upload {

// The largest count written: the storefront's column is a signed 16-bit integer.
inline constexpr qint64 kMaxSectionGoodsCount = 32767;

// One counting query over the placements, the subtree sums in memory over the
// tree as the main window nests it (absindex order, by level), and every
// section's count written in one transaction. `progress` is told (done, total)
// per section row and per tree node. Throws platform::Failure on an SQL error
// (nothing is then changed).
void recountSectionGoods(const QSqlDatabase &db, const platform::Progress &progress = {});

} // namespace publishing::upload
