#pragma once

// The tree-list editor: the one window body of every folder tree that a shop
// edits by hand (characteristics, parameters, discounts, configurations,
// advert groups, checkout rules, customer fields, site content). It drives
// core::TreeTable: on the left the whole tree under a small toolbar and a
// context menu, on the right the panel of the selected node that the window
// supplies, optionally a values list, at the bottom "&Закрыть".
//
// Nothing is held back: every structural change (add, add sub-node, delete,
// up, down, every drop) is written at once together with the positions of all
// rows, in one transaction; a failure is shown, the table stays as it was and
// the tree is read again. A rename is stored when the edit ends; the panel is
// written back when the selection changes, after every change and on closing.

#include "core/shopdb/TreeTable.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QIcon>
#include <QTreeWidget>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QToolBar;
class QMenu;

namespace core {

struct TreeEditorSetup
{
    const db::TableDef *table = nullptr; // the tree table edited
    QIcon folderPicture;                 // picture 0 of the table's kind
    QIcon itemPicture;                   // picture 2
    QString newNodeCaption;              // "Новый параметр " (the new id follows)
    QVariantMap defaults;                // the table's own columns of a new row
    QString deleteQuestion;              // "Удалить параметр с его значениями?"
    QString typeCaption;                 // the folder/item button: "Раздел/Параметр"
    QStringList tables;                  // tables opened when shown (list-window convention)

    // The panel: shows the row of `id` (isItem: the node is an item), and the
    // values of its own columns to write back for `id`.
    std::function<void(qint64 id, bool isItem)> loadPanel;
    std::function<QVariantMap(qint64 id)> panelValues;
    // Shows or hides the parts of the panel meant for items only.
    std::function<void(bool isItem)> showItemParts;

    // The values list, when the editor has one: reloaded for the current node
    // (0: none) after a selection change and a delete; rows dragged from it
    // onto a node, with the modifiers held when the drag began.
    std::function<void(qint64 nodeId)> reloadValues;
    std::function<void(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers)>
        valuesDropped;

    // The list-window host of the program that makes the editor (the
    // binder's, or its maker's); a test's own or an empty one takes no
    // tables.
    ListWindowHost host;
};

// The tree control of the editor: drags its own nodes and measures where a
// drop lands.
class TreeEditorView : public QTreeWidget
{
    Q_OBJECT
public:
    static inline const QString kNodeMimeType = QStringLiteral("application/x-vendbase-tree-node");
    static constexpr int kIdRole = Qt::UserRole;

    explicit TreeEditorView(QWidget *parent = nullptr);

    // The node id of an item (0 for none).
    static qint64 idOf(const QTreeWidgetItem *item);
    // Where a drop at `pos` (viewport coordinates) on `item` puts the dragged node.
    TreeDropKind dropKindAt(const QTreeWidgetItem *item, const QPoint &pos) const;
    // Ends a caption edit in progress, keeping the typed text.
    void finishEdit();

signals:
    // A node was dropped on a node (kind says where it goes).
    void nodeDropped(qint64 draggedId, qint64 targetId, core::TreeDropKind kind);
    // Rows of another grid were dropped on a node.
    void rowsDropped(qint64 targetId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // Asked while a node is dragged: may it land on target? (TreeTable's rule)
    std::function<bool(qint64 draggedId, qint64 targetId)> acceptsNode;
    bool acceptsRows = false;
};

class TreeListEditor : public QDialog
{
    Q_OBJECT
public:
    TreeListEditor(TreeEditorSetup setup, const QSqlDatabase &db, QWidget *parent = nullptr);
    ~TreeListEditor() override;

    // The current node: a caller may set it before showing to preselect a node
    // and read it after closing; 0 when no node is selected.
    qint64 currentId() const { return m_currentId; }
    void setCurrentId(qint64 id) { m_currentId = id; }

    // Where the window puts its panel (a vertical layout is there), and its
    // values list (hidden until something is added).
    QWidget *panel() const { return m_panel; }
    QWidget *valuesArea() const { return m_values; }

    TreeTable &table() { return *m_table; }

public Q_SLOTS:
    // Reads the tree anew and selects the preset node (or the first).
    void FormShow();
    // Writes back the current node, then shows the selected one.
    void PanelCycle();
    void AddNode();
    void AddSubNode();
    void EditNode();
    void DelNode();
    void UpNode();
    void DownNode();
    void ChangeType();

public:
    void done(int result) override;

protected:
    // The actions of the tree's tool bar and pop-up menu.
    enum class TreeAction { Add, AddSub, Edit, Delete, Up, Down, Type };

    void showEvent(QShowEvent *event) override;

    TreeEditorView *tree() const { return TVTree; }
    // The tree's side: the tool bar over the tree in a vertical layout, where
    // a window puts a caption or a box of its own.
    QWidget *treeArea() const { return m_treeArea; }
    QAction *action(TreeAction which) const;
    // Gives the actions Add, AddSub, Edit, Delete, Up, Down and Type, in
    // this order, the object names of the window's design.
    void nameActions(const QStringList &names);
    // The action runs `step` instead of the editor's own.
    void replaceStep(TreeAction which, const std::function<void()> &step);
    // Puts the window's own actions on the tree's tool bar, after a separator.
    void addTreeTools(const QList<QAction *> &actions);
    // Puts a control of the window at the start of the row of "&Закрыть".
    void addToButtonRow(QWidget *widget);
    // The type button is down: the current node is (or becomes) an item.
    bool typeSaysItem() const;
    // Makes the node `id` current (which stores the node shown before).
    void selectNode(qint64 id);

private:
    void writeBack();
    void showSelected();
    void rebuild(qint64 selectId);
    void runChange(const std::function<void()> &change, const std::function<qint64()> &selectAfter);
    void reloadAfterFailure(qint64 selectId);
    void onDropped(qint64 draggedId, qint64 targetId, TreeDropKind kind);
    void onRenamed(QTreeWidgetItem *item);
    QTreeWidgetItem *itemOf(qint64 id) const;
    void setItemPicture(QTreeWidgetItem *item, bool folder) const;
    // The tree's actions in the order of TreeAction.
    std::array<QAction *, 7> actions() const { return {AAdd, AAddSub, AEdit, ADel, AUp, ADown, TBType}; }

    TreeEditorView *TVTree = nullptr;
    QToolBar *TBTree = nullptr;
    QMenu *PMTree = nullptr;
    QAction *AAdd = nullptr;
    QAction *AAddSub = nullptr;
    QAction *AEdit = nullptr;
    QAction *ADel = nullptr;
    QAction *AUp = nullptr;
    QAction *ADown = nullptr;
    QAction *TBType = nullptr; // checked: an item
    QPushButton *BClose = nullptr;

    TreeEditorSetup m_setup;
    std::unique_ptr<TreeTable> m_table;
    QWidget *m_treeArea = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_values = nullptr;
    QSplitter *m_splitter = nullptr;
    std::array<QMetaObject::Connection, 7> m_steps; // what each action runs
    bool m_building = false;
    qint64 m_currentId = 0;
};

} // namespace core
