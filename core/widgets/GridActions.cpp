/*
 * Builds and wires the actions of a list editor's grid. makeGridAction creates each action;
 * placeGridActions puts the grouped actions into a tool bar, a context menu and the grid itself;
 * routeGridKeys maps the grid selection's key signals onto the same actions. The other helpers
 * restore the selection after a reload and run a delete after asking first.
 */
#include "core/widgets/GridActions.h"

#include "core/widgets/DataGrid.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>

namespace core {

QAction *makeGridAction(QWidget *owner, const QString &name, const QString &caption,
                        QStyle::StandardPixmap picture, const QKeySequence &keys)
{
    auto *action = new QAction(QApplication::style()->standardIcon(picture), caption, owner);
    action->setObjectName(name);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // WidgetShortcut limits the keys to the owner's focus, so the same keys in another grid of
        // the window do not clash.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    return action;
}

void placeGridActions(QToolBar *bar, DataGrid *grid, const QList<QList<QAction *>> &groups)
{
    // The menu is a child of the grid and is deleted with it.
    auto *menu = new QMenu(grid);
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (g > 0) {
            bar->addSeparator();
            menu->addSeparator();
        }
        for (QAction *action : groups.at(g)) {
            bar->addAction(action);
            menu->addAction(action);
            grid->addAction(action);
        }
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // CustomContextMenu makes the grid emit customContextMenuRequested; that signal's point is in
    // viewport coordinates, so it is mapped to global coordinates for popup.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

void selectKeyOrLastRow(DataGrid *grid, qint64 key, bool lastRow)
{
    // The selection is cleared first so the restored row ends up the only one selected.
    grid->selection()->clearSelection();
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    if (lastRow && rows > 0) {
        grid->selection()->setCurrentRow(rows - 1);
        grid->selection()->selectRow(rows - 1);
    } else if (key > 0 && grid->setCurrentKey(key)) {
        grid->selectKeys({key});
    }
}

bool removeRowsAfterQuestion(QWidget *owner, DataGrid *grid, const QString &question,
                             const std::function<void(const QList<qint64> &)> &remove)
{
    const QList<qint64> keys = grid->selectedOrCurrentKeys();
    if (keys.isEmpty() || !platform::Messages::askYesNo(owner, question, owner->windowTitle()))
        return false;
    const platform::BusyCursor busy;
    platform::guarded(owner, [&] { remove(keys); });
    return true;
}

void routeGridKeys(DataGrid *grid, QObject *context, QAction *insert, QAction *remove, QAction *up,
                   QAction *down, QAction *edit)
{
    platform::GridSelection *keys = grid->selection();
    keys->setListEditorKeys(true);
    keys->setMoveKeys(up || down);
    const auto run = [](QAction *action) {
        // A disabled action does not run, so the key follows the button's state.
        if (action && action->isEnabled())
            action->trigger();
    };
    // Each connection ends when `context` is destroyed; the lambdas capture the action pointers by
    // value.
    QObject::connect(keys, &platform::GridSelection::insertRequested, context, [=] { run(insert); });
    QObject::connect(keys, &platform::GridSelection::deleteRequested, context, [=] { run(remove); });
    QObject::connect(keys, &platform::GridSelection::moveUpRequested, context, [=] { run(up); });
    QObject::connect(keys, &platform::GridSelection::moveDownRequested, context, [=] { run(down); });
    if (edit) {
        QObject::connect(keys, &platform::GridSelection::editRequested, context, [=] { run(edit); });
        QObject::connect(grid, &QAbstractItemView::doubleClicked, context, [=] { run(edit); });
    }
}

} // namespace core
