#pragma once

// The shared list grid: a table view over a core::db::SqlGridModel, used by
// every list window (goods, picker, values, orders...).
//
// It lives here rather than in platform/ui because it is made for that model
// (row keys, column fields, group titles, declared widths), which is SQL and
// shop code that platform/ui must not know.
//
// What it gives every list:
// - two-level titles: a column titled "Group|Sub" shows "Sub" under a group
//   cell that spans the neighbouring columns (in display order) of the same
//   group; a grid without groups has one title row;
// - fixed row height, whole rows selected, no editing; check-box columns show a
//   check the user cannot change; cell colours and fonts from the model's styler
//   (the grid gives its model the roles for them: cellStyleRole below);
// - fit to width (optional): the visible columns share the view's width in
//   proportion to their widths;
// - the multi-select keys of platform::GridSelection; the selection is a set of
//   rows apart from the current row, read as keys in grid order; a reload of the
//   model clears it;
// - currentRowChanged, which a walk over the rows can hold back, and a display
//   freeze for such walks;
// - dragging the selected rows (or the current one) with the modifiers held
//   when the mouse was pressed, so a Ctrl-drag stays a copy whatever the keys
//   are at the drop;
// - layouts by field name (see GridLayout.h) and the column dialog;
// - footers under the columns that declare one (row count, sum, a value of the
//   current row), a filter row of "contains" boxes, sorting by a click on a
//   column's title (all three done by the model's statement, in SQL);
// - frozen columns at the left that stay while the rest scroll;
// - picture columns (setColumnPictures) and bold rows (CellStyle::bold);
// - a Shift or mouse selection reports the current row once, when it ends, so
//   a window that reads details per row reads them once per selection.

#include "core/sql/SqlGridModel.h"

#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QTableView>

class QLineEdit;

namespace platform {
class GridSelection;
}

namespace core {

// A cell colour as Qt Gui paints it; an invalid QColor when it has none.
QColor toQColor(const db::CellColour &colour);

// A cell style as the value of a colour or font role: Qt::ForegroundRole and
// Qt::BackgroundRole a QColor, Qt::FontRole a QFont (italic, struck out); an
// invalid QVariant where the style keeps the view's own.
QVariant cellStyleRole(const db::CellStyle &style, int role);

// The header that paints two-level titles.
class DataGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit DataGridHeader(QWidget *parent = nullptr);

    // True when some visible column has a group title.
    bool hasGroups() const;
    // The title that shows the sort order, and the order (-1: none).
    void setSortMark(int logicalIndex, Qt::SortOrder order);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString groupOf(int logicalIndex) const;
    // The visual range [first, last] of visible sections sharing the group of `visual`.
    std::pair<int, int> groupSpan(int visual) const;

    int m_sortSection = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class DataGrid;

// The strip under a grid's rows that shows the column footers.
class DataGridFooter : public QWidget
{
public:
    explicit DataGridFooter(DataGrid *grid);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DataGrid *m_grid;
};

class DataGrid : public QTableView
{
    Q_OBJECT
public:
    // The MIME type of dragged rows: the keys as decimal text, one a line.
    static inline const QString kRowsMimeType = QStringLiteral("application/x-vendbase-grid-rows");

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The grid takes the model (a child of the grid when it has no parent) and
    // gives it cellStyleRole for its cell styles.
    void setGridModel(db::SqlGridModel *model);
    db::SqlGridModel *gridModel() const { return m_model; }
    platform::GridSelection *selection() const { return m_selection; }

    // A single-choice grid (a value chooser): one row, the current one, is
    // selected, and the multi-select keys are off, so Esc reaches the window.
    void setSingleChoice();

    // Columns share the view's width in proportion to their widths.
    void setFitToWidth(bool on);
    bool fitToWidth() const { return m_fit; }

    // -1 without a current row.
    int currentRow() const;
    qint64 currentKey() const; // 0 without a current row
    // Makes the row with `key` current (selection untouched); false when absent.
    bool setCurrentKey(qint64 key);

    // The selected rows' keys in grid order (rows clicked 3 then 1 read 1, 3).
    QList<qint64> selectedKeys() const;
    int selectedCount() const;
    // The selected keys, or the current row's key alone when none is selected.
    QList<qint64> selectedOrCurrentKeys() const;
    // Selects exactly the rows with these keys (keys not in the grid are left out).
    void selectKeys(const QList<qint64> &keys);

