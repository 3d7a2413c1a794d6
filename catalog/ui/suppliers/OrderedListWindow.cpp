/*
 * A generic dialog over one ordered table, set up entirely by its Setup: window name, caption,
 * label, table, list SQL, columns, grid name, action captions and, optionally, a model. Add, Edit
 * and Delete call addRow, editRow and deleteRows, and Up/Down reorder rows by their "pos" field.
 * Showing the window restores its layout and reopens the query, and closing it saves the layout
 * and empties the model. Every reload goes through reopen, which picks the current row and then
 * recomputes the actions.
 */
#include "catalog/ui/suppliers/OrderedListWindow.h"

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

OrderedListWindow::OrderedListWindow(Setup setup, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup))
{
    setObjectName(m_setup.window);
    setWindowTitle(m_setup.caption);
    new core::TagConvention(this, {m_setup.table});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(m_setup.label, this));
    TBTools = new QToolBar(this);
    TBTools->setObjectName(u"TBTools"_s);
    layout->addWidget(TBTools);
    // A model supplied in Setup is used and reparented to this window; otherwise a plain
    // SqlGridModel is made.
    m_model = m_setup.model ? m_setup.model : new core::db::SqlGridModel(this);
    m_model->setParent(this);
    m_model->setColumns(m_setup.columns);
    Grid = new core::DataGrid(this);
    Grid->setObjectName(m_setup.gridName);
    Grid->setGridModel(m_model);
    Grid->setFitToWidth(true);
    Grid->applyDeclaredColumns();
    layout->addWidget(Grid, 1);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    BClose = new QPushButton(u"&Закрыть"_s, this);
    BClose->setObjectName(u"BClose"_s);
    BClose->setAutoDefault(false);
    m_buttons->addWidget(BClose);
    layout->addLayout(m_buttons);
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);

    AAdd = core::makeGridAction(this, u"AAdd"_s, m_setup.addCaption, QStyle::SP_FileDialogNewFolder);
    AEdit = core::makeGridAction(this, u"AEdit"_s, m_setup.editCaption, QStyle::SP_FileDialogDetailedView);
    ADelete = core::makeGridAction(this, u"ADelete"_s, m_setup.deleteCaption, QStyle::SP_TrashIcon);
    AUp = core::makeGridAction(this, u"AUp"_s, u"Переместить вверх"_s, QStyle::SP_ArrowUp);
    ADown = core::makeGridAction(this, u"ADown"_s, u"Переместить вниз"_s, QStyle::SP_ArrowDown);
    core::placeGridActions(TBTools, Grid, {{AAdd, AEdit, ADelete}, {AUp, ADown}});
    connect(AAdd, &QAction::triggered, this, [this] { addRow(); });
    // A current key of 0 means no row is current, so Edit does nothing.
    connect(AEdit, &QAction::triggered, this, [this] {
        const qint64 id = Grid->currentKey();
        if (id != 0)
            editRow(id);
    });
    connect(ADelete, &QAction::triggered, this, [this] { deleteRows(); });
    connect(AUp, &QAction::triggered, this, [this] { move(true); });
    connect(ADown, &QAction::triggered, this, [this] { move(false); });

    core::routeGridKeys(Grid, this, AAdd, ADelete, AUp, ADown, AEdit);
    connect(Grid, &core::DataGrid::currentRowChanged, this, &OrderedListWindow::UpdateButtons);
}

void OrderedListWindow::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

void OrderedListWindow::showEvent(QShowEvent *event)
{
    // The layout is loaded before the base show event so that the saved geometry applies before
    // the window appears. Show events from the window system skip both the layout and the reload.
    if (!event->spontaneous()) {
        const core::WindowLayout layout(m_shop.folder, m_setup.window);
        layout.loadGeometry(*this);
        layout.loadGrid(m_setup.gridName, *Grid);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    reopen();
    Grid->setFocus();
}

void OrderedListWindow::done(int result)
{
    const core::WindowLayout layout(m_shop.folder, m_setup.window);
    layout.saveGeometry(*this);
    layout.saveGrid(m_setup.gridName, *Grid);
    // Emptying the model means a reused window shows no old rows before its next reopen.
    m_model->clear();
    QDialog::done(result);
}

void OrderedListWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        BClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QList<qint64> OrderedListWindow::selectedKeys() const
{
    return Grid->selectedKeys();
}

// A non-zero key, or lastRow, hands the choice of row to selectKeyOrLastRow: for example, after an
// insert the new id, or the last row. Otherwise the first row is made current when there is one.
void OrderedListWindow::reopen(qint64 key, bool lastRow)
{
    // A failed query is shown over this window and the model is cleared.
    if (!platform::guarded(this, [&] { m_model->setQuery(m_shop.database, m_setup.listSql, {}, u"id"_s); }))
        m_model->clear();
    if (key != 0 || lastRow)
        core::selectKeyOrLastRow(Grid, key, lastRow);
    else if (m_model->rowCount() > 0)
        Grid->selection()->setCurrentRow(0);
    UpdateButtons();
}

void OrderedListWindow::UpdateButtons()
{
    const int rows = m_model->isActive() ? m_model->rowCount() : 0;
    const int row = Grid->currentRow();
    // Add is never locked here, unlike in the showcase lists.
    AAdd->setEnabled(true);
    AEdit->setEnabled(rows > 0);
    ADelete->setEnabled(rows > 0);
    // The bounds match the showcase lists': with 2 rows, Up is on only for row 1 and Down only for
    // row 0.
    AUp->setEnabled(rows > 0 && row > 0);
    ADown->setEnabled(rows > 0 && row >= 0 && row < rows - 1);
}

void OrderedListWindow::move(bool up)
{
    platform::guarded(this, [&] {
        // The table is resolved by its name in Setup. After the move the model is reloaded, and a
        // failure is shown by guarded before the actions are recomputed.
        const core::OrderedGrid grid{Grid->selection(), m_shop.database, core::db::findShopTable(m_setup.table),
                                     u"id"_s, u"pos"_s, [this] { m_model->reload(); }};
        if (up)
            core::MoveSelectedUp(grid);
        else
            core::MoveSelectedDown(grid);
    });
    UpdateButtons();
}
