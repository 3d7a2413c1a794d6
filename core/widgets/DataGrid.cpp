#include "core/widgets/DataGrid.h"

#include "core/widgets/UnitFormDesign.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QFont>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace core {
namespace {

const QString kModifiersMimeType = u"application/x-vendbase-grid-modifiers"_s;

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
        if (!style.italic && !style.strikeOut)
            return {};
        QFont font;
        font.setItalic(style.italic);
        font.setStrikeOut(style.strikeOut);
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
    if (group.isEmpty() || !hasGroups()) {
        option.rect = rect;
        option.text = title;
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
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    fixHeights();
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a column sizes it 0; its width stays what it was.
        if (m_fitting || logical >= m_baseWidths.size() || size == 0)
            return;
        m_baseWidths[logical] = size;
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { fixHeights(); });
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
    setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::onCurrentChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::onCurrentChanged);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_baseWidths.size() != m_model->columnCount())
            applyDeclaredColumns();
        fixHeights();
    });
    applyDeclaredColumns();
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
    if (m_hold > 0) {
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
    if (--m_grid->m_hold > 0 || !m_grid->m_pendingCurrent)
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
    QTableView::mousePressEvent(event);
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

} // namespace core