    // While one of these lives, currentRowChanged is not sent; when the last
    // one ends and the current row differs from the one before, it is sent once.
    class HoldCurrent
    {
    public:
        explicit HoldCurrent(DataGrid *grid);
        ~HoldCurrent();
        HoldCurrent(const HoldCurrent &) = delete;
        HoldCurrent &operator=(const HoldCurrent &) = delete;

    private:
        DataGrid *m_grid;
    };
    // While one of these lives, the grid is not repainted.
    class Freeze
    {
    public:
        explicit Freeze(DataGrid *grid);
        ~Freeze();
        Freeze(const Freeze &) = delete;
        Freeze &operator=(const Freeze &) = delete;

    private:
        DataGrid *m_grid;
    };

    // Shows the column dialog over the grid's columns (order as shown, "fixed"
    // columns locked). True on "Готово".
    bool editColumns();

    // The modifiers held when the drag's mouse button went down (for a drop
    // target reading a drag that came from this grid).
    Qt::KeyboardModifiers dragModifiers() const { return m_pressModifiers; }
    // What a drag of rows carries: their keys and the modifiers of the press.
    static QMimeData *rowsMimeData(const QList<qint64> &keys, Qt::KeyboardModifiers modifiers);
    // The keys a drag carries, and the modifiers stored in it.
    static QList<qint64> draggedKeys(const QMimeData *mime);
    static Qt::KeyboardModifiers draggedModifiers(const QMimeData *mime);

    // Applies the declared widths and default visibility of the model's columns.
    void applyDeclaredColumns();
    // A column's width as the layout keeps it: also for a hidden column, and
    // with fit to width the width before fitting.
    int columnBaseWidth(int logical) const;
    // After columns were moved, resized, shown or hidden from outside: the
    // title height and the fit to width follow.
    void refreshLayout();

    // A click on a column's title sorts by it (again: the other way); the model
    // sorts in SQL, the key breaking ties. Picture and check-box columns do not sort.
    void setTitleSort(bool on);
    // A row of boxes under the titles: each keeps the rows whose column
    // contains its text (GridColumn::filterable). The boxes are named
    // "filter_" + the column's field.
    void setFilterRow(bool on);
    bool hasFilterRow() const { return !m_filterEdits.isEmpty(); }
    QLineEdit *filterEdit(const QString &field) const;
    // The first `count` columns in display order stay in place while the others scroll.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    // The pictures of a Kind::Picture column, by stored value.
    void setColumnPictures(const QString &field, QHash<qint64, QIcon> pictures);
    // The footer text of a column as shown ("" without a footer).
    QString footerText(int logical) const;
    bool hasFooters() const;
    // The footers read again (the current row's values follow by themselves).
    void refreshFooters();

    // True while a Shift or mouse selection runs (Shift held, or a mouse
    // button down on the rows).
    bool isSelecting() const { return m_selecting; }

signals:
    // The current row changed (-1: none), unless held back; also sent once
    // when a Shift or mouse selection ends, moved or not (its rows changed).
    void currentRowChanged(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DataGridFooter;
    void onCurrentChanged();
    void refit();
    void fixHeights();
    void beginSelecting();
    void endSelecting();
    void onTitleClicked(int logical);
    void rebuildFilterRow();
    void placeExtras();
    void setScrollRanges();
    int titlesHeight() const;
    void syncFrozen();
    void dropFrozenPane();
    int filterRowHeight() const;
    int footerHeight() const;
    // The x of a section in the grid's own coordinates, frozen columns kept in place.
    int sectionX(int logical) const;

    db::SqlGridModel *m_model = nullptr;
    platform::GridSelection *m_selection = nullptr;
    DataGridHeader *m_header = nullptr;
    bool m_fit = false;
    bool m_fitting = false;
    QList<int> m_baseWidths; // per logical column, the widths fit-to-width scales
    int m_hold = 0;
    qint64 m_keyBeforeHold = 0;
    int m_rowBeforeHold = -1;
    bool m_pendingCurrent = false;
    int m_freeze = 0;
    Qt::KeyboardModifiers m_pressModifiers;
    int m_ctrlPressedSelectedRow = -1; // a Ctrl-press on a selected row, re-selected if it drags
    bool m_selecting = false;
    bool m_mouseSelecting = false;
    bool m_shiftSelecting = false;
    bool m_titleSort = false;
    bool m_filterRow = false;
    QHash<QString, QLineEdit *> m_filterEdits; // by field, lower case
    int m_frozenCount = 0;
    QTableView *m_frozen = nullptr;
    DataGridFooter *m_footer = nullptr;
    QHash<QString, QHash<qint64, QIcon>> m_pictures; // by field, lower case
    bool m_placing = false;
};

} // namespace core
