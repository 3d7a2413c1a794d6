/*
 * Splits the work between two classes. TreeEditorView is a single-selection tree widget: it drags
 * a node as its id in its own MIME format, accepts grid rows when acceptsRows is set, and reports
 * drops as nodeDropped or rowsDropped with a drop kind taken from the x position. TreeListEditor
 * is a dialog that edits a TreeTable, with the tree on the left and a panel plus an optional value
 * area on the right. Every structural change goes through runChange: it commits any open rename,
 * writes the current node's panel back, runs the change, and then rebuilds the tree from the
 * table; if anything fails, the table is reloaded instead. m_currentId names the node whose panel
 * is shown, and m_building mutes the tree's own signals during a rebuild.
 */
#include "core/widgets/TreeListEditor.h"

#include "core/shopdb/TreeDrop.h"
#include "core/sql/TableDef.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

// --- the tree control --------------------------------------------------------------

TreeEditorView::TreeEditorView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Single selection matters because startDrag and every tree action read only currentItem().
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The drop kind is decided by where the cursor sits across the row, so Qt's above, on and
    // below indicator is not shown.
    setDropIndicatorShown(false);
    // Clicking the caption of the selected node starts a rename, as F2 does.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

qint64 TreeEditorView::idOf(const QTreeWidgetItem *item)
{
    // Gives 0 for a null item or an item without the id role; callers treat 0 and below as "no
    // node".
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

TreeDropKind TreeEditorView::dropKindAt(const QTreeWidgetItem *item, const QPoint &pos) const
{
    if (!item)
        return TreeDropKind::Nothing;
    // Measures the row's parts the way the style draws them. treeRowPartAt places the x position
    // among those ends, and treeDropKind turns that part into the kind.
    const QModelIndex index = indexFromItem(item);
    const QRect rect = visualRect(index); // starts right of the indentation and the button
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = rect;
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.icon = item->icon(0);
    option.text = item->text(0);
    const QRect picture = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    TreeRowGeometry row;
    // A node without sub-nodes shows no button: its last indentation step is
    // indentation like the others.
    row.buttonEnd = rect.left();
    // With children, the last indentation step holds the expand button. For example, with
    // rect.left 60 and indentation 20, the indentation ends at 40 and the button spans 40 to 60.
    // Without children both ends are 60, so the row has no button part.
    row.indentationEnd = item->childCount() > 0 ? qMax(0, rect.left() - indentation()) : rect.left();
    row.pictureEnd = qMax(row.buttonEnd, picture.right() + 1);
    // qMax keeps each end at or after the one before. The caption ends 4 pixels after the text's
    // drawn width.
    row.captionEnd = qMax(row.pictureEnd, text.left() + fontMetrics().horizontalAdvance(item->text(0)) + 4);
    return treeDropKind(treeRowPartAt(pos.x(), row));
}

void TreeEditorView::finishEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Each visible line editor in the viewport is committed and closed. The commit sets the item's
    // text, which fires itemChanged and so onRenamed; callers therefore finish an edit before a
    // change rebuilds the tree.
    const QList<QLineEdit *> editors = viewport()->findChildren<QLineEdit *>();
    for (QLineEdit *editor : editors) {
        if (!editor->isVisible())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TreeEditorView::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    auto *mime = new QMimeData;
    // The id travels as decimal text, and dragMoveEvent and dropEvent read it back with
    // toLongLong.
    mime->setData(kNodeMimeType, QByteArray::number(idOf(item)));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drop rebuilds the tree itself; nothing is removed here afterwards.
    drag->exec(Qt::MoveAction);
}

void TreeEditorView::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // At entry only the format is checked; whether a particular target accepts the drop is decided
    // in dragMoveEvent.
    if (mime->hasFormat(kNodeMimeType) || (acceptsRows && mime->hasFormat(DataGrid::kRowsMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TreeEditorView::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *mime = event->mimeData();
    const QTreeWidgetItem *target = itemAt(event->position().toPoint());
    bool allowed = false;
    if (target && mime->hasFormat(kNodeMimeType)) {
        const qint64 dragged = mime->data(kNodeMimeType).toLongLong();
        // With no acceptsNode set, every target takes a node. Node data is checked before row
        // data.
        allowed = !acceptsNode || acceptsNode(dragged, idOf(target));
    } else if (target && acceptsRows && mime->hasFormat(DataGrid::kRowsMimeType)) {
        allowed = true;
    }
    if (allowed)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TreeEditorView::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem *target = itemAt(pos);
    if (!target) {
        event->ignore();
        return;
    }
    if (mime->hasFormat(kNodeMimeType)) {
        const qint64 dragged = mime->data(kNodeMimeType).toLongLong();
        // The same test is made again at the drop itself, because the drop is what triggers the
        // change.
        if (acceptsNode && !acceptsNode(dragged, idOf(target))) {
            event->ignore();
            return;
        }
        const TreeDropKind kind = dropKindAt(target, pos);
        event->acceptProposedAction();
        emit nodeDropped(dragged, idOf(target), kind);
        return;
    }
    if (acceptsRows && mime->hasFormat(DataGrid::kRowsMimeType)) {
        event->acceptProposedAction();
        // The target's id is sent with the keys and modifiers that DataGrid decodes from the drag.
        emit rowsDropped(idOf(target), DataGrid::draggedKeys(mime), DataGrid::draggedModifiers(mime));
        return;
    }
    event->ignore();
}

// --- the editor ------------------------------------------------------------------

TreeListEditor::TreeListEditor(TreeEditorSetup setup, const QSqlDatabase &db, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup)), m_table(std::make_unique<TreeTable>(db, *m_setup.table))
{
    setObjectName(u"TreeListEditor"_s);
    resize(760, 520);
    new TagConvention(this, m_setup.tables, m_setup.host);

    platform::DialogSkeleton skeleton(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    auto *left = m_treeArea = new QWidget(m_splitter);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->setSpacing(2);
    TBTree = new QToolBar(left);
    TBTree->setObjectName(u"TBTree"_s);
    TBTree->setIconSize(QSize(16, 16));
    TVTree = new TreeEditorView(left);
    TVTree->setObjectName(u"TVTree"_s);
    leftBox->addWidget(TBTree);
    leftBox->addWidget(TVTree, 1);

    auto *right = new QWidget(m_splitter);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(right);
    m_panel->setObjectName(u"PPanel"_s);
    auto *panelBox = new QVBoxLayout(m_panel);
    panelBox->setContentsMargins(4, 0, 0, 0);
    m_values = new QWidget(right);
    // Not "PValues": the windows built on this frame give that name to their own item panel.
    m_values->setObjectName(u"PValuesArea"_s);
    auto *valuesBox = new QVBoxLayout(m_values);
    valuesBox->setContentsMargins(4, 0, 0, 0);
    rightBox->addWidget(m_panel);
    rightBox->addWidget(m_values, 1);
    // The value area is shown only when a reloadValues callback exists; otherwise the stretch
    // below keeps the panel at the top.
    m_values->setVisible(bool(m_setup.reloadValues));
    if (!m_setup.reloadValues)
        rightBox->addStretch(1);
    m_splitter->addWidget(left);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({300, 440});
    skeleton.body()->addWidget(m_splitter, 1);
    BClose = skeleton.addButton(u"&Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    m_buttonRow = skeleton.buttonRow();

    const auto action = [this](const QString &caption, QStyle::StandardPixmap picture, const QString &name) {
        auto *a = new QAction(style()->standardIcon(picture), caption, this);
        a->setObjectName(name);
        a->setToolTip(caption);
        return a;
    };
    AAdd = action(u"Добавить раздел"_s, QStyle::SP_FileDialogNewFolder, u"AAdd"_s);
    AAddSub = action(u"Добавить подраздел"_s, QStyle::SP_FileDialogDetailedView, u"AAddSub"_s);
    AEdit = action(u"Редактировать раздел"_s, QStyle::SP_FileDialogContentsView, u"AEdit"_s);
    ADel = action(u"Удалить раздел"_s, QStyle::SP_TrashIcon, u"ADel"_s);
    AUp = action(u"Переместить вверх"_s, QStyle::SP_ArrowUp, u"AUp"_s);
    ADown = action(u"Переместить вниз"_s, QStyle::SP_ArrowDown, u"ADown"_s);
    // Checked means the current node is an item, not a folder.
    TBType = action(m_setup.typeCaption, QStyle::SP_FileIcon, u"TBType"_s);
    TBType->setCheckable(true);
    TBTree->addActions({AAdd, AAddSub, AEdit, ADel});
    TBTree->addSeparator();
    TBTree->addActions({AUp, ADown});
    TBTree->addSeparator();
    TBTree->addAction(TBType);
    PMTree = new QMenu(TVTree);
    PMTree->addActions({AAdd, AAddSub, AEdit, ADel});
    PMTree->addSeparator();
    PMTree->addActions({AUp, ADown});
    TVTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TVTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PMTree->popup(TVTree->viewport()->mapToGlobal(at)); });

    using Step = void (TreeListEditor::*)();
    // The steps are paired with actions() by index, and action() and replaceStep index by
    // TreeAction, so all three orders must match.
    const std::array<Step, 7> steps = {&TreeListEditor::AddNode,   &TreeListEditor::AddSubNode,
                                       &TreeListEditor::EditNode,  &TreeListEditor::DelNode,
                                       &TreeListEditor::UpNode,    &TreeListEditor::DownNode,
                                       &TreeListEditor::ChangeType};
    for (size_t i = 0; i < steps.size(); ++i)
        m_steps[i] = connect(actions()[i], &QAction::triggered, this, steps[i]);
    connect(TVTree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_building)
            PanelCycle();
    });
    connect(TVTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_building)
            onRenamed(item);
    });
    // A node can be dragged only onto the targets the table accepts.
    TVTree->acceptsNode = [this](qint64 dragged, qint64 target) {
        return m_table->acceptsDrop(dragged, target);
    };
    TVTree->acceptsRows = bool(m_setup.valuesDropped);
    connect(TVTree, &TreeEditorView::nodeDropped, this, &TreeListEditor::onDropped);
    connect(TVTree, &TreeEditorView::rowsDropped, this,
            [this](qint64 target, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers) {
                // A failure in valuesDropped is reported, and the tree is not rebuilt.
                platform::guarded(this, [&] { m_setup.valuesDropped(target, keys, modifiers); });
            });
}

