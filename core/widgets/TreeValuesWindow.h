#pragma once

// The frame of every window that edits a folder tree of the shop beside the
// chosen node's settings and, mostly, the node's list of values
// (characteristics, parameters, advert groups, configurations, news, polls,
// additional services, payment methods): the tree-list editor with the
// window's name, caption, size and tree label, the pictures of its nodes,
// optionally the tree names of the site content's design ("TVTable",
// "AAddSec", ...), and the window's size, grids and splitters kept with the
// shop.
//
// The value list, when the window has one, is a multi-selection grid
// ("DBValues") of the node's rows under a tool bar (and the grid's pop-up
// menu) with add, edit, delete and, for a list ordered by `pos`, up and down;
// the grid's list-editor keys; the enabling rule: adding to an item node,
// editing and deleting with a current row, up off the first row and down off
// the last. It is read again for each node shown (empty for a folder); after
// closing it still shows the last node's rows, so what a window tells of its
// current value stays true for the caller. A window connects add, edit and
// delete to its own handlers and may put actions of its own among the groups.
//
// A window gives its panel's work (loadPanel, panelValues) and may react to a
// node's kind (showItemParts) and to value rows dropped on a node
// (valuesDropped).

#include "core/shopdb/OpenShop.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/TreeListEditor.h"

#include <QSize>
#include <QStyle>

#include <functional>
#include <optional>

class QSplitter;
class QVBoxLayout;

namespace core {

class DataGrid;
class WindowLayout;

class TreeValuesWindow : public TreeListEditor
{
    Q_OBJECT
public:
    // The node's value list.
    struct ValueList
    {
        QList<db::GridColumn> columns;
        QString listSql; // one parameter, the node's id; rows keyed by `id`; empty: no list
        // The table ordered by `pos` that up and down move in, and the column
        // that ties its rows to the node (empty: the table is one list);
        // no table: no moves.
        QString orderedTable;
        QString ownerColumn;
        // The names of add, edit, delete, up and down, and the captions of
        // add, edit and delete; an empty edit caption: no edit action.
        QStringList actionNames = {QStringLiteral("AddValue"), QStringLiteral("EditValue"),
                                   QStringLiteral("DelValue"), QStringLiteral("UpValue"),
                                   QStringLiteral("DownValue")};
        QStringList actionCaptions;
        bool selectFirstRow = true; // the first row read is selected, not only current
    };

    struct Setup
    {
        QString window; // object name, and the layout's section
        QString caption;
        QSize size;
        QString table;      // the tree's table
        QStringList tables; // taken when shown (list-window convention)
        QStyle::StandardPixmap itemPicture = QStyle::SP_FileIcon;
        QString newNodeCaption;
        QVariantMap defaults;
        QString deleteQuestion;
        QString typeCaption = QStringLiteral("Тип раздела");
        QString treeLabel;               // over the tree; none when empty
        bool treeLabelOverTools = false; // the label stands over the tree's tool bar
        bool designNames = false;        // "TVTable", "AAddSec", "AAddSubSec", "AEditSec", ...
        bool keepLayout = false;         // the size, kept grids and splitters stored with the shop
        bool takesValueDrops = false;    // value rows may be dragged onto a node
        ValueList values;
        // The list-window host of the program that makes the window (the
        // binder's, or its maker's); a test's own or an empty one takes no
        // tables.
        ListWindowHost host;
    };

    TreeValuesWindow(Setup setup, const OpenShop &shop, QWidget *parent = nullptr);

    const OpenShop &shop() const { return m_shop; }

public:
    void done(int result) override;

protected:
    // Shows the row of `id` in the panel.
    virtual void loadPanel(qint64 id, bool isItem) = 0;
    // The panel's controls as the row's values.
    virtual QVariantMap panelValues() = 0;
    // The node shown is an item (true) or a folder; isItem() tells it already.
    virtual void showItemParts(bool isItem) { Q_UNUSED(isItem) }
    // Rows of the value grid were dropped on the node `nodeId`.
    virtual void valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers);
    // After the value list's actions were enabled anew: the window's own follow.
    virtual void valueButtonsUpdated() {}

    bool isItem() const { return m_isItem; }

    // The value list: its grid, model and actions (null when absent).
    DataGrid *valueGrid() const { return m_grid; }
    db::SqlGridModel *valueModel() const { return m_model; }
    QAction *addValueAction() const { return m_add; }
    QAction *editValueAction() const { return m_edit; }
    QAction *deleteValueAction() const { return m_delete; }
    QAction *upValueAction() const { return m_up; }
    QAction *downValueAction() const { return m_down; }
    // Puts a tool bar and the grid into `layout` (the grid stretching) and the
    // action groups into both; no groups: add, edit, delete | up, down.
    void placeValueList(QVBoxLayout *layout, QList<QList<QAction *>> groups = {});

    // Reads the current node's values (none for a folder); the first row
    // becomes current.
    void reloadValues();
    // Reads them again; then the row of `key` (or the last row) is current.
    void reloadValuesAndSelect(qint64 key, bool lastRow);
    void updateValueButtons();
    // The selected values, or the current one when none is selected, are
    // handed to `remove` after the question; the list is read again, also
    // when the delete failed. An empty list asks nothing.
    void removeValues(const QString &question, const std::function<void(const QList<qint64> &)> &remove);

    // The layout's parts kept with the window's size (keepLayout).
    void keepGridLayout(DataGrid *grid) { m_keptGrids.append(grid); }
    void keepSplitter(QSplitter *splitter) { m_keptSplitters.append(splitter); }

    // Whether the node `id` is an item: the current node as its type button
    // says, another as stored.
    bool isItemNode(qint64 id);

    void showEvent(QShowEvent *event) override;

private:
    static TreeEditorSetup editorSetup(const Setup &setup, TreeValuesWindow *window);
    void buildValueList();
    void moveValues(bool up);

    Setup m_setup;
    OpenShop m_shop;
    bool m_isItem = false;
    db::SqlGridModel *m_model = nullptr;
    DataGrid *m_grid = nullptr;
    QAction *m_add = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_up = nullptr;
    QAction *m_down = nullptr;
    QList<DataGrid *> m_keptGrids;
    QList<QSplitter *> m_keptSplitters;
};

} // namespace core
