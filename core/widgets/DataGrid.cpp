#include "core/widgets/DataGrid.h"

#include "core/base/Money.h"
#include "core/widgets/UnitFormDesign.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QFont>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>

#include <utility>

#include "platform/ui/Guarded.h"

using namespace Qt::StringLiterals;

namespace core {
namespace {

const QString kModifiersMimeType = u"application/x-vendbase-grid-modifiers"_s;

// A hidden row header gets no resize events, and Qt's own layout pass sizes it
// for the viewport that pass assumes. It measures the viewport as it is, so a
// scroll to the last rows puts the last row at the viewport's foot.
void fitRowHeader(QHeaderView *rows, const QRect &viewport)
{
    rows->setGeometry(viewport.left(), viewport.top(), 0, viewport.height());
    QMetaObject::invokeMethod(rows, "updateGeometries");
}

// The frozen columns: a second view over the same model and selection, laid
// over the grid's left edge; its rows start below the filter row like the grid's.
class FrozenPane : public QTableView
{
public:
    explicit FrozenPane(QAbstractScrollArea *grid, QHeaderView *gridRows)
        : QTableView(grid), m_grid(grid), m_gridRows(gridRows)
    {
        verticalHeader()->hide();
        // One pass of the base class while the row header is hidden hides its
        // corner button, which this pane's own passes leave alone.
        QTableView::updateGeometries();
    }

    int extraTop = 0;
    int headerHeight = 0;

    // The pane's rows scroll over the grid's range, from where the grid's stand.
    void followGrid()
    {
        const QScrollBar *gridBar = m_grid->verticalScrollBar();
        QScrollBar *bar = verticalScrollBar();
        bar->setRange(gridBar->minimum(), gridBar->maximum());
        bar->setPageStep(gridBar->pageStep());
        bar->setValue(gridBar->value());
        followRows();
    }
    // Each row stands where it stands in the grid, to the pixel. The pane's
    // own scroll bar is not enough: at the last rows Qt lines the last row up
    // with the bottom of a viewport that the pane's hidden vertical header
    // measures by itself, which left the frozen rows part of a row off.
    void followRows()
    {
        if (verticalHeader()->offset() != m_gridRows->offset()) {
            verticalHeader()->setOffset(m_gridRows->offset());
            viewport()->update();
        }
    }

protected:
    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        followRows();
    }
    // The pane lays itself out once per size, as the grid does: its margins
    // (titles and filter row) are set only when they change, and its rows
    // scroll over the grid's range; the base class's pass would set margins for
    // the titles alone and resize the viewport twice over.
    void updateGeometries() override
    {
        if (m_placing)
            return;
        m_placing = true;
        const QMargins margins(0, headerHeight + extraTop, 0, 0);
        if (viewportMargins() != margins)
            setViewportMargins(margins);
        const QRect area = viewport()->geometry();
        horizontalHeader()->setGeometry(area.left(), 0, area.width(), headerHeight);
        fitRowHeader(verticalHeader(), area);
        m_placing = false;
        QAbstractItemView::updateGeometries();
        followGrid();
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // The grid scrolls, and this pane follows it.
        QApplication::sendEvent(m_grid->viewport(), event);
    }

private:
    QAbstractScrollArea *m_grid;
    QHeaderView *m_gridRows; // the grid's vertical header: where its rows stand
    bool m_placing = false;
};

// How many whole sections, counted back from the last one shown, fit in
// `extent` pixels (a screenful at most is walked).
int lastSectionsFitting(const QHeaderView *header, int extent)
{
    int fitting = 0;
    for (int used = 0, visual = header->count() - 1; visual >= 0; --visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        used += header->sectionSize(logical);
        if (used > extent)
            break;
        ++fitting;
    }
    return fitting;
}

} // namespace

QColor toQColor(const db::CellColour &colour)
{
    return colour.isValid() ? QColor(colour.red, colour.green, colour.blue) : QColor();
}

QVariant cellStyleRole(const db::CellStyle &style, int role)
{
    switch (role) {
    case Qt::ForegroundRole:
        return style.foreground.isValid() ? QVariant(toQColor(style.foreground)) : QVariant();
    case Qt::BackgroundRole:
        return style.background.isValid() ? QVariant(toQColor(style.background)) : QVariant();
    case Qt::FontRole: {
        if (!style.italic && !style.strikeOut && !style.bold)
            return {};
        QFont font;
        font.setItalic(style.italic);
        font.setStrikeOut(style.strikeOut);
        font.setBold(style.bold);
        return font;
    }
    default:
        return {};
    }
}