TreeListEditor::~TreeListEditor() = default;

QAction *TreeListEditor::action(TreeAction which) const
{
    return actions()[size_t(which)];
}

void TreeListEditor::nameActions(const QStringList &names)
{
    const std::array<QAction *, 7> all = actions();
    // Extra names are ignored, and a shorter list renames only the first actions.
    for (size_t i = 0; i < all.size() && qsizetype(i) < names.size(); ++i)
        all[i]->setObjectName(names.at(qsizetype(i)));
}

void TreeListEditor::replaceStep(TreeAction which, const std::function<void()> &step)
{
    QMetaObject::Connection &connection = m_steps[size_t(which)];
    // The old connection is removed first, so the action runs only the new step; the stored
    // connection can then be replaced again.
    disconnect(connection);
    connection = connect(action(which), &QAction::triggered, this, step);
}

void TreeListEditor::addTreeTools(const QList<QAction *> &actions)
{
    TBTree->addSeparator();
    TBTree->addActions(actions);
}

void TreeListEditor::addToButtonRow(QWidget *widget)
{
    // Each widget goes to the front of the row, so adding A and then B gives B, A and the close
    // button.
    m_buttonRow->insertWidget(0, widget);
}

bool TreeListEditor::typeSaysItem() const
{
    return TBType->isChecked();
}

