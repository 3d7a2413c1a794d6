/*
 * Adapts TreeListEditor to windows that subclass it: editorSetup turns the window's Setup into the
 * editor's setup, routing the panel and value callbacks to this class's virtual methods. The
 * constructor names the window and its parts and, when listSql is set, builds the value grid and
 * its actions. reloadValues and updateValueButtons keep the grid and actions in line with the
 * current node, using m_isItem, which the showItemParts callback sets and showEvent resets. With
 * keepLayout, geometry, kept grids and splitters are loaded on show and saved after done.
 */
#include "core/widgets/TreeValuesWindow.h"

#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/GridMoves.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

// Called in the base-class initializer before this window's members exist. The lambdas store only
// the window pointer and dereference it when the editor invokes them.
TreeEditorSetup TreeValuesWindow::editorSetup(const Setup &setup, TreeValuesWindow *window)
{
    TreeEditorSetup editor;
    editor.table = db::findShopTable(setup.table);
    editor.folderPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    editor.itemPicture = QApplication::style()->standardIcon(setup.itemPicture);
    editor.newNodeCaption = setup.newNodeCaption;
    editor.defaults = setup.defaults;
    editor.deleteQuestion = setup.deleteQuestion;
    editor.typeCaption = setup.typeCaption;
    editor.tables = setup.tables;
    editor.host = setup.host;
    editor.loadPanel = [window](qint64 id, bool isItem) { window->loadPanel(id, isItem); };
    // The id is ignored: the window's panel controls are taken to hold the node being written
    // back.
    editor.panelValues = [window](qint64) { return window->panelValues(); };
    editor.showItemParts = [window](bool isItem) {
        window->m_isItem = isItem;
        window->showItemParts(isItem);
    };
    // Left empty without a list SQL, so the editor never calls reloadValues when m_model and
    // m_grid were not built.
    if (!setup.values.listSql.isEmpty())
        editor.reloadValues = [window](qint64) { window->reloadValues(); };
    if (setup.takesValueDrops)
        editor.valuesDropped = [window](qint64 nodeId, const QList<qint64> &keys,
                                        Qt::KeyboardModifiers modifiers) {
            window->valuesDropped(nodeId, keys, modifiers);
        };
    return editor;
}

TreeValuesWindow::TreeValuesWindow(Setup setup, const OpenShop &shop, QWidget *parent)
    : TreeListEditor(editorSetup(setup, this), shop.database, parent), m_setup(std::move(setup)), m_shop(shop)
{
    setObjectName(m_setup.window);
    setWindowTitle(m_setup.caption);
    if (m_setup.size.isValid())
        resize(m_setup.size);
    if (!m_setup.treeLabel.isEmpty()) {
        // Relies on the editor giving the tree area a vertical layout. Index 0 places the label
        // above the tool bar; index 1 places it between the tool bar and the tree.
        auto *left = static_cast<QVBoxLayout *>(treeArea()->layout());
        left->insertWidget(m_setup.treeLabelOverTools ? 0 : 1, new QLabel(m_setup.treeLabel, treeArea()));
    }
    if (m_setup.designNames) {
        tree()->setObjectName(u"TVTable"_s);
        // Six names cover Add through Down; the type action keeps its own name.
        nameActions({u"AAddSec"_s, u"AAddSubSec"_s, u"AEditSec"_s, u"ADelSec"_s, u"AUpSec"_s, u"ADownSec"_s});
    }
    if (!m_setup.values.listSql.isEmpty())
        buildValueList();
}

// The action names and captions are read by index: 0 add, 1 edit, 2 delete, 3 up, 4 down. value()
// gives an empty string for a missing entry. Edit exists only with a caption, and up and down
// exist only with an ordered table.
void TreeValuesWindow::buildValueList()
{
    const ValueList &list = m_setup.values;
    m_model = new db::SqlGridModel(this);
    m_model->setColumns(list.columns);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBValues"_s);
    m_grid->setGridModel(m_model);
    m_grid->setFitToWidth(true);
    m_grid->applyDeclaredColumns();
    m_grid->setDragEnabled(m_setup.takesValueDrops);

    const QStringList &names = list.actionNames;
    const QStringList &captions = list.actionCaptions;
    m_add = makeGridAction(m_grid, names.value(0), captions.value(0), QStyle::SP_FileDialogNewFolder);
    if (!captions.value(1).isEmpty())
        m_edit = makeGridAction(m_grid, names.value(1), captions.value(1), QStyle::SP_FileDialogDetailedView);
    m_delete = makeGridAction(m_grid, names.value(2), captions.value(2), QStyle::SP_TrashIcon);
    if (!list.orderedTable.isEmpty()) {
        m_up = makeGridAction(m_grid, names.value(3), u"Переместить вверх"_s, QStyle::SP_ArrowUp);
        m_down = makeGridAction(m_grid, names.value(4), u"Переместить вниз"_s, QStyle::SP_ArrowDown);
        connect(m_up, &QAction::triggered, this, [this] { moveValues(true); });
        connect(m_down, &QAction::triggered, this, [this] { moveValues(false); });
    }
    routeGridKeys(m_grid, this, m_add, m_delete, m_up, m_down, m_edit);
    // Each move of the grid's current row re-evaluates which actions are enabled.
    connect(m_grid, &DataGrid::currentRowChanged, this, &TreeValuesWindow::updateValueButtons);
}

