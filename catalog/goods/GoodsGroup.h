#pragma once

// The goods a group operation works on (the characteristic, parameter,
// discount and advert assignments, the bulk modification), as the goods page
// shows them when the operation starts.

#include <QList>

namespace catalog {

struct GoodsGroup
{
    bool multiSelect = false;  // more than one row selected
    QList<qint64> selectedIds; // the selected rows in grid order (the current row when none is selected)
    qint64 sectionId = 0;      // the section shown
};

} // namespace catalog
