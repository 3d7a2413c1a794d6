#pragma once

// The goods page's grid "DBGoods": the goods of one section (its rows over
// catalog/goods's goods query, coloured by goodsRowStyle), dragged onto the
// section tree only with Ctrl held, its current row marked whether focused or
// not. Its selection moves here quietly: the page refreshes once after.

#include "catalog/goods/GoodsGroup.h"
#include "core/widgets/DataGrid.h"

namespace catalog {

class GoodsGrid : public core::DataGrid
{
    Q_OBJECT
public:
    explicit GoodsGrid(QWidget *parent);

    core::db::SqlGridModel *rows() const { return m_rows; }

    // No selection but `row`, which becomes current (none when out of range).
    void selectOnly(int row);
    // Exactly the goods `ids` are selected, the first of them current (the
    // first row when none is here).
    void selectOnlyKeys(const QList<qint64> &ids);
    // The goods a group dialog works on in `sectionId`, and that selection
    // again after it (the cursor on the last of them found).
    GoodsGroup group(qint64 sectionId) const;
    void restoreGroup(const GoodsGroup &selection);

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    core::db::SqlGridModel *m_rows = nullptr;
};

} // namespace catalog