// A read-only check box sits in the middle of its cell, as list grids show them.
class CheckBoxCentring : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant check = index.data(Qt::CheckStateRole);
        if (!check.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        QStyleOptionViewItem box = cell;
        box.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
        box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
        box.state = box.state & ~QStyle::State_HasFocus;
        box.state |= check.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }
};

// --- header ----------------------------------------------------------------------

DataGridHeader::DataGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setTextElideMode(Qt::ElideRight);
}

QString DataGridHeader::groupOf(int logicalIndex) const
{
    return model() ? model()
                         ->headerData(logicalIndex, Qt::Horizontal, db::SqlGridModel::GroupTitleRole)
                         .toString()
                   : QString();
}

bool DataGridHeader::hasGroups() const
{
    for (int i = 0; i < count(); ++i) {
        if (!isSectionHidden(i) && !groupOf(i).isEmpty())
            return true;
    }
    return false;
}

std::pair<int, int> DataGridHeader::groupSpan(int visual) const
{
    const QString group = groupOf(logicalIndex(visual));
    // Hidden columns between two of a group do not split it.
    int first = visual;
    for (int v = visual - 1; v >= 0; --v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        if (groupOf(logical) != group)
            break;
        first = v;
    }
    int last = visual;
    for (int v = visual + 1; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        if (groupOf(logical) != group)
            break;
        last = v;
    }
    return {first, last};
}

void DataGridHeader::setSortMark(int logicalIndex, Qt::SortOrder order)
{
    m_sortSection = logicalIndex;
    m_sortOrder = order;
    viewport()->update();
}

void DataGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString group = groupOf(logicalIndex);
    const QString title = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();

    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    // The title (the sub-title of a group) carries the sort mark; Qt draws
    // "down" for ascending in most styles, as item views do.
    const QStyleOptionHeader::SortIndicator mark = m_sortSection != logicalIndex ? QStyleOptionHeader::None
                                                   : m_sortOrder == Qt::AscendingOrder
                                                       ? QStyleOptionHeader::SortDown
                                                       : QStyleOptionHeader::SortUp;
    if (group.isEmpty() || !hasGroups()) {
        option.rect = rect;
        option.text = title;
        option.sortIndicator = mark;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        return;
    }
    const int half = rect.height() / 2;
    // The group cell spans its neighbours of the same group; every one of them
    // paints it whole, so a partial repaint shows the same cell.
    const auto [first, last] = groupSpan(visualIndex(logicalIndex));
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int right =
        sectionViewportPosition(this->logicalIndex(last)) + sectionSize(this->logicalIndex(last));
    painter->save();
    painter->setClipRect(rect);
    option.rect = QRect(left, rect.top(), right - left, half);
    option.text = group;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    option.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    option.text = title;
    option.sortIndicator = mark;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

QSize DataGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (hasGroups())
        size.setHeight(size.height() * 2);
    return size;
}

// --- grid ------------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    m_header = new DataGridHeader(this);
    setHorizontalHeader(m_header);
    m_selection = new platform::GridSelection(this);
    setItemDelegate(new CheckBoxCentring(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows scroll by the row and columns by the pixel; the grid's own layout
    // pass (updateGeometries) counts its ranges for these two modes.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One pass of the base class while the row header is hidden hides its
    // corner button, which the grid's own passes leave alone.
    QTableView::updateGeometries();
    fixHeights();
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a column sizes it 0; its width stays what it was.
        if (m_fitting || logical >= m_baseWidths.size() || size == 0)
            return;
        m_baseWidths[logical] = size;
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { fixHeights(); });
}

// The frozen pane follows the grid's scroll bar and rows whenever it is laid out,
// also while QWidget's destructor hides the grid's children, by which time the
// grid is no longer a scroll area: the pane goes first, while the grid is whole.
DataGrid::~DataGrid()
{
    dropFrozenPane();
}

// The pane stops being the grid's before it is deleted: its viewport's last
// events still pass the grid's event filter, which must not take the pane,
// by then only a QWidget, for the frozen columns.
void DataGrid::dropFrozenPane()
{
    delete std::exchange(m_frozen, nullptr);
}