void TreeListEditor::selectNode(qint64 id)
{
    // An id with no node leaves the selection as it was.
    if (QTreeWidgetItem *item = itemOf(id))
        TVTree->setCurrentItem(item);
}

void TreeListEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TreeListEditor::FormShow()
{
    // The node that was current before showing is the one selected again. m_currentId is cleared
    // until showSelected sets it from the freshly loaded table.
    const qint64 preset = m_currentId;
    m_currentId = 0;
    if (!platform::guarded(this, [this] { m_table->load(); })) {
        // The table cannot be read: an empty tree, nothing to write back.
        const QSignalBlocker block(TVTree);
        // The blocker keeps clear() from firing currentItemChanged, and with it a write-back.
        TVTree->clear();
    }
    rebuild(preset);
    showSelected();
    TVTree->setFocus();
}

QTreeWidgetItem *TreeListEditor::itemOf(qint64 id) const
{
    if (id <= 0)
        return nullptr;
    // A linear walk over every item, nested ones included.
    for (QTreeWidgetItemIterator it(TVTree); *it; ++it) {
        if (TreeEditorView::idOf(*it) == id)
            return *it;
    }
    return nullptr;
}

void TreeListEditor::setItemPicture(QTreeWidgetItem *item, bool folder) const
{
    item->setIcon(0, folder ? m_setup.folderPicture : m_setup.itemPicture);
}

