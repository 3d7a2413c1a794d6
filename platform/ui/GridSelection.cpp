/*
 * Turns a view into a row-wise multi-select grid by filtering its key events. actionFor maps a key
 * and its modifiers to an action, and handleKey carries that action out. eventFilter uses the same
 * mapping twice: to claim shortcut overrides and to handle key presses. Selection changes go
 * through the view's selection model as whole-row ranges, built from sorted row numbers, so a
 * large change is one select call. The current index is moved with NoUpdate, so moving never
 * changes the selection. A model that loads on demand is fetched only as far as a row, or the
 * whole data, requires.
 */
#include "platform/ui/GridSelection.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <climits>

namespace platform {

// None leaves the key to the view and the window, Swallow eats it and does nothing, and every
// other value is carried out by handleKey.
enum class GridSelection::Action {
    None,
    Edit,
    Insert,
    Delete,
    MoveUp,
    MoveDown,
    SelectAll,
    Clear,
    Invert,
    Toggle,
    ShiftUp,
    ShiftDown,
    ShiftPageUp,
    ShiftPageDown,
    ShiftHome,
    ShiftEnd,
    Home,
    End,
    Up,
    Down,
    PageDown,
    PageUp,
    Left,
    Right,
    Swallow,
};

// The helper is the view's child, so it is destroyed with the view and of() finds it among the
// direct children; the filter installed here sees the view's keys before the view itself does.
GridSelection::GridSelection(QAbstractItemView *view) : QObject(view), m_view(view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the grid, as in every other control of a dialog.
    view->setTabKeyNavigation(false);
    view->installEventFilter(this);
}

GridSelection *GridSelection::of(const QAbstractItemView *view)
{
    return view ? view->findChild<GridSelection *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QAbstractItemModel *GridSelection::model() const
{
    return m_view->model();
}

void GridSelection::fetchAll() const
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    // Fetches batch after batch until the model reports nothing more at the top level; a model
    // that does not load on demand returns at once.
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
}

int GridSelection::rowCount() const
{
    // Fetched to the end first, so the count covers every row, not only the rows loaded so far.
    fetchAll();
    return model() ? model()->rowCount() : 0;
}

int GridSelection::lastColumn() const
{
    // Clamped to 0 for a model with no columns.
    return model() ? std::max(0, model()->columnCount() - 1) : 0;
}

int GridSelection::currentRow() const
{
    const QModelIndex current =
        m_view->selectionModel() ? m_view->selectionModel()->currentIndex() : QModelIndex();
    return current.isValid() ? current.row() : -1;
}

namespace {

bool columnHidden(const QAbstractItemView *view, int column)
{
    // Only tables and trees can hide columns; any other view counts every column as shown.
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return table->isColumnHidden(column);
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->isColumnHidden(column);
    return false;
}

} // namespace

void GridSelection::setCurrentRow(int row) const
{
    QAbstractItemModel *m = model();
    QItemSelectionModel *sm = m_view->selectionModel();
    // A negative row, or a view without model or selection model, is ignored.
    if (!m || !sm || row < 0)
        return;
    // Fetches only as far as needed: for row 250 of a model that loads 100 rows a fetch, three
    // fetches bring 300 rows and the loop stops.
    while (row >= m->rowCount() && m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    // Still past the end after fetching everything: the call does nothing.
    if (row >= m->rowCount())
        return;
    const QModelIndex old = sm->currentIndex();
    // The old current cell's column is kept, so moving up and down stays in one column; without a
    // current cell, column 0 is used.
    const int column = old.isValid() ? old.column() : 0;
    const QModelIndex index = m->index(row, column);
    // NoUpdate moves the current index without selecting or deselecting anything.
    sm->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // A view does not scroll to a cell of a hidden column (the current cell
    // may be in a hidden id column): it is shown through a column the user sees.
    QModelIndex shown = index;
    if (columnHidden(m_view, column)) {
        for (int other = 0; other < m->columnCount(); ++other) {
            if (!columnHidden(m_view, other)) {
                shown = m->index(row, other);
                break;
            }
        }
    }
    // Rows just fetched or a model just reloaded are laid out later, and until
    // then the view cannot scroll past its first screen: laid out now when the
    // row lies outside what is shown.
    if (!m_view->viewport()->rect().contains(m_view->visualRect(shown)))
        m_view->doItemsLayout();
    m_view->scrollTo(shown);
}

bool GridSelection::isRowSelected(int row) const
{
    QItemSelectionModel *sm = m_view->selectionModel();
    // Rows are selected whole, so column 0 stands for the row; a row out of range counts as not
    // selected.
    return sm && model() && row >= 0 && row < model()->rowCount() && sm->isSelected(model()->index(row, 0));
}

QList<int> GridSelection::selectedRows() const
{
    QList<int> rows;
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm)
        return rows;
    // Ranges under a valid parent are a tree's child rows and are skipped. Overlapping ranges can
    // name a row twice, hence the sort and unique below. These also give the sorted order that
    // invertSelection and toggleRows rely on.
    for (const QItemSelectionRange &range : sm->selection()) {
        if (range.parent().isValid())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool GridSelection::hasSelection() const
{
    QItemSelectionModel *sm = m_view->selectionModel();
    return sm && sm->hasSelection();
}

int GridSelection::selectedCount() const
{
    // Counts distinct rows, not selected cells.
    return int(selectedRows().size());
}

QList<int> GridSelection::selectedOrCurrentRows() const
{
    QList<int> rows = selectedRows();
    if (rows.isEmpty() && currentRow() >= 0)
        rows.append(currentRow());
    return rows;
}

void GridSelection::selectRow(int row, bool selected) const
{
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm || !model() || row < 0 || row >= model()->rowCount())
        return;
    // Rows widens the one index to its whole row; rows outside the model are ignored.
    sm->select(model()->index(row, 0),
               (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                   QItemSelectionModel::Rows);
}

void GridSelection::toggleRow(int row) const
{
    // An out-of-range row ends in selectRow, which ignores it.
    selectRow(row, !isRowSelected(row));
}

void GridSelection::selectAll() const
{
    // rowCount() fetches every row first, so all of them are selected, not only those loaded.
    const int rows = rowCount();
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm || rows == 0)
        return;
    // ClearAndSelect replaces the selection in one call; the current index is not touched.
    sm->select(QItemSelection(model()->index(0, 0), model()->index(rows - 1, lastColumn())),
               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridSelection::clearSelection() const
{
    if (QItemSelectionModel *sm = m_view->selectionModel())
        sm->clearSelection();
}

namespace {

// Consecutive rows as ranges of whole rows.
QItemSelection rowsAsSelection(const QAbstractItemModel *model, const QList<int> &sortedRows, int lastColumn)
{
    // Example: sorted rows {2, 3, 4, 7} give two ranges, 2 to 4 and 7 alone, each spanning columns
    // 0 to lastColumn.
    QItemSelection selection;
    qsizetype i = 0;
    while (i < sortedRows.size()) {
        qsizetype j = i;
        while (j + 1 < sortedRows.size() && sortedRows.at(j + 1) == sortedRows.at(j) + 1)
            ++j;
        selection.select(model->index(sortedRows.at(i), 0), model->index(sortedRows.at(j), lastColumn));
        i = j + 1;
    }
    return selection;
}

} // namespace

void GridSelection::invertSelection() const
{
    const int rows = rowCount();
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm || rows == 0)
        return;
    // The complement in one pass, so inverting a large grid is not a toggle per row.
    const QList<int> selected = selectedRows();
    QList<int> others;
    others.reserve(rows - selected.size());
    // Walks the rows once beside the sorted selected list: with 5 rows and rows 1 and 3 selected,
    // next steps past 1 and 3 and others becomes {0, 2, 4}.
    qsizetype next = 0;
    for (int row = 0; row < rows; ++row) {
        if (next < selected.size() && selected.at(next) == row)
            ++next;
        else
            others.append(row);
    }
    sm->select(rowsAsSelection(model(), others, lastColumn()), QItemSelectionModel::ClearAndSelect);
}

void GridSelection::setSelectedRows(const QList<int> &rows) const
{
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm || !model())
        return;
    QList<int> sorted;
    // Only rows already loaded count; nothing is fetched here, and the order and repeats of the
    // given rows do not matter.
    const int count = model()->rowCount();
    for (int row : rows)
        if (row >= 0 && row < count)
            sorted.append(row);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    sm->select(rowsAsSelection(model(), sorted, lastColumn()), QItemSelectionModel::ClearAndSelect);
}

QList<int> GridSelection::findRows(int column, const QList<QVariant> &keys, int role) const
{
    QList<int> found;
    // rowCount() fetches every row, so keys in rows not yet loaded are found too.
    const int rows = rowCount();
    if (!model() || keys.isEmpty())
        return found;
    QHash<QString, int> rowOfKey;
    rowOfKey.reserve(rows);
    // Keys are compared as strings; when several rows hold the same key, the last of them is
    // found, and a key given twice appears twice in the result.
    for (int row = 0; row < rows; ++row)
        rowOfKey.insert(model()->index(row, column).data(role).toString(), row);
    for (const QVariant &key : keys) {
        const auto it = rowOfKey.constFind(key.toString());
        if (it != rowOfKey.constEnd())
            found.append(it.value());
    }
    return found;
}

int GridSelection::pageRows() const
{
    QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount() : 0;
    // The first row's height stands for every row; with no rows, or a row not yet laid out (height
    // 0), the font height plus 4 pixels is used.
    int rowHeight = rows > 0 ? m_view->visualRect(m->index(0, 0)).height() : 0;
    if (rowHeight <= 0)
        rowHeight = m_view->fontMetrics().height() + 4;
    // Example: a 200-pixel viewport with 20-pixel rows fits 10, giving 11 with 1000 rows and 4
    // with 3 rows; at least one row always fits.
    const int fitting = std::max(1, m_view->viewport()->height() / rowHeight);
    return std::min(rows, fitting) + 1;
}

void GridSelection::moveCurrent(int delta) const
{
    const int current = currentRow();
    QAbstractItemModel *m = model();
    if (!m)
        return;
    // long long keeps current plus a delta such as rowCount() within range; with no current row
    // the move goes to row 0, whatever the delta.
    long long target = current < 0 ? 0 : (long long)current + delta;
    if (target < 0)
        target = 0;
    // Fetches only until the target exists or nothing more can be fetched; then the target is
    // clamped to the last row.
    while (target >= m->rowCount() && m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    if (m->rowCount() == 0)
        return;
    if (target > m->rowCount() - 1)
        target = m->rowCount() - 1;
    setCurrentRow(int(target));
}

// Toggles the current row and steps on, `steps` times; at the edge of the data
// the last row toggled stays current and the walk ends, so every row passed is
// toggled exactly once. The rows passed are toggled as one range, so Shift+End
// on a grid of a hundred thousand rows is one change of the selection, not one
// per row.
void GridSelection::stepAndToggle(int steps, int direction) const
{
    QAbstractItemModel *m = model();
    if (!m || m->rowCount() == 0 || steps <= 0)
        return;
    // Without a current row the walk starts at row 0.
    if (currentRow() < 0)
        setCurrentRow(0);
    const int from = currentRow();
    int to = from;
    if (direction > 0) {
        // Downward from row 5 by 3 steps: wanted is 8, rows 5 to 7 are toggled and row 8 becomes
        // current; with only 7 rows, last is 6, rows 5 and 6 are toggled and row 6 stays current.
        const long long wanted = (long long)from + steps;
        while (wanted >= m->rowCount() && m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());
        const int last = m->rowCount() - 1;
        to = int(std::min<long long>(wanted, last));
        toggleRows(from, int(std::min<long long>(wanted - 1, last)));
    } else {
        // Upward from row 2 by 6 steps: wanted is -4, rows 0 to 2 are toggled and row 0 becomes
        // current; nothing needs fetching in this direction.
        const long long wanted = (long long)from - steps;
        to = int(std::max<long long>(wanted, 0));
        toggleRows(int(std::max<long long>(wanted + 1, 0)), from);
    }
    setCurrentRow(to);
}

void GridSelection::toggleRows(int first, int last) const
{
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm || !model() || first > last)
        return;
    // A single row goes through toggleRow, without rebuilding the selection.
    if (first == last) {
        toggleRow(first);
        return;
    }
    // The new selection is the old one with the range flipped, built in one pass.
    const QList<int> selected = selectedRows();
    QList<int> rows;
    rows.reserve(selected.size() + (last - first + 1));
    qsizetype i = 0;
    while (i < selected.size() && selected.at(i) < first)
        rows.append(selected.at(i++));
    for (int row = first; row <= last; ++row) {
        if (i < selected.size() && selected.at(i) == row)
            ++i;
        else
            rows.append(row);
    }
    while (i < selected.size())
        rows.append(selected.at(i++));
    sm->select(rowsAsSelection(model(), rows, lastColumn()), QItemSelectionModel::ClearAndSelect);
}

GridSelection::Action GridSelection::actionFor(const QKeyEvent *event) const
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    const int key = event->key();

    // With move keys off, Ctrl+Up and Ctrl+Down fall through to the plain Up and Down below, which
    // ignore Ctrl.
    if (m_moveKeys && ctrl && !shift && key == Qt::Key_Up)
        return Action::MoveUp;
    if (m_moveKeys && ctrl && !shift && key == Qt::Key_Down)
        return Action::MoveDown;
    // List-editor keys are tested before the selection keys, so with them on Enter, Insert and
    // Delete never reach the view.
    if (m_listEditor) {
        if (key == Qt::Key_Insert)
            return Action::Insert;
        if (key == Qt::Key_Delete)
            return Action::Delete;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return Action::Edit;
    }

    // The keypad keys count only with KeypadModifier; + and - from the main keyboard fall to the
    // printable-key test below.
    if ((ctrl && key == Qt::Key_A) || (keypad && key == Qt::Key_Plus))
        return Action::SelectAll;
    // Esc clears a selection; with nothing selected it is left to the window,
    // so a dialog with a multi-select grid still closes on Esc.
    if (key == Qt::Key_Escape)
        return hasSelection() ? Action::Clear : Action::None;
    if ((ctrl && key == Qt::Key_Q) || (keypad && key == Qt::Key_Minus))
        return Action::Clear;
    if ((ctrl && key == Qt::Key_I) || (keypad && key == Qt::Key_Asterisk))
        return Action::Invert;
    if (key == Qt::Key_Space)
        return Action::Toggle;
    // Shifted movement keys are tested before the plain switch, which would take them as plain
    // moves; other shifted keys fall through.
    if (shift) {
        switch (key) {
        case Qt::Key_Up:
            return Action::ShiftUp;
        case Qt::Key_Down:
            return Action::ShiftDown;
        case Qt::Key_PageDown:
            return Action::ShiftPageDown;
        case Qt::Key_PageUp:
            return Action::ShiftPageUp;
        case Qt::Key_Home:
            return Action::ShiftHome;
        case Qt::Key_End:
            return Action::ShiftEnd;
        default:
            break;
        }
    }
    switch (key) {
    case Qt::Key_Home:
        return Action::Home;
    case Qt::Key_End:
        return Action::End;
    case Qt::Key_Up:
        return Action::Up;
    case Qt::Key_Down:
        return Action::Down;
    case Qt::Key_PageDown:
        return Action::PageDown;
    case Qt::Key_PageUp:
        return Action::PageUp;
    // Qt's own handling of these would select the row it reaches.
    case Qt::Key_Left:
        return Action::Left;
    case Qt::Key_Right:
        return Action::Right;
    default:
        break;
    }
    // Type-ahead search would select the row it finds; the grid has none.
    if (!ctrl && !(mods & Qt::AltModifier) && !event->text().isEmpty() && event->text().at(0).isPrint() &&
        !(m_view->editTriggers() & QAbstractItemView::AnyKeyPressed))
        return Action::Swallow;
    return Action::None;
}

bool GridSelection::handleKey(QKeyEvent *event)
{
    const Action action = actionFor(event);
    // Shift+PgUp and Shift+PgDn step half of pageRows(), rounded up: 11 page rows give 6 steps.
    const auto half = [this] { return (pageRows() + 1) / 2; };
    switch (action) {
    case Action::None:
        return false;
    case Action::Swallow:
        return true;
    case Action::Edit:
        emit editRequested();
        return true;
    case Action::Insert:
        emit insertRequested();
        return true;
    case Action::Delete:
        emit deleteRequested();
        return true;
    case Action::MoveUp:
        emit moveUpRequested();
        return true;
    case Action::MoveDown:
        emit moveDownRequested();
        return true;
    case Action::SelectAll:
        selectAll();
        return true;
    case Action::Clear:
        clearSelection();
        return true;
    case Action::Invert: {
        invertSelection();
        const QList<int> selected = selectedRows();
        // The first selected row becomes current; when every row was selected before, none is now
        // and row 0 becomes current.
        if (rowCount() > 0)
            setCurrentRow(selected.isEmpty() ? 0 : selected.first());
        return true;
    }
    case Action::Toggle:
        // With no current row Space toggles row 0; on an empty model toggleRow(-1) does nothing.
        if (currentRow() < 0 && model() && model()->rowCount() > 0)
            setCurrentRow(0);
        toggleRow(currentRow());
        return true;
    case Action::ShiftUp:
        stepAndToggle(1, -1);
        return true;
    case Action::ShiftDown:
        stepAndToggle(1, 1);
        return true;
    case Action::ShiftPageUp:
        stepAndToggle(half(), -1);
        return true;
    case Action::ShiftPageDown:
        stepAndToggle(half(), 1);
        return true;
    case Action::ShiftHome:
        // INT_MAX steps always reach the first row; stepAndToggle widens to long long before
        // subtracting.
        stepAndToggle(INT_MAX, -1);
        return true;
    case Action::ShiftEnd:
        // Fetched to the end first, so the walk reaches the real last row.
        fetchAll();
        stepAndToggle(INT_MAX, 1);
        return true;
    case Action::Home:
        // Any delta at or below minus the current row lands on row 0.
        moveCurrent(INT_MIN / 2);
        return true;
    case Action::End:
        // rowCount() fetches every row, and the current row plus the count lies past the end, so
        // the move is clamped to the last row.
        moveCurrent(rowCount());
        return true;
    case Action::Up:
        moveCurrent(-1);
        return true;
    case Action::Down:
        moveCurrent(1);
        return true;
    case Action::PageDown:
        // pageRows() counts one row more than fit, so a page moves by the rows that fit: 10 in a
        // viewport of 10 rows.
        moveCurrent(pageRows() - 1);
        return true;
    case Action::PageUp:
        moveCurrent(-(pageRows() - 1));
        return true;
    case Action::Left:
    case Action::Right: {
        QItemSelectionModel *sm = m_view->selectionModel();
        const QModelIndex current = sm ? sm->currentIndex() : QModelIndex();
        if (current.isValid()) {
            // The column is clamped to the model's range, and the key is reported handled even
            // without a current cell, so it never reaches the view.
            const int column =
                std::clamp(current.column() + (action == Action::Left ? -1 : 1), 0, lastColumn());
            const QModelIndex index = model()->index(current.row(), column);
            sm->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            m_view->scrollTo(index);
        }
        return true;
    }
    }
    return false;
}

bool GridSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::ShortcutOverride) {
            // Keys of the grid win over shortcuts of the window (Ctrl+I, Esc...).
            const Action action = actionFor(static_cast<QKeyEvent *>(event));
            // Swallowed keys are not claimed, so a window shortcut on a printable key still fires.
            if (action != Action::None && action != Action::Swallow) {
                // Accepting the override makes Qt deliver the key as a KeyPress instead of firing
                // the window's shortcut, and the branch below then handles it.
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            // Keys the helper does not handle go on to the view.
            if (handleKey(static_cast<QKeyEvent *>(event)))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