void DataGrid::fixHeights()
{
    // One height for every row, as list grids have, whatever the cells hold.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    const int single = fontMetrics().height() + 10;
    m_header->setFixedHeight(m_header->hasGroups() ? single * 2 : single);
}

void DataGrid::setGridModel(db::SqlGridModel *model)
{
    if (!model->parent())
        model->setParent(this);
    m_model = model;
    model->setStyleRoles(&cellStyleRole);
    model->setPictureRole([this](const db::GridColumn &column, const QVariant &value) -> QVariant {
        const auto pictures = m_pictures.constFind(column.field.toLower());
        if (pictures == m_pictures.cend() || value.isNull())
            return {};
        const auto icon = pictures->constFind(value.toLongLong());
        return icon == pictures->cend() ? QVariant() : QVariant(*icon);
    });
    setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::onCurrentChanged);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_footer)
            m_footer->update();
    });
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::onCurrentChanged);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_baseWidths.size() != m_model->columnCount())
            applyDeclaredColumns();
        fixHeights();
        if (m_filterRow && m_filterEdits.isEmpty())
            rebuildFilterRow();
        refreshFooters();
    });
    applyDeclaredColumns();
    if (m_frozen) {
        m_frozen->setModel(model);
        m_frozen->setSelectionModel(selectionModel());
        syncFrozen();
    }
    if (m_filterRow)
        rebuildFilterRow();
    refreshFooters();
}

void DataGrid::applyDeclaredColumns()
{
    if (!m_model)
        return;
    const QList<db::GridColumn> &columns = m_model->columns();
    m_baseWidths.clear();
    m_fitting = true;
    for (int c = 0; c < columns.size(); ++c) {
        m_baseWidths.append(columns.at(c).width);
        if (m_header->visualIndex(c) != c)
            m_header->moveSection(m_header->visualIndex(c), c);
        m_header->resizeSection(c, columns.at(c).width);
        m_header->setSectionHidden(c, columns.at(c).hidden);
    }
    m_fitting = false;
    fixHeights();
    refit();
}

void DataGrid::setSingleChoice()
{
    removeEventFilter(m_selection);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

int DataGrid::columnBaseWidth(int logical) const
{
    if (logical >= 0 && logical < m_baseWidths.size() && m_baseWidths.at(logical) > 0)
        return m_baseWidths.at(logical);
    return m_header->sectionSize(logical);
}

void DataGrid::refreshLayout()
{
    fixHeights();
    refit();
}

void DataGrid::setFitToWidth(bool on)
{
    m_fit = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    refit();
}

void DataGrid::refit()
{
    if (!m_fit || !m_model)
        return;
    const int available = viewport()->width();
    QList<int> visible;
    qint64 total = 0;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical) || logical >= m_baseWidths.size())
            continue;
        visible.append(logical);
        total += qMax(1, m_baseWidths.at(logical));
    }
    if (visible.isEmpty() || available <= 0 || total <= 0)
        return;
    m_fitting = true;
    int used = 0;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const int logical = visible.at(i);
        const int width = i + 1 == visible.size()
                              ? available - used
                              : int(qint64(qMax(1, m_baseWidths.at(logical))) * available / total);
        m_header->resizeSection(logical, qMax(width, m_header->minimumSectionSize()));
        used += width;
    }
    m_fitting = false;
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    refit();
}

int DataGrid::currentRow() const
{
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    return current.isValid() ? current.row() : -1;
}

qint64 DataGrid::currentKey() const
{
    const int row = currentRow();
    return row >= 0 && m_model ? m_model->key(row) : 0;
}

bool DataGrid::setCurrentKey(qint64 key)
{
    const int row = m_model ? m_model->findKey(key) : -1;
    if (row < 0)
        return false;
    // The selection's move shows the row, also through a hidden current column
    // and in a model just reloaded.
    m_selection->setCurrentRow(row);
    return true;
}

QList<qint64> DataGrid::selectedKeys() const
{
    QList<qint64> keys;
    if (!m_model)
        return keys;
    const QList<int> rows = m_selection->selectedRows();
    keys.reserve(rows.size());
    for (int row : rows)
        keys.append(m_model->key(row));
    return keys;
}