void TreeListEditor::rebuild(qint64 selectId)
{
    // Both guards keep the tree's own signals from starting a write-back or a rename while the
    // items are being recreated.
    m_building = true;
    const QSignalBlocker block(TVTree);
    // The branches the user opened stay open.
    QSet<qint64> expanded;
    // Expanded ids are collected before the items are deleted.
    for (QTreeWidgetItemIterator it(TVTree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(TreeEditorView::idOf(*it));
    }
    TVTree->setUpdatesEnabled(false);
    TVTree->clear();
    const QList<TreeNode> &nodes = m_table->nodes();
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    QTreeWidgetItem *selected = nullptr;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const TreeNode &node = nodes.at(i);
        // nodes must list each parent before its children, because items.at(parent) reads an item
        // that has already been made.
        const int parent = m_table->parentIndex(int(i));
        auto *item = parent < 0 ? new QTreeWidgetItem(TVTree) : new QTreeWidgetItem(items.at(parent));
        item->setText(0, node.name);
        item->setData(0, TreeEditorView::kIdRole, node.id);
        // Editable for inline renaming, and draggable and droppable for TreeEditorView.
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        setItemPicture(item, node.folder);
        items.append(item);
        if (node.id == selectId)
            selected = item;
    }
    for (QTreeWidgetItem *item : std::as_const(items)) {
        if (expanded.contains(TreeEditorView::idOf(item)))
            item->setExpanded(true);
    }
    // When selectId is not found, for example when it is 0, the first node becomes current.
    if (!selected && !items.isEmpty())
        selected = items.first();
    if (selected) {
        TVTree->setCurrentItem(selected);
        TVTree->scrollToItem(selected);
    }
    TVTree->setUpdatesEnabled(true);
    m_building = false;
}

void TreeListEditor::writeBack()
{
    // Nothing is written when no node is current, or when the node is gone from the table, for
    // example after a delete.
    if (m_currentId <= 0 || !m_table->node(m_currentId))
        return;
    QVariantMap values = m_setup.panelValues ? m_setup.panelValues(m_currentId) : QVariantMap();
    // `isfolder` is written only when the table has that column; its value is the opposite of
    // TBType.
    if (m_setup.table->column(u"isfolder"))
        values.insert(u"isfolder"_s, !TBType->isChecked());
    m_table->writeFields(m_currentId, values);
}

void TreeListEditor::showSelected()
{
    QTreeWidgetItem *item = TVTree->currentItem();
    const TreeNode *node = item ? m_table->node(TreeEditorView::idOf(item)) : nullptr;
    // With no node, add, add-sub and edit stay enabled while the node-bound actions are disabled.
    if (!node) {
        m_panel->hide();
        for (QAction *a : {ADel, AUp, ADown, TBType})
            a->setEnabled(false);
        TBType->setChecked(false);
        m_currentId = 0;
    } else {
        m_panel->show();
        ADel->setEnabled(true);
        TBType->setEnabled(true);
        AUp->setEnabled(m_table->hasPreviousSibling(node->id));
        ADown->setEnabled(m_table->hasNextSibling(node->id));
        m_currentId = node->id;
        const bool isItem = !node->folder;
        TBType->setChecked(isItem);
        // A failure in loadPanel is reported, and the item parts are still shown.
        platform::guarded(this, [&] {
            if (m_setup.loadPanel)
                m_setup.loadPanel(m_currentId, isItem);
        });
        if (m_setup.showItemParts)
            m_setup.showItemParts(isItem);
    }
    // Runs in both branches; with no node the value list is given 0.
    if (m_setup.reloadValues)
        platform::guarded(this, [&] { m_setup.reloadValues(m_currentId); });
}

void TreeListEditor::PanelCycle()
{
    // The order matters: writeBack saves to the node that was current before, while m_currentId
    // still names it, and only then does showSelected move on to the new one.
    platform::guarded(this, [this] { writeBack(); });
    showSelected();
}

void TreeListEditor::reloadAfterFailure(qint64 selectId)
{
    // The change was rolled back; what the table holds now is shown again.
    m_currentId = 0;
    // A failure here is only reported; the rebuild shows whatever the table holds.
    platform::guarded(this, [this] { m_table->load(); });
    rebuild(selectId);
    showSelected();
}

void TreeListEditor::runChange(const std::function<void()> &change,
                               const std::function<qint64()> &selectAfter)
{
    // An open rename is committed first, through onRenamed, so it is not lost when the rebuild
    // deletes the items.
    TVTree->finishEdit();
    // Saved before the change, because a change can reset m_currentId, as DelNode does.
    const qint64 before = m_currentId;
    // writeBack and the change share one guarded call, so a failed write-back skips the change.
    if (!platform::guarded(this, [&] {
            writeBack();
            change();
        })) {
        reloadAfterFailure(before);
        return;
    }
    // selectAfter is called only after the change, so it can read ids the change produced.
    rebuild(selectAfter());
    showSelected();
}

