#pragma once

// The actions of a list editor's grid: made once, then shown in its tool bar,
// in its context menu and as the grid's own keys, in groups split by separators.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>

class QAction;
class QToolBar;
class QWidget;

namespace core {

class DataGrid;

// An action with a standard picture; `keys` work while `owner` has the focus.
QAction *makeGridAction(QWidget *owner, const QString &name, const QString &caption,
                        QStyle::StandardPixmap picture, const QKeySequence &keys = {});

// Puts the groups into the tool bar and a context menu of the grid, and adds
// every action to the grid so its shortcuts work there.
void placeGridActions(QToolBar *bar, DataGrid *grid, const QList<QList<QAction *>> &groups);

// After a reload: the last row (`lastRow`, for a row just added at the end) or
// the row of `key` becomes current and the only one selected.
void selectKeyOrLastRow(DataGrid *grid, qint64 key, bool lastRow);

} // namespace core