int DataGrid::selectedCount() const
{
    return m_selection->selectedCount();
}

QList<qint64> DataGrid::selectedOrCurrentKeys() const
{
    QList<qint64> keys = selectedKeys();
    if (keys.isEmpty() && currentRow() >= 0)
        keys.append(currentKey());
    return keys;
}

void DataGrid::selectKeys(const QList<qint64> &keys)
{
    QList<int> rows;
    rows.reserve(keys.size());
    for (const qint64 key : keys) {
        const int row = m_model ? m_model->findKey(key) : -1;
        if (row >= 0)
            rows.append(row);
    }
    m_selection->setSelectedRows(rows);
}

void DataGrid::onCurrentChanged()
{
    if (m_hold > 0 || m_selecting) {
        m_pendingCurrent = true;
        return;
    }
    emit currentRowChanged(currentRow());
}

DataGrid::HoldCurrent::HoldCurrent(DataGrid *grid) : m_grid(grid)
{
    if (m_grid->m_hold++ == 0) {
        m_grid->m_pendingCurrent = false;
        m_grid->m_rowBeforeHold = m_grid->currentRow();
        m_grid->m_keyBeforeHold = m_grid->currentKey();
    }
}

DataGrid::HoldCurrent::~HoldCurrent()
{
    // A selection by Shift or the mouse reports itself when it ends.
    if (--m_grid->m_hold > 0 || !m_grid->m_pendingCurrent || m_grid->m_selecting)
        return;
    m_grid->m_pendingCurrent = false;
    if (m_grid->currentRow() != m_grid->m_rowBeforeHold || m_grid->currentKey() != m_grid->m_keyBeforeHold)
        emit m_grid->currentRowChanged(m_grid->currentRow());
}

DataGrid::Freeze::Freeze(DataGrid *grid) : m_grid(grid)
{
    if (m_grid->m_freeze++ == 0)
        m_grid->setUpdatesEnabled(false);
}

DataGrid::Freeze::~Freeze()
{
    if (--m_grid->m_freeze == 0)
        m_grid->setUpdatesEnabled(true);
}

bool DataGrid::editColumns()
{
    if (!m_model)
        return false;
    QList<GridColumn> columns;
    QList<int> logicals;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        const db::GridColumn &column = m_model->columns().at(logical);
        logicals.append(logical);
        columns.append({column.title, !m_header->isSectionHidden(logical), column.fixed ? 1 : 0});
    }
    TFFormDesign dialog(window());
    dialog.GridColumns = &columns;
    if (platform::Messages::runModal(&dialog) != QDialog::Accepted)
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_header->setSectionHidden(logicals.at(i), !columns.at(i).visible);
    fixHeights();
    refit();
    return true;
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressModifiers = event->modifiers();
    m_ctrlPressedSelectedRow = -1;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Qt toggles a Ctrl-pressed row at once; when that press starts a drag the
    // row must still go with it.
    if (dragEnabled() && (event->modifiers() & Qt::ControlModifier) && index.isValid() &&
        m_selection->isRowSelected(index.row()))
        m_ctrlPressedSelectedRow = index.row();
    // A right press opens a menu that takes the release: only the left button
    // makes a selection.
    if (event->button() == Qt::LeftButton) {
        m_mouseSelecting = true;
        beginSelecting();
    }
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (m_mouseSelecting && event->buttons() == Qt::NoButton) {
        m_mouseSelecting = false;
        endSelecting();
    }
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat()) {
        m_shiftSelecting = true;
        beginSelecting();
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat() && m_shiftSelecting) {
        m_shiftSelecting = false;
        endSelecting();
    }
}

void DataGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // A release that goes to another window must not leave the grid waiting.
    if (m_shiftSelecting || (m_mouseSelecting && QApplication::mouseButtons() == Qt::NoButton)) {
        m_shiftSelecting = false;
        m_mouseSelecting = false;
        endSelecting();
    }
}

void DataGrid::beginSelecting()
{
    if (m_selecting)
        return;
    m_selecting = true;
    if (m_hold == 0)
        m_pendingCurrent = false;
}

void DataGrid::endSelecting()
{
    if (!m_selecting || m_mouseSelecting || m_shiftSelecting)
        return;
    m_selecting = false;
    if (m_hold > 0) {
        m_pendingCurrent = true;
        m_rowBeforeHold = -2; // the outermost hold reports it, moved or not
        return;
    }
    m_pendingCurrent = false;
    emit currentRowChanged(currentRow());
}