void TreeValuesWindow::placeValueList(QVBoxLayout *layout, QList<QList<QAction *>> groups)
{
    auto *bar = new QToolBar(layout->parentWidget());
    bar->setObjectName(u"TBValues"_s);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    // With edit and an ordered table the default groups are {add, edit, delete} and {up, down};
    // without either, only {add, delete}.
    if (groups.isEmpty()) {
        groups.append(m_edit ? QList<QAction *>{m_add, m_edit, m_delete} : QList<QAction *>{m_add, m_delete});
        if (m_up)
            groups.append(QList<QAction *>{m_up, m_down});
    }
    placeGridActions(bar, m_grid, groups);
}

void TreeValuesWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (m_setup.keepLayout) {
            const WindowLayout layout(m_shop.folder, m_setup.window);
            layout.loadGeometry(*this);
            // Only grids and splitters registered through keepGridLayout or keepSplitter before
            // the first show get their stored layout.
            for (DataGrid *grid : std::as_const(m_keptGrids))
                layout.loadGrid(grid->objectName(), *grid);
            for (QSplitter *splitter : std::as_const(m_keptSplitters))
                layout.loadSplitter(splitter->objectName(), *splitter);
        }
        // Nothing shows under the panel until an item is shown (an empty tree shows none).
        m_isItem = false;
        valuesArea()->hide();
    }
    TreeListEditor::showEvent(event);
}

void TreeValuesWindow::done(int result)
{
    // The base runs first, so the panel is written back before the window's geometry and grids are
    // stored.
    TreeListEditor::done(result);
    if (m_setup.keepLayout) {
        const WindowLayout layout(m_shop.folder, m_setup.window);
        layout.saveGeometry(*this);
        for (DataGrid *grid : std::as_const(m_keptGrids))
            layout.saveGrid(grid->objectName(), *grid);
        // A panel never laid out (only folders were shown) has no sizes to keep.
        for (QSplitter *splitter : std::as_const(m_keptSplitters)) {
            if (!splitter->sizes().contains(0))
                layout.saveSplitter(splitter->objectName(), *splitter);
        }
    }
}

void TreeValuesWindow::valuesDropped(qint64, const QList<qint64> &, Qt::KeyboardModifiers) {}

void TreeValuesWindow::reloadValues()
{
    // With no node, or a folder, the model is cleared, so the grid is empty.
    if (currentId() <= 0 || !m_isItem) {
        m_model->clear();
    } else {
        const platform::BusyCursor busy;
        // When the query fails the model is cleared, so rowCount is 0 and no row is selected.
        if (!platform::guarded(this, [&] {
                m_model->setQuery(m_shop.database, m_setup.values.listSql, {currentId()}, u"id"_s);
            }))
            m_model->clear();
        if (m_model->rowCount() > 0) {
            // A current row the grid still has is kept; otherwise the first row becomes current.
            if (m_grid->currentRow() < 0)
                m_grid->selection()->setCurrentRow(0);
            if (m_setup.values.selectFirstRow)
                m_grid->selection()->selectRow(m_grid->currentRow());
        }
    }
    updateValueButtons();
}

void TreeValuesWindow::reloadValuesAndSelect(qint64 key, bool lastRow)
{
    reloadValues();
    // Selecting the key moves the current row after reloadValues already set the buttons, so they
    // are evaluated again.
    selectKeyOrLastRow(m_grid, key, lastRow);
    updateValueButtons();
}

void TreeValuesWindow::updateValueButtons()
{
    const bool node = currentId() > 0 && m_isItem;
    // A model that was cleared or never queried counts as 0 rows. With 3 rows and row 2 current,
    // up is enabled (2 > 0) and down is not (2 < 2 fails).
    const int rows = node && m_model->isActive() ? m_model->rowCount() : 0;
    const int row = m_grid->currentRow();
    const bool current = rows > 0 && row >= 0;
    m_add->setEnabled(node);
    if (m_edit)
        m_edit->setEnabled(current);
    m_delete->setEnabled(current);
    if (m_up) {
        m_up->setEnabled(current && row > 0);
        m_down->setEnabled(current && row < rows - 1);
    }
    valueButtonsUpdated();
}

void TreeValuesWindow::removeValues(const QString &question,
                                    const std::function<void(const QList<qint64> &)> &remove)
{
    // The list is read again only when the helper reports true.
    if (removeRowsAfterQuestion(this, m_grid, question, remove))
        reloadValues();
}

void TreeValuesWindow::moveValues(bool up)
{
    platform::guarded(this, [&] {
        // An empty owner column treats the ordered table as one list. Otherwise only rows whose
        // owner column equals the current node's id are moved.
        const ListOwner owner = m_setup.values.ownerColumn.isEmpty()
                                    ? ListOwner{}
                                    : ListOwner{m_setup.values.ownerColumn, currentId()};
        const OrderedGrid list{m_grid->selection(),
                               m_shop.database,
                               db::findShopTable(m_setup.values.orderedTable),
                               u"id"_s,
                               u"pos"_s,
                               [this] { m_model->reload(); },
                               owner};
        up ? MoveSelectedUp(list) : MoveSelectedDown(list);
    });
    // A move shifts the current row, so up and down are enabled anew.
    updateValueButtons();
}

bool TreeValuesWindow::isItemNode(qint64 id)
{
    // For the current node, the type button gives its kind, since that state is what is written
    // back for it.
    if (id == currentId())
        return typeSaysItem();
    const QVariantMap row = table().readFields(id, {u"id"_s, u"isfolder"_s});
    // A row that is not found reads as a null id and counts as not an item; a found row with
    // isfolder false counts as an item.
    return !row.value(u"id"_s).isNull() && !row.value(u"isfolder"_s).toBool();
}

} // namespace core
