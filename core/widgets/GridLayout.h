#pragma once

// Layouts of windows kept in the open shop's "FormDesign.ini", one section per
// window (the window's name): the columns of its grids by field name (order,
// visibility, width), and where a window keeps them, its geometry and the
// widths of its splitters.
//
// Columns are stored by field, so a column that a later version drops is
// skipped and a new one takes its declared place and width, while every other
// column keeps what the user made of it. Key "<grid>.Columns", value
// "field:width:1;field:width:0;..." in display order (1 shown, 0 hidden).

#include "core/sql/SqlGridModel.h"

#include <QList>
#include <QString>

class QSplitter;
class QWidget;

namespace core {

class DataGrid;

struct ColumnLayout
{
    QString field;
    int width = 0;
    bool visible = true;

    friend bool operator==(const ColumnLayout &, const ColumnLayout &) = default;
};

QString columnLayoutText(const QList<ColumnLayout> &columns);
// Entries that do not read as "field:width:flag" are skipped (an old or
// damaged value reads as nothing stored).
QList<ColumnLayout> parseColumnLayout(const QString &text);

// The layout to show: the stored columns that are still declared, in the
// stored order with their widths and visibility; each declared column that
// was not stored goes right behind the declared column before it (first when
// there is none), with its declared width and visibility. A column that cannot
// be hidden stays visible.
QList<ColumnLayout> mergeColumnLayout(const QList<db::GridColumn> &declared,
                                      const QList<ColumnLayout> &stored);

// The grid's columns as shown now, and applying a layout to it.
QList<ColumnLayout> columnLayoutOf(const DataGrid &grid);
void applyColumnLayout(DataGrid &grid, const QList<ColumnLayout> &layout);

class WindowLayout
{
public:
    // The window's section of "FormDesign.ini" in shopFolder; an empty folder
    // (no shop open) makes every call do nothing.
    WindowLayout(const QString &shopFolder, const QString &windowName);

    void saveGrid(const QString &gridName, const DataGrid &grid) const;
    // Applies the stored layout merged with the declared columns (the declared
    // ones alone when nothing is stored).
    void loadGrid(const QString &gridName, DataGrid &grid) const;

    void saveGeometry(const QWidget &window) const;
    void loadGeometry(QWidget &window) const;

    void saveSplitter(const QString &name, const QSplitter &splitter) const;
    void loadSplitter(const QString &name, QSplitter &splitter) const;

    // A single width (the main window's tree panel), 0 when none is stored.
    int readWidth(const QString &key) const;
    void writeWidth(const QString &key, int width) const;

    // A check box's state, "True" or "False"; `absent` when none is stored.
    bool readFlag(const QString &key, bool absent) const;
    void writeFlag(const QString &key, bool value) const;

private:
    QString m_file;
    QString m_section;
};

// The grids of a page that lives as long as the main window and shows one shop
// after another: the stored layout of each grid is applied when the page first
// shows a shop, and kept for that shop before another one's is applied and
// whenever the page saves (on leaving it, on hiding it before the window
// closes).
class ShopGridLayouts
{
public:
    ShopGridLayouts(QString windowName, QList<DataGrid *> grids);
    // Applies the layouts stored in `shopFolder` unless they are already shown.
    void follow(const QString &shopFolder);
    void save() const;

private:
    QString m_window;
    QList<DataGrid *> m_grids;
    QString m_folder; // the shop whose layouts the grids show
};

} // namespace core