void DataGrid::startDrag(Qt::DropActions supportedActions)
{
    if (m_ctrlPressedSelectedRow >= 0) {
        m_selection->selectRow(m_ctrlPressedSelectedRow);
        m_ctrlPressedSelectedRow = -1;
    }
    const QList<qint64> keys = selectedOrCurrentKeys();
    if (keys.isEmpty())
        return;
    QMimeData *mime = rowsMimeData(keys, m_pressModifiers);
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction preferred =
        (m_pressModifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    drag->exec(supportedActions | Qt::CopyAction | Qt::MoveAction, preferred);
    // The drop took the mouse release.
    if (m_mouseSelecting) {
        m_mouseSelecting = false;
        endSelecting();
    }
}

QMimeData *DataGrid::rowsMimeData(const QList<qint64> &keys, Qt::KeyboardModifiers modifiers)
{
    QStringList lines;
    lines.reserve(keys.size());
    for (const qint64 key : keys)
        lines.append(QString::number(key));
    auto *mime = new QMimeData;
    mime->setData(kRowsMimeType, lines.join(u'\n').toLatin1());
    mime->setData(kModifiersMimeType, QByteArray::number(int(modifiers.toInt())));
    return mime;
}

QList<qint64> DataGrid::draggedKeys(const QMimeData *mime)
{
    QList<qint64> keys;
    if (!mime || !mime->hasFormat(kRowsMimeType))
        return keys;
    const QList<QByteArray> lines = mime->data(kRowsMimeType).split('\n');
    for (const QByteArray &line : lines) {
        bool ok = false;
        const qint64 key = line.toLongLong(&ok);
        if (ok)
            keys.append(key);
    }
    return keys;
}

Qt::KeyboardModifiers DataGrid::draggedModifiers(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(kModifiersMimeType))
        return {};
    return Qt::KeyboardModifiers::fromInt(mime->data(kModifiersMimeType).toInt());
}

// --- sort, filter row, frozen columns, pictures, footers ---------------------------

void DataGrid::setTitleSort(bool on)
{
    if (m_titleSort == on)
        return;
    m_titleSort = on;
    m_header->setSectionsClickable(on);
    if (on)
        connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked,
                Qt::UniqueConnection);
    else
        disconnect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
}

void DataGrid::onTitleClicked(int logical)
{
    if (!m_titleSort || !m_model || logical < 0 || logical >= m_model->columns().size())
        return;
    const db::GridColumn &column = m_model->columns().at(logical);
    if (column.kind == db::GridColumn::Kind::Picture || column.kind == db::GridColumn::Kind::CheckBox)
        return;
    const bool same = m_model->sortField().compare(column.field, Qt::CaseInsensitive) == 0;
    const Qt::SortOrder order =
        same && m_model->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const qint64 key = currentKey();
    platform::guarded(this, [&] {
        HoldCurrent hold(this);
        m_model->setSort(column.field, order);
        if (!setCurrentKey(key) && m_model->rowCount() > 0)
            m_selection->setCurrentRow(0);
    });
    m_header->setSortMark(logical, order);
    if (auto *frozenHeader =
            m_frozen ? qobject_cast<DataGridHeader *>(m_frozen->horizontalHeader()) : nullptr)
        frozenHeader->setSortMark(logical, order);
}

void DataGrid::setFilterRow(bool on)
{
    m_filterRow = on;
    rebuildFilterRow();
    updateGeometries();
}

QLineEdit *DataGrid::filterEdit(const QString &field) const
{
    return m_filterEdits.value(field.toLower());
}

void DataGrid::rebuildFilterRow()
{
    qDeleteAll(m_filterEdits);
    m_filterEdits.clear();
    if (!m_filterRow || !m_model)
        return;
    for (const db::GridColumn &column : m_model->columns()) {
        if (!column.filterable || column.kind == db::GridColumn::Kind::Picture ||
            column.kind == db::GridColumn::Kind::CheckBox)
            continue;
        auto *edit = new QLineEdit(this);
        edit->setObjectName(u"filter_"_s + column.field);
        edit->setFrame(false);
        edit->setText(m_model->filterText(column.field));
        const QString field = column.field;
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &text) {
            if (m_model->filterText(field) == text)
                return;
            const qint64 key = currentKey();
            platform::guarded(this, [&] {
                HoldCurrent hold(this);
                m_model->setFilter(field, text);
                if (!setCurrentKey(key) && m_model->rowCount() > 0)
                    m_selection->setCurrentRow(0);
            });
        });
        // Down leaves the box for the rows.
        edit->installEventFilter(this);
        m_filterEdits.insert(column.field.toLower(), edit);
        edit->show();
    }
    placeExtras();
}

