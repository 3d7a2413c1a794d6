/*
 * Runs a modal picker over a tree filled from one shop table. choose() stores the shop and runs
 * the dialog. Each non-spontaneous show goes through FormShow, which refills the tree and makes
 * the first top-level node current. treeChange keeps m_selectedId and the "Выбрать" button in step
 * with the current item. BOkClick clears the id for a folder or no item before accepting, so
 * choose() returns m_selectedId only when the dialog was accepted.
 */
#include "core/widgets/TreePickerDialog.h"

#include "core/widgets/ListWindow.h"
#include "core/widgets/NodeTree.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TreePickerDialog::TreePickerDialog(TreePickerSetup setup, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup))
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.caption);
    platform::DialogSkeleton skeleton(this);
    auto *heading = new QLabel(m_setup.heading, this);
    heading->setObjectName(u"LHeading"_s);
    skeleton.body()->addWidget(heading);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(m_setup.treeName);
    m_tree->setHeaderHidden(true);
    skeleton.body()->addWidget(m_tree, 1);
    m_ok = skeleton.addButton(u"Выбрать"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(m_ok, &QPushButton::clicked, this, &TreePickerDialog::BOkClick);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TreePickerDialog::treeChange);
    // A double click on a folder opens or closes it, as everywhere else; on an
    // item it takes the item.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A double click on a folder is left to the tree's own expand and collapse; only a
        // non-folder item is taken.
        if (item && !item->data(0, kNodeFolderRole).toBool())
            BOkClick();
    });
    new TagConvention(this, {m_setup.table}, m_setup.host);
    resize(340, 420);
}

qint64 TreePickerDialog::choose(const OpenShop &shop)
{
    m_shop = shop;
    // m_shop must be set before runModal, because the show that runModal triggers fills the tree
    // from m_shop.database. Any result other than Accepted gives 0, even when an item was current.
    return platform::Messages::runModal(this) == QDialog::Accepted ? m_selectedId : 0;
}

void TreePickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, leave the tree and selection as
    // they were.
    if (!event->spontaneous())
        FormShow();
}

void TreePickerDialog::FormShow()
{
    // An empty tree leaves no current item, so the picker then returns 0.
    m_selectedId = 0;
    // Filled without signals; the change handler runs once on the first node.
    platform::guarded(this, [&] { fillNodeTree(m_tree, m_shop.database, m_setup.table); });
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    treeChange();
    m_tree->setFocus();
}

void TreePickerDialog::treeChange()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    m_selectedId = item ? item->data(0, kNodeIdRole).toLongLong() : 0;
    m_ok->setEnabled(item && !item->data(0, kNodeFolderRole).toBool());
}

void TreePickerDialog::BOkClick()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // m_selectedId may hold a folder's id from treeChange; it is cleared so that accepting on a
    // folder yields 0.
    if (!item || item->data(0, kNodeFolderRole).toBool())
        m_selectedId = 0;
    accept();
}

void TreePickerDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter takes the current node even while "Выбрать" is disabled on a
    // folder: the picker then closes with nothing chosen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        BOkClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace core
