#pragma once

// The goods a group operation works on (the characteristic, parameter,
// discount and advert assignments, the bulk modification), as the goods page
// shows them when the operation starts.

#include <QList>

namespace catalog {

struct GoodsGroup
{
    bool multiSelect = false;  // more than one row selected
    // The selected rows in grid order. With none selected (Esc cleared the
    // selection) an operation on the selected goods changes nothing: the
    // current row alone is no choice of the user's.
    QList<qint64> selectedIds;
    qint64 currentId = 0;      // the current row's goods, current again afterwards
    qint64 sectionId = 0;      // the section shown
};

} // namespace catalog