void DataGrid::setFrozenColumns(int count)
{
    m_frozenCount = qMax(0, count);
    if (m_frozenCount == 0) {
        dropFrozenPane();
        updateGeometries();
        return;
    }
    if (!m_frozen) {
        auto *pane = new FrozenPane(this, verticalHeader());
        m_frozen = pane;
        pane->setObjectName(u"frozenColumns"_s);
        auto *header = new DataGridHeader(pane);
        header->setSectionsMovable(false);
        pane->setHorizontalHeader(header);
        pane->setItemDelegate(new CheckBoxCentring(pane));
        pane->setFocusPolicy(Qt::NoFocus);
        pane->setEditTriggers(QAbstractItemView::NoEditTriggers);
        pane->setWordWrap(false);
        pane->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        pane->setFrameShape(QFrame::NoFrame);
        pane->setSelectionBehavior(QAbstractItemView::SelectRows);
        pane->setSelectionMode(selectionMode());
        pane->viewport()->installEventFilter(this);
        viewport()->stackUnder(pane);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, pane->verticalScrollBar(),
                &QScrollBar::setValue);
        connect(m_header, &QHeaderView::sectionResized, this, [this] { syncFrozen(); });
        connect(m_header, &QHeaderView::sectionMoved, this, [this] { syncFrozen(); });
        connect(header, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
        connect(pane, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
        if (m_model) {
            pane->setModel(m_model);
            pane->setSelectionModel(selectionModel());
        }
        pane->show();
    }
    qobject_cast<DataGridHeader *>(m_frozen->horizontalHeader())->setSectionsClickable(true);
    syncFrozen();
    updateGeometries();
}

void DataGrid::syncFrozen()
{
    if (!m_frozen || !m_model || !m_frozen->model())
        return;
    auto *pane = static_cast<FrozenPane *>(m_frozen);
    QHeaderView *header = pane->horizontalHeader();
    int frozen = 0;
    int width = 0;
    QList<int> order;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(logical))
            continue;
        if (frozen < m_frozenCount) {
            order.append(logical);
            width += m_header->sectionSize(logical);
            ++frozen;
        }
    }
    for (int c = 0; c < header->count(); ++c) {
        const bool shown = order.contains(c);
        header->setSectionHidden(c, !shown);
        if (shown)
            header->resizeSection(c, m_header->sectionSize(c));
    }
    for (int i = 0; i < order.size(); ++i) {
        const int at = header->visualIndex(order.at(i));
        if (at != i)
            header->moveSection(at, i);
    }
    pane->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    pane->headerHeight = m_header->height();
    pane->extraTop = filterRowHeight();
    const QRect area = viewport()->geometry();
    pane->setGeometry(area.left(), frameWidth(), width, area.bottom() + 1 - frameWidth());
    pane->followGrid();
    if (pane->isVisibleTo(this) != (width > 0))
        pane->setVisible(width > 0);
    placeExtras();
}

void DataGrid::setColumnPictures(const QString &field, QHash<qint64, QIcon> pictures)
{
    m_pictures.insert(field.toLower(), std::move(pictures));
    viewport()->update();
}

bool DataGrid::hasFooters() const
{
    if (!m_model)
        return false;
    for (const db::GridColumn &column : m_model->columns()) {
        if (column.footer != db::GridColumn::Footer::None)
            return true;
    }
    return false;
}

