#pragma once

// Drag copies of the KX5 import's link pages: an incoming characteristic or
// section dropped on the shop's tree is copied into the shop with its
// sub-tree under the drop target, an incoming currency or supplier is added
// at the end of the shop's list; each copy not linked yet is linked to its
// new row. Each drop is one transaction (rows, positions of the whole tree,
// pictures); the page changes only once it is committed.

#include "exchange/kx5/Kx5ImportPictures.h"
#include "exchange/kx5/Kx5LinkTrees.h"

#include <QSqlDatabase>

namespace exchange::kx5 {

// Copies the right node `rightIndex` with its descendants as the last child
// of the left node `leftTarget` (a new top node at the end for -1), then
// writes `tlevel`, `tindex` and `absindex` of the whole left tree. For the
// characteristic and section pages. Throws platform::Failure.
void copyDraggedBranch(LinkPage &page, int rightIndex, int leftTarget, const Kx5File &file,
                       const QSqlDatabase &db, const PictureSources &pictures);

// Adds the right node as a new currency or supplier at the end of the list.
void copyDraggedRow(LinkPage &page, int rightIndex, const Kx5File &file, const QSqlDatabase &db);

} // namespace exchange::kx5
