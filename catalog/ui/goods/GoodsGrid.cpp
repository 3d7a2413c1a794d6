// The goods page's grid: its rows, colours, drag rule, current-row mark and
// the quiet moves of its selection.

#include "catalog/ui/goods/GoodsGrid.h"

#include "catalog/goods/GoodsQuery.h"
#include "platform/ui/GridSelection.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// The goods rows may be dragged (the grid starts a drag only from rows that
// say so).
class GoodsRows : public core::db::SqlGridModel
{
public:
    using core::db::SqlGridModel::SqlGridModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags plain = core::db::SqlGridModel::flags(index);
        return index.isValid() ? plain | Qt::ItemIsDragEnabled : plain;
    }
};

// Marks the current row of the goods grid, focused or not: the quick
// information describes it, and being current does not select a row. The
// grid's own delegate still paints the cells.
class CurrentRowMarker : public QStyledItemDelegate
{
public:
    CurrentRowMarker(QAbstractItemView *view, QAbstractItemDelegate *cells)
        : QStyledItemDelegate(view), m_view(view), m_cells(cells)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_cells->paint(painter, option, index);
        if (index.row() != m_view->currentIndex().row() || (option.state & QStyle::State_Selected))
            return;
        QColor mark = option.palette.color(QPalette::Highlight);
        mark.setAlpha(70);
        painter->fillRect(option.rect, mark);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_cells->sizeHint(option, index);
    }

private:
    QAbstractItemView *m_view;
    QAbstractItemDelegate *m_cells;
};

} // namespace

namespace catalog {

GoodsGrid::GoodsGrid(QWidget *parent) : core::DataGrid(parent)
{
    m_rows = new GoodsRows(this);
    m_rows->setColumns(goodsColumns());
    m_rows->setCellStyler(
        [](const core::db::SqlGridModel &model, int row, int) { return goodsRowStyleOf(model, row); });
    setObjectName(u"DBGoods"_s);
    setDragEnabled(true);
    setGridModel(m_rows);
    setFitToWidth(true);
    setToolTip(u"Операции с товарами: Ctrl (копирование) или Ctrl+Alt (перенос)"_s);
    verticalHeader()->setDefaultSectionSize(17);
    setItemDelegate(new CurrentRowMarker(this, itemDelegate()));
    // The mark moves with the current row, whichever cell changed.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, viewport(),
            qOverload<>(&QWidget::update));
}

// Goods are dragged onto the section tree only with Ctrl held (Ctrl copies,
// Ctrl and Alt move them, as the drop reads it); a plain press and move
// selects rows as in every grid.
void GoodsGrid::startDrag(Qt::DropActions supportedActions)
{
    if (!(dragModifiers() & Qt::ControlModifier))
        return;
    core::DataGrid::startDrag(supportedActions);
}

void GoodsGrid::selectOnly(int row)
{
    const QSignalBlocker quiet(this);
    HoldCurrent hold(this);
    selection()->clearSelection();
    if (row >= 0 && row < m_rows->rowCount()) {
        selection()->setCurrentRow(row);
        selection()->selectRow(row);
    }
}

void GoodsGrid::selectOnlyKeys(const QList<qint64> &ids)
{
    const QSignalBlocker quiet(this);
    HoldCurrent hold(this);
    selectKeys(ids);
    const QList<int> rows = selection()->selectedRows();
    selection()->setCurrentRow(rows.isEmpty() ? 0 : rows.first());
}

GoodsGroup GoodsGrid::group(qint64 sectionId) const
{
    GoodsGroup selection;
    selection.selectedIds = selectedKeys();
    selection.currentId = currentKey();
    selection.multiSelect = selectedCount() > 1;
    selection.sectionId = sectionId;
    return selection;
}

void GoodsGrid::restoreGroup(const GoodsGroup &selection)
{
    const QSignalBlocker quiet(this);
    HoldCurrent hold(this);
    selectKeys(selection.selectedIds);
    // The walk over the saved goods ends on the last of them.
    const QList<qint64> found = selectedKeys();
    if (!found.isEmpty())
        setCurrentKey(found.last());
    else if (selection.currentId > 0)
        setCurrentKey(selection.currentId);
}

} // namespace catalog