QString DataGrid::footerText(int logical) const
{
    if (!m_model || logical < 0 || logical >= m_model->columns().size())
        return {};
    const db::GridColumn &column = m_model->columns().at(logical);
    QString value;
    switch (column.footer) {
    case db::GridColumn::Footer::None:
        return {};
    case db::GridColumn::Footer::Count:
        value = QString::number(m_model->rowCount());
        break;
    case db::GridColumn::Footer::Sum: {
        double sum = 0;
        platform::guarded(const_cast<DataGrid *>(this), [&] { sum = m_model->columnSum(column.field); });
        value = column.kind == db::GridColumn::Kind::Money ? Money::storedGroupedText(sum)
                                                           : QString::number(sum, 'f', 0);
        break;
    }
    case db::GridColumn::Footer::Current: {
        const int row = currentRow();
        if (row >= 0)
            value = m_model->value(row, column.footerField.isEmpty() ? column.field : column.footerField)
                        .toString();
        break;
    }
    }
    if (column.footerText.isEmpty())
        return value;
    QString text = column.footerText;
    return text.replace(u"###"_s, value);
}

void DataGrid::refreshFooters()
{
    const bool wanted = hasFooters();
    if (wanted && !m_footer) {
        m_footer = new DataGridFooter(this);
        m_footer->show();
        updateGeometries();
    } else if (!wanted && m_footer) {
        delete m_footer;
        m_footer = nullptr;
        updateGeometries();
    }
    if (m_footer)
        m_footer->update();
}

int DataGrid::filterRowHeight() const
{
    return m_filterRow ? fontMetrics().height() + 8 : 0;
}

int DataGrid::footerHeight() const
{
    return m_footer ? fontMetrics().height() + 8 : 0;
}

int DataGrid::sectionX(int logical) const
{
    const int left = viewport()->geometry().left();
    if (m_frozen && m_frozen->isVisible()) {
        const QHeaderView *header = m_frozen->horizontalHeader();
        if (logical < header->count() && !header->isSectionHidden(logical))
            return left + header->sectionViewportPosition(logical);
    }
    return left + m_header->sectionViewportPosition(logical);
}

void DataGrid::updateGeometries()
{
    if (m_placing)
        return;
    if (!m_filterRow && !m_footer && !m_frozen) {
        QTableView::updateGeometries();
        return;
    }
    // The base class's pass sets margins for the titles alone and counts the
    // scroll ranges for that taller viewport: putting the filter row's and the
    // footer's margins back after it resizes the viewport twice per pass, and a
    // scroll bar that the one range hides and the other shows asks for another
    // pass, without end. Here the margins, the headers and the ranges are
    // decided once, for the viewport as it is; margins that do not change leave
    // the viewport alone.
    m_placing = true;
    const int titles = titlesHeight();
    const QMargins margins(0, titles + filterRowHeight(), 0, footerHeight());
    if (viewportMargins() != margins)
        setViewportMargins(margins);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - margins.top(), area.width(), titles);
    fitRowHeader(verticalHeader(), area);
    setScrollRanges();
    m_placing = false;
    QAbstractItemView::updateGeometries();
    syncFrozen();
    placeExtras();
}

int DataGrid::titlesHeight() const
{
    if (m_header->isHidden())
        return 0;
    return qBound(m_header->minimumHeight(), m_header->sizeHint().height(), m_header->maximumHeight());
}

void DataGrid::setScrollRanges()
{
    // When every row and column fits the viewport without scroll bars, the
    // ranges are counted for that size, so bars about to go do not keep
    // themselves (as the base class counts them).
    const QHeaderView *rows = verticalHeader();
    const QSize most = maximumViewportSize();
    QSize size = viewport()->size();
    if (most.width() >= m_header->length() && most.height() >= rows->length())
        size = most;

    // Columns scroll by the pixel; a step is about a column.
    const int columnsShown = lastSectionsFitting(m_header, size.width());
    QScrollBar *across = horizontalScrollBar();
    across->setPageStep(size.width());
    across->setRange(0, qMax(0, m_header->length() - size.width()));
    across->setSingleStep(qMax(size.width() / (qMax(columnsShown, 1) + 1), 2));

    // Rows scroll by the row: the range ends where the last whole rows that
    // fit stand at the top.
    const int rowsShown = qMax(lastSectionsFitting(rows, size.height()), 1);
    const int listed = rows->count() - rows->hiddenSectionCount();
    QScrollBar *down = verticalScrollBar();
    down->setRange(0, qMax(0, listed - rowsShown));
    down->setPageStep(rowsShown);
    down->setSingleStep(1);
    // The rows stand where the bar says, the last ones at the viewport's foot.
    QHeaderView *rowHeader = verticalHeader();
    const int offset = rowHeader->offset();
    if (rowsShown >= listed)
        rowHeader->setOffset(0);
    else if (down->value() == down->maximum())
        rowHeader->setOffsetToLastSection();
    else
        rowHeader->setOffsetToSectionPosition(down->value());
    if (rowHeader->offset() != offset)
        viewport()->update();
}

