/*
 * Builds a list-editing dialog from its Setup: an optional label, a tool bar, a grid over an SQL
 * model, a free area under the grid and a button row that ends with the close button. The add,
 * edit and delete actions call the subclass's pure virtual steps; up and down are made only when
 * Setup names an ordered table, and they reorder rows by `pos` through OrderedGrid. Each
 * non-spontaneous showing restores the stored geometry and grid layout, calls beforeOpen and then
 * reopen; done() saves both and empties the model. setShop() has to come before showing, because
 * showing reads the shop's folder and database.
 */
#include "core/widgets/OrderedListWindow.h"

#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

OrderedListWindow::OrderedListWindow(Setup setup, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup))
{
    setObjectName(m_setup.window);
    setWindowTitle(m_setup.caption);
    new TagConvention(this, m_setup.tables, m_setup.host);
    auto *layout = new QVBoxLayout(this);
    if (!m_setup.label.isEmpty())
        layout->addWidget(new QLabel(m_setup.label, this));
    auto *bar = new QToolBar(this);
    bar->setObjectName(u"TBTools"_s);
    if (m_setup.iconSize.isValid())
        bar->setIconSize(m_setup.iconSize);
    if (m_setup.captionsBesideIcons)
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);
    // A model given in Setup is also re-parented to the window, so the window deletes it in every
    // case.
    m_model = m_setup.model ? m_setup.model : new db::SqlGridModel(this);
    m_model->setParent(this);
    m_model->setColumns(m_setup.columns);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(m_setup.gridName);
    m_grid->setGridModel(m_model);
    m_grid->setFitToWidth(m_setup.fitToWidth);
    m_grid->applyDeclaredColumns();
    // Stretch factor 1 gives the grid all spare height.
    layout->addWidget(m_grid, 1);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_close = new QPushButton(u"&Закрыть"_s, this);
    m_close->setObjectName(u"BClose"_s);
    // Without this the close button could become the dialog's default button and Enter would close
    // the window.
    m_close->setAutoDefault(false);
    m_buttons->addWidget(m_close);
    layout->addLayout(m_buttons);
    // Reject goes through done(), so closing with this button also saves the layout.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    const QStringList &names = m_setup.actionNames;
    const QStringList &captions = m_setup.actionCaptions;
    // value() gives an empty string past the end of a list, so short name or caption lists give
    // unnamed or uncaptioned actions instead of an out-of-range access.
    m_add = makeGridAction(this, names.value(0), captions.value(0), QStyle::SP_FileDialogNewFolder);
    m_edit = makeGridAction(this, names.value(1), captions.value(1), QStyle::SP_FileDialogDetailedView);
    m_delete = makeGridAction(this, names.value(2), captions.value(2), QStyle::SP_TrashIcon);
    QList<QList<QAction *>> groups = {{m_add, m_edit, m_delete}};
    // Without an ordered table m_up and m_down stay null; UpdateButtons checks for that, and
    // routeGridKeys is handed the nulls.
    if (!m_setup.orderedTable.isEmpty()) {
        m_up = makeGridAction(this, names.value(3), u"Переместить вверх"_s, QStyle::SP_ArrowUp);
        m_down = makeGridAction(this, names.value(4), u"Переместить вниз"_s, QStyle::SP_ArrowDown);
        groups.append(QList<QAction *>{m_up, m_down});
        connect(m_up, &QAction::triggered, this, [this] { move(true); });
        connect(m_down, &QAction::triggered, this, [this] { move(false); });
    }
    placeGridActions(bar, m_grid, groups);
    connect(m_add, &QAction::triggered, this, [this] { addRow(); });
    connect(m_edit, &QAction::triggered, this, [this] {
        // A current key of 0 means there is no current row, so nothing is edited.
        if (const qint64 id = m_grid->currentKey(); id != 0)
            editRow(id);
    });
    connect(m_delete, &QAction::triggered, this, [this] { deleteRows(); });
    routeGridKeys(m_grid, this, m_add, m_delete, m_up, m_down, m_edit);
    // The enabling rule is applied again each time the current row moves.
    connect(m_grid, &DataGrid::currentRowChanged, this, &OrderedListWindow::UpdateButtons);
}

void OrderedListWindow::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, so the layout is loaded and the list requeried only on the program's own show.
    if (!event->spontaneous()) {
        const WindowLayout layout(m_shop.folder, m_setup.window);
        layout.loadGeometry(*this);
        layout.loadGrid(m_setup.gridName, *m_grid);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    beforeOpen();
    reopen();
    m_grid->setFocus();
}

void OrderedListWindow::done(int result)
{
    const WindowLayout layout(m_shop.folder, m_setup.window);
    layout.saveGeometry(*this);
    layout.saveGrid(m_setup.gridName, *m_grid);
    // Rows are not kept while the window is hidden; the next showing runs the query again.
    m_model->clear();
    QDialog::done(result);
}

void OrderedListWindow::keyPressEvent(QKeyEvent *event)
{
    // The grid has taken Esc already when it had rows selected.
    if (event->key() == Qt::Key_Escape) {
        m_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OrderedListWindow::reopen(qint64 key, bool lastRow)
{
    // When the query fails the model is cleared, so the grid shows no rows rather than stale ones.
    if (!platform::guarded(this, [&] { m_model->setQuery(m_shop.database, m_setup.listSql, {}, u"id"_s); }))
        m_model->clear();
    // With neither a key nor lastRow, the first row becomes current if there is one; an empty list
    // leaves no current row.
    if (key != 0 || lastRow)
        selectKeyOrLastRow(m_grid, key, lastRow);
    else if (m_model->rowCount() > 0)
        m_grid->selection()->setCurrentRow(0);
    UpdateButtons();
}

void OrderedListWindow::removeRows(const QString &question,
                                   const std::function<void(const QList<qint64> &)> &remove)
{
    if (removeRowsAfterQuestion(this, m_grid, question, remove))
        reopen();
}

void OrderedListWindow::UpdateButtons()
{
    // An inactive model counts as having no rows.
    const int rows = m_model->isActive() ? m_model->rowCount() : 0;
    const int row = m_grid->currentRow();
    m_add->setEnabled(true);
    m_edit->setEnabled(rows > 0);
    m_delete->setEnabled(rows > 0);
    if (m_up) {
        m_up->setEnabled(rows > 0 && row > 0);
        // For 3 rows: on row 0 up is off and down is on, on row 2 up is on and down is off, and
        // with no current row (-1) both are off.
        m_down->setEnabled(rows > 0 && row >= 0 && row < rows - 1);
    }
}

void OrderedListWindow::move(bool up)
{
    platform::guarded(this, [&] {
        // The ordered table is looked up by name inside the guarded call, together with `id` as
        // the key and `pos` as the order column; the grid reloads the model after the move.
        const OrderedGrid list{m_grid->selection(),
                               m_shop.database,
                               db::findShopTable(m_setup.orderedTable),
                               u"id"_s,
                               u"pos"_s,
                               [this] { m_model->reload(); }};
        up ? MoveSelectedUp(list) : MoveSelectedDown(list);
    });
    // Runs even after a failed move, because the current row may now sit at a different position.
    UpdateButtons();
}

} // namespace core