void TreeListEditor::AddNode()
{
    // Filled in by the change and read by selectAfter; both run inside runChange while `added` is
    // still alive.
    qint64 added = 0;
    const qint64 selected = TreeEditorView::idOf(TVTree->currentItem());
    runChange(
        [&] { added = m_table->add(selected, TreeAdd::Sibling, m_setup.newNodeCaption, m_setup.defaults); },
        [&] { return added; });
}

void TreeListEditor::AddSubNode()
{
    qint64 added = 0;
    const qint64 selected = TreeEditorView::idOf(TVTree->currentItem());
    runChange(
        [&] { added = m_table->add(selected, TreeAdd::Child, m_setup.newNodeCaption, m_setup.defaults); },
        [&] { return added; });
}

void TreeListEditor::EditNode()
{
    // The rename is saved when the editor commits, in onRenamed.
    if (QTreeWidgetItem *item = TVTree->currentItem())
        TVTree->editItem(item, 0);
}

void TreeListEditor::onRenamed(QTreeWidgetItem *item)
{
    const qint64 id = TreeEditorView::idOf(item);
    if (id <= 0)
        return;
    // On failure the table is reloaded and the same node is selected again.
    if (!platform::guarded(this, [&] { m_table->rename(id, item->text(0)); })) {
        reloadAfterFailure(id);
        return;
    }
    // The column may have cut the text.
    if (const TreeNode *node = m_table->node(id); node && node->name != item->text(0)) {
        // Blocked so that putting back the stored name does not call onRenamed again.
        const QSignalBlocker block(TVTree);
        item->setText(0, node->name);
    }
}

void TreeListEditor::DelNode()
{
    TVTree->finishEdit();
    QTreeWidgetItem *item = TVTree->currentItem();
    // When nothing is current or the answer is no, control falls through to refresh the value
    // list.
    if (item && platform::Messages::askYesNo(this, m_setup.deleteQuestion, windowTitle())) {
        const qint64 id = TreeEditorView::idOf(item);
        // Taken before removal. With nodes A, B, C, deleting B at index 1 leaves A, C, and index 1
        // selects C; deleting C at 2 leaves A, B, and qBound gives 1, so B is selected.
        const int index = m_table->indexOf(id);
        runChange(
            [&] {
                m_table->removeBranch(id);
                // Cleared so that no later write-back aims at the removed node.
                m_currentId = 0;
            },
            [&] {
                // The node that takes the deleted one's place, else the one before.
                const QList<TreeNode> &nodes = m_table->nodes();
                if (nodes.isEmpty())
                    return qint64(0);
                return nodes.at(qBound(0, index, int(nodes.size()) - 1)).id;
            });
        return;
    }
    if (m_setup.reloadValues)
        platform::guarded(this, [&] { m_setup.reloadValues(m_currentId); });
}

void TreeListEditor::UpNode()
{
    const qint64 id = TreeEditorView::idOf(TVTree->currentItem());
    // A moved node stays selected.
    if (id > 0)
        runChange([&] { m_table->moveUp(id); }, [&] { return id; });
}

void TreeListEditor::DownNode()
{
    const qint64 id = TreeEditorView::idOf(TVTree->currentItem());
    if (id > 0)
        runChange([&] { m_table->moveDown(id); }, [&] { return id; });
}

void TreeListEditor::onDropped(qint64 draggedId, qint64 targetId, TreeDropKind kind)
{
    // The dragged node stays selected after the drop.
    runChange([&] { m_table->drop(draggedId, targetId, kind); }, [&] { return draggedId; });
}

void TreeListEditor::ChangeType()
{
    TVTree->finishEdit();
    if (m_currentId <= 0)
        return;
    // For a checkable action, triggered fires after the toggle, so this is already the new state.
    const bool isItem = TBType->isChecked();
    // Only the picture and the visible parts change here; `isfolder` reaches the table at the next
    // writeBack, from PanelCycle, runChange or done.
    if (QTreeWidgetItem *item = itemOf(m_currentId))
        setItemPicture(item, !isItem);
    if (m_setup.showItemParts)
        m_setup.showItemParts(isItem);
    // The value list and its actions follow the new type at once, as they do
    // when a node is selected: a folder made an item takes values right away.
    if (m_setup.reloadValues)
        platform::guarded(this, [&] { m_setup.reloadValues(m_currentId); });
}

void TreeListEditor::done(int result)
{
    TVTree->finishEdit();
    // A failed write-back is reported, but the dialog still closes.
    platform::guarded(this, [this] { writeBack(); });
    QDialog::done(result);
}

} // namespace core
