#pragma once

// The actions of a list editor's grid: made once, then shown in its tool bar,
// in its context menu and as the grid's own keys, in groups split by separators.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QObject;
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

// The delete of a list editor: the selected rows (or the current one) after a
// yes to `question`, under the busy cursor, a failure shown over `owner`.
// False when there was nothing to delete or the answer was no; true when
// `remove` ran, also when it failed (the list is to be read again either way).
bool removeRowsAfterQuestion(QWidget *owner, DataGrid *grid, const QString &question,
                             const std::function<void(const QList<qint64> &)> &remove);

// The grid's list-editor keys run the actions: Insert, Delete, Ctrl+Up and
// Ctrl+Down (and Enter and a double click, when there is an `edit` action).
// A key does nothing while its action is disabled, so a key never reaches
// what the button would not. Any action may be null: its key is left unused.
void routeGridKeys(DataGrid *grid, QObject *context, QAction *insert, QAction *remove, QAction *up,
                   QAction *down, QAction *edit = nullptr);

} // namespace core
