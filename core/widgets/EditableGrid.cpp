/*
 * Keeps a table of rows in memory with per-cell edits held apart from the loaded values, and shows
 * it in a table view whose cells edit through an editable combo box. The model's data and value
 * read a held edit first and fall back to the loaded value. setData stores or removes an edit in
 * m_edits, keyed by (row, column), and heldEdits turns those into (key, field, value) triples for
 * the caller to save. The view asks the caller's source for a new choice list whenever the current
 * row changes, before the base view opens the cell's editor. The delegate fills its combo box from
 * that list and registers it as the grid's open editor.
 */
#include "core/widgets/EditableGrid.h"

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace core {

EditableRowsModel::EditableRowsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void EditableRowsModel::setColumns(QList<EditableColumn> columns)
{
    // Held edits are keyed by row and column position, so new columns clear the rows and edits as
    // well.
    beginResetModel();
    m_columns = std::move(columns);
    m_rows.clear();
    m_edits.clear();
    endResetModel();
}

void EditableRowsModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Row positions change with a new list, so no held edit can carry over.
    m_edits.clear();
    endResetModel();
}

qint64 EditableRowsModel::key(int row) const
{
    // Out-of-range rows give 0, for example the -1 that currentRow returns when there is no
    // current cell.
    return row >= 0 && row < m_rows.size() ? m_rows[row].key : 0;
}

int EditableRowsModel::rowOfKey(qint64 key) const
{
    // A linear search; when keys repeat, the first matching row wins.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].key == key)
            return row;
    }
    return -1;
}

int EditableRowsModel::columnOf(const QString &field) const
{
    // The match is exact and case-sensitive; -1 makes value() return an invalid QVariant.
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column].field == field)
            return column;
    }
    return -1;
}

QVariant EditableRowsModel::value(int row, const QString &field) const
{
    const int column = columnOf(field);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    // A held edit takes precedence over the loaded value.
    const auto edit = m_edits.constFind({row, column});
    if (edit != m_edits.cend())
        return *edit;
    // QList::value gives an invalid QVariant when the row holds fewer values than there are
    // columns.
    return m_rows[row].values.value(column);
}

QList<EditableRowsModel::Edit> EditableRowsModel::heldEdits() const
{
    QList<QPair<int, int>> cells = m_edits.keys();
    // QHash order is unspecified; QPair sorts by row, then column, e.g. (2,1),(0,3),(2,0) becomes
    // (0,3),(2,0),(2,1).
    std::sort(cells.begin(), cells.end());
    QList<Edit> edits;
    for (const auto &cell : cells)
        edits.append({m_rows[cell.first].key, m_columns[cell.second].field, m_edits.value(cell)});
    return edits;
}

void EditableRowsModel::dropEdits()
{
    // Without edits no signal goes out, so views are not repainted for nothing.
    if (m_edits.isEmpty())
        return;
    m_edits.clear();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
}

int EditableRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EditableRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant EditableRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value(index.row(), m_columns[index.column()].field);
    case Qt::FontRole:
        // The flag is per row, so every cell of a bold row gets the bold font.
        if (m_rows[index.row()].bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

bool EditableRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_columns[index.column()].editable)
        return false;
    const QPair<int, int> cell{index.row(), index.column()};
    // Typing the loaded value back is no edit.
    if (m_rows[index.row()].values.value(index.column()).toString() == value.toString())
        m_edits.remove(cell);
    else
        m_edits.insert(cell, value);
    // The signal also goes out when an edit is removed, because the shown value changes either
    // way.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags EditableRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns[index.column()].editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant EditableRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

EditableGrid::EditableGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The cell's editor opens as soon as the cell is entered.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
    // The row height is one line of the view's font plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    // The delegate keeps a pointer to this grid so its editors can read currentChoices and set
    // m_editor.
    setItemDelegate(new ChoiceListDelegate(this));
}

void EditableGrid::setRowsModel(EditableRowsModel *model)
{
    if (!model->parent())
        model->setParent(this);
    m_model = model;
    setModel(model);
    // Widths are taken from the model's columns only when it is attached.
    for (int column = 0; column < model->columns().size(); ++column)
        setColumnWidth(column, model->columns()[column].width);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset the same index may be a different row; -2 is never a row nor the -1 of "no
        // current row", so refillChoices asks the source again.
        m_choicesRow = -2;
        refillChoices();
    });
}

void EditableGrid::setChoicesSource(std::function<QStringList(int)> source)
{
    m_source = std::move(source);
    // The cache is reset so the new source is asked even when the current row stays the same.
    m_choicesRow = -2;
    refillChoices();
}

int EditableGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void EditableGrid::setCurrentRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    int column = 0;
    // The first editable column becomes current, so the cell's editor can open; column 0 is used
    // when no column is editable.
    for (int c = 0; c < m_model->columns().size(); ++c) {
        if (m_model->columns()[c].editable) {
            column = c;
            break;
        }
    }
    setCurrentIndex(m_model->index(row, column));
}

void EditableGrid::commitOpenEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QComboBox *editor = openEditor()) {
        commitData(editor);
        // NoHint closes the editor without moving to another cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void EditableGrid::refillChoices()
{
    const int row = currentRow();
    // The source is asked once per row change, not once for each cell entered within the row.
    if (row == m_choicesRow)
        return;
    m_choicesRow = row;
    // With no source or no current row the list is empty.
    m_choices = m_source && row >= 0 ? m_source(row) : QStringList();
}

void EditableGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The list is the new row's before its cell's editor opens.
    refillChoices();
    // The base class may open the new cell's editor, so the list must be refilled before this
    // call.
    QTableView::currentChanged(current, previous);
    // Moving between cells of the same row emits nothing.
    if (current.row() != previous.row())
        emit currentRowChanged(current.isValid() ? current.row() : -1);
}

void EditableGrid::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the grid (an open edit is cancelled by its editor), so
    // it never closes the window the grid is in.
    if (event->key() == Qt::Key_Escape) {
        // An accepted event does not propagate to the parent widgets.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

ChoiceListDelegate::ChoiceListDelegate(EditableGrid *grid)
    : QStyledItemDelegate(grid), m_grid(grid)
{
}

QWidget *ChoiceListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("CellChoices"));
    box->setEditable(true);
    // Typed text is not added to the list; it only becomes the cell's value.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(m_grid->currentChoices());
    // m_editor is a QPointer, so it becomes null once the box is destroyed.
    m_grid->m_editor = box;
    return box;
}

void ChoiceListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // setEditText shows the cell's value even when it is not one of the choices.
    box->setEditText(index.data(Qt::EditRole).toString());
}

void ChoiceListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // currentText is the typed or chosen text; setData then decides whether it is held as an edit.
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

} // namespace core
