#pragma once

// The keyboard of every multi-select grid, and the one way code reads and sets
// a grid's selection.
//
// Attach one GridSelection to a view (it becomes the view's child); from then on
// the view's rows are selected whole, several at a time, and these keys work
// while the view has the focus (Ctrl, Alt or Shift may be held with the keys
// that do not name them):
//   Ctrl+A, keypad "+"          select every row; the current row stays
//   Esc                         clear the selection; with no row selected the
//                               key is left to the window (a dialog closes)
//   Ctrl+Q, keypad "-"          clear the selection
//   Ctrl+I, keypad "*"          invert the selection of every row, then go to
//                               the first selected row (the first row if none)
//   Space                       toggle the current row
//   Shift+Up / Shift+Down       toggle the current row, then go one row up/down
//   Shift+PgUp / Shift+PgDn     the same, half the visible rows (rounded up) times
//   Shift+Home / Shift+End      toggle the current row and every row up to the
//                               first (down to the last); that row becomes current
//   Up, Down, Home, End         go to the previous, next, first, last row
//   PgUp / PgDn                 move by the visible rows, stopping at the edge
// Moving with these keys never changes the selection (the current row is not
// selected by being current), so "the selected rows" and "the current row" stay
// two things, as every list action needs. A mouse click works as usual in item
// views (a click selects the row, Ctrl+click toggles, Shift+click a range).
//
// List editors add, when switched on:
//   Enter -> editRequested, Insert -> insertRequested, Delete -> deleteRequested
// and ordered lists:
//   Ctrl+Up -> moveUpRequested, Ctrl+Down -> moveDownRequested.
// These are tested before the selection keys. A window with keys of its own
// installs its event filter on the view after attaching the helper: Qt asks the
// filter installed last first, so the window's keys win.
//
// A model that fetches rows on demand (QSqlQueryModel) is fetched to its end by
// the keys and calls that need every row (select all, invert, End, Shift+End,
// rowCount()).
//
// Rows are numbers of the view's model (its top-level rows).

#include <QList>
#include <QObject>
#include <QVariant>

class QAbstractItemModel;
class QAbstractItemView;
class QKeyEvent;

namespace platform {

class GridSelection : public QObject
{
    Q_OBJECT
public:
    // Attaches to view; the view's selection becomes whole rows, several at a time.
    explicit GridSelection(QAbstractItemView *view);

    // The helper attached to view, or nullptr.
    static GridSelection *of(const QAbstractItemView *view);

    QAbstractItemView *view() const { return m_view; }
    QAbstractItemModel *model() const;

    // Enter, Insert and Delete as requests (list editors).
    void setListEditorKeys(bool on) { m_listEditor = on; }
    // Ctrl+Up and Ctrl+Down as move requests (ordered lists).
    void setMoveKeys(bool on) { m_moveKeys = on; }

    // Every row of the model (fetching a model that loads on demand to its end).
    int rowCount() const;
    // -1 when there is no current row.
    int currentRow() const;
    // Makes row current without touching the selection, and shows it.
    void setCurrentRow(int row) const;

    bool isRowSelected(int row) const;
    // The selected rows in grid order.
    QList<int> selectedRows() const;
    int selectedCount() const;
    bool hasSelection() const;
    // The selected rows, or the current row alone when none is selected (empty
    // when there is no current row either).
    QList<int> selectedOrCurrentRows() const;

    void selectRow(int row, bool selected = true) const;
    void toggleRow(int row) const;
    void selectAll() const;
    void clearSelection() const;
    void invertSelection() const;
    // Selects exactly these rows (others are cleared).
    void setSelectedRows(const QList<int> &rows) const;

    // Rows whose data in `column` (Qt::DisplayRole unless role given) equals one
    // of the keys, in the order of the keys; keys not found are left out. One
    // pass over the model, so it serves for large grids too.
    QList<int> findRows(int column, const QList<QVariant> &keys, int role = Qt::DisplayRole) const;

    // The visible row count the paging keys use: the rows that fit into the
    // view, at most the rows there are, plus one for the title row.
    int pageRows() const;

    // Runs the keys above on an event; true when the key was handled. The event
    // filter calls it; windows may call it too.
    bool handleKey(QKeyEvent *event);

signals:
    void editRequested();
    void insertRequested();
    void deleteRequested();
    void moveUpRequested();
    void moveDownRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Action;
    Action actionFor(const QKeyEvent *event) const;
    void fetchAll() const;
    void stepAndToggle(int steps, int direction) const;
    void toggleRows(int first, int last) const;
    void moveCurrent(int delta) const;
    int lastColumn() const;

    QAbstractItemView *m_view;
    bool m_listEditor = false;
    bool m_moveKeys = false;
};

} // namespace platform