void DataGrid::placeExtras()
{
    const QRect area = viewport()->geometry();
    const int frozenRight =
        m_frozen && m_frozen->isVisible() ? m_frozen->geometry().right() + 1 : area.left();
    const QHeaderView *frozenHeader = m_frozen ? m_frozen->horizontalHeader() : nullptr;
    const int top = area.top() - filterRowHeight();
    for (auto it = m_filterEdits.cbegin(); it != m_filterEdits.cend(); ++it) {
        const int logical = m_model ? m_model->columnOf(it.key()) : -1;
        QLineEdit *edit = it.value();
        if (logical < 0 || m_header->isSectionHidden(logical)) {
            edit->hide();
            continue;
        }
        const bool frozen = frozenHeader && m_frozen->isVisible() && !frozenHeader->isSectionHidden(logical);
        int x = sectionX(logical);
        int right = x + m_header->sectionSize(logical) - 1;
        if (!frozen)
            x = qMax(x, frozenRight); // a scrolled column slides under the frozen ones
        right = qMin(right, area.right());
        if (right - x < 4) {
            edit->hide();
            continue;
        }
        edit->setGeometry(x, top + 1, right - x, filterRowHeight() - 2);
        edit->show();
        if (frozen)
            edit->raise();
    }
    if (m_footer)
        m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), footerHeight());
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0 && m_frozen)
        static_cast<FrozenPane *>(m_frozen)->followRows();
    if (dx != 0) {
        placeExtras();
        if (m_footer)
            m_footer->update();
    }
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (m_frozen && watched == m_frozen->viewport()) {
        // A press on the frozen columns is a press on the grid.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            setFocus(Qt::MouseFocusReason);
            m_pressModifiers = static_cast<QMouseEvent *>(event)->modifiers();
            m_mouseSelecting = true;
            beginSelecting();
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton && m_mouseSelecting) {
            QTimer::singleShot(0, this, [this] {
                if (m_mouseSelecting) {
                    m_mouseSelecting = false;
                    endSelecting();
                }
            });
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// --- footer --------------------------------------------------------------------------

DataGridFooter::DataGridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
{
    setObjectName(u"gridFooter"_s);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void DataGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_grid->horizontalHeader();
    const QRect area = m_grid->viewport()->geometry();
    const QHeaderView *frozenHeader =
        m_grid->m_frozen && m_grid->m_frozen->isVisible() ? m_grid->m_frozen->horizontalHeader() : nullptr;
    const int frozenRight = frozenHeader ? m_grid->m_frozen->geometry().right() + 1 - area.left() : 0;
    painter.setPen(palette().color(QPalette::Mid));
    auto paintCell = [&](int logical, bool frozen) {
        int x = m_grid->sectionX(logical) - area.left();
        const int size = header->sectionSize(logical);
        QRect cell(x, 0, size - 1, height() - 1);
        if (!frozen && x + size <= frozenRight)
            return;
        if (frozen)
            painter.fillRect(cell, palette().button());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell);
        const QString text = m_grid->footerText(logical);
        if (text.isEmpty())
            return;
        const bool money = m_grid->gridModel()->columns().at(logical).kind == db::GridColumn::Kind::Money;
        painter.setPen(palette().color(QPalette::ButtonText));
        const QRect inner = cell.adjusted(3, 0, -3, 0);
        if (!frozen && inner.left() < frozenRight)
            painter.setClipRect(QRect(frozenRight, 0, width(), height()));
        painter.drawText(inner, (money ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
        painter.setClipping(false);
    };
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        const bool frozen =
            frozenHeader && logical < frozenHeader->count() && !frozenHeader->isSectionHidden(logical);
        if (!header->isSectionHidden(logical) && !frozen)
            paintCell(logical, false);
    }
    if (frozenHeader) {
        for (int logical = 0; logical < frozenHeader->count(); ++logical) {
            if (!frozenHeader->isSectionHidden(logical))
                paintCell(logical, true);
        }
    }
}

} // namespace core
