/*
 * Shows the whole delivery tree for one payment method and stores each change to its exclusions as
 * soon as it is made. run keeps the shop and payment id, and the next non-spontaneous show
 * rebuilds the tree from orders::exclusionTree. Every item carries its row id and its picture in
 * two data roles of column 0, and the rest of the code reads them back through idOf and pictureOf.
 * The two actions and a double click all lead to mark, which writes to the database first and
 * changes pictures only after the write succeeds. updateButtons enables each action from the
 * current item's picture and whether it has children.
 */
#include "orders/ui/payment/UnitPaymentDelivery.h"

#include "core/shopdb/TreeTable.h"
#include "orders/payment/PaymentExclusions.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

qint64 idOf(const QTreeWidgetItem *item)
{
    // A null item gives id 0, which mark treats as nothing to change.
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

int pictureOf(const QTreeWidgetItem *item)
{
    // A null item reads as a folder, so neither action's own picture test matches it.
    return item ? item->data(0, kPictureRole).toInt() : TFPaymentDelivery::Folder;
}

} // namespace

TFPaymentDelivery::TFPaymentDelivery(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFPaymentDelivery"_s);
    setWindowTitle(u"Несовместимость способа оплаты с вариантами доставки"_s);
    platform::DialogSkeleton skeleton(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(u"TBDelivery"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ADeliverySet = new QAction(style()->standardIcon(QStyle::SP_DialogNoButton),
                               u"Выбрать вариант доставки как несовместимый"_s, this);
    ADeliverySet->setObjectName(u"ADeliverySet"_s);
    ADeliveryUnset = new QAction(style()->standardIcon(QStyle::SP_DialogYesButton),
                                 u"Восстановить вариант доставки как совместимый"_s, this);
    ADeliveryUnset->setObjectName(u"ADeliveryUnset"_s);
    bar->addAction(ADeliverySet);
    bar->addAction(ADeliveryUnset);
    TVDelivery = new QTreeWidget(this);
    TVDelivery->setObjectName(u"TVDelivery"_s);
    TVDelivery->setHeaderHidden(true);
    TVDelivery->setEditTriggers(QAbstractItemView::NoEditTriggers);
    skeleton.body()->addWidget(bar);
    skeleton.body()->addWidget(TVDelivery, 1);
    skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(ADeliverySet, &QAction::triggered, this, &TFPaymentDelivery::ADeliverySetExecute);
    connect(ADeliveryUnset, &QAction::triggered, this, &TFPaymentDelivery::ADeliveryUnsetExecute);
    connect(TVDelivery, &QTreeWidget::currentItemChanged, this, &TFPaymentDelivery::updateButtons);
    connect(TVDelivery, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only an incompatible item is restored; anything else, folders included, goes to the set
        // action, where mark changes a compatible item or only offers to change the branch.
        if (pictureOf(item) == Incompatible)
            ADeliveryUnsetExecute();
        else
            ADeliverySetExecute();
    });
    resize(780, 520);
}

void TFPaymentDelivery::run(const core::OpenShop &shop, qint64 paymentId)
{
    m_shop = shop;
    m_paymentId = paymentId;
    platform::Messages::runModal(this);
}

void TFPaymentDelivery::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show started by the program rebuilds the tree, so each run loads the payment id it
    // was given, and a show sent by the window system keeps the tree as it is.
    if (!event->spontaneous())
        buildTree();
}

void TFPaymentDelivery::setPicture(QTreeWidgetItem *item, int picture) const
{
    item->setData(0, kPictureRole, picture);
    const QStyle::StandardPixmap icon = picture == Folder       ? QStyle::SP_DirIcon
                                        : picture == Compatible ? QStyle::SP_FileIcon
                                                                : QStyle::SP_DialogNoButton;
    item->setIcon(0, style()->standardIcon(icon));
}

void TFPaymentDelivery::buildTree()
{
    // With signals blocked, clearing and filling never call updateButtons on a half-built tree, so
    // it is called once at the end.
    const QSignalBlocker block(TVDelivery);
    TVDelivery->clear();
    QList<orders::ExclusionNode> nodes;
    // If the read does not finish, nodes stays empty and the loops below build an empty tree.
    platform::guarded(this, [&] { nodes = orders::exclusionTree(m_shop.database, m_paymentId); });
    QList<int> levels;
    for (const orders::ExclusionNode &node : std::as_const(nodes))
        levels.append(node.level);
    // Each entry is the index of the row's parent among the earlier rows, or negative for a top
    // row; items.at(parent) needs every parent built before its children.
    const QList<int> parents = core::treeParents(levels);
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const orders::ExclusionNode &node = nodes.at(i);
        const int parent = parents.at(i);
        auto *item = parent < 0 ? new QTreeWidgetItem(TVDelivery) : new QTreeWidgetItem(items.at(parent));
        item->setText(0, node.name);
        item->setData(0, kIdRole, node.id);
        // A folder shows as a folder even when the row is also marked excluded.
        setPicture(item, node.folder ? Folder : node.excluded ? Incompatible : Compatible);
        items.append(item);
        // An excluded variant is in sight: its branch is open.
        if (node.excluded && !node.folder)
            for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                up->setExpanded(true);
    }
    // With no rows there is no current item, and both actions stay disabled.
    if (!items.isEmpty())
        TVDelivery->setCurrentItem(items.first());
    updateButtons();
}

void TFPaymentDelivery::updateButtons()
{
    const QTreeWidgetItem *item = TVDelivery->currentItem();
    // A node with children enables both actions whatever its own picture, because mark can still
    // apply to its branch.
    const bool children = item && item->childCount() > 0;
    ADeliverySet->setEnabled(item && (pictureOf(item) == Compatible || children));
    ADeliveryUnset->setEnabled(item && (pictureOf(item) == Incompatible || children));
}

void TFPaymentDelivery::ADeliverySetExecute()
{
    mark(true);
}

void TFPaymentDelivery::ADeliveryUnsetExecute()
{
    mark(false);
}

void TFPaymentDelivery::mark(bool incompatible)
{
    QTreeWidgetItem *item = TVDelivery->currentItem();
    // Rows with no positive id are never written.
    if (!item || idOf(item) <= 0)
        return;
    const int from = incompatible ? Compatible : Incompatible;
    const int to = incompatible ? Incompatible : Compatible;
    // Only an item in the opposite state is stored; a folder, or an item already in the target
    // state, goes straight to the branch question.
    if (pictureOf(item) == from) {
        QList<qint64> changed;
        if (!platform::guarded(this, [&] {
                changed = orders::setExclusions(m_shop.database, m_paymentId, {idOf(item)}, incompatible);
            }))
            return;
        // The pair was there already (or gone already): the action ends here.
        if (changed.isEmpty()) {
            updateButtons();
            return;
        }
        // The picture changes only after the store reports the row as changed.
        setPicture(item, to);
    }
    // The question is asked for any node with children, folders included, even when the node
    // itself did not change.
    if (item->childCount() > 0 && platform::Messages::askYesNo(this, u"Применить также для подразделов?"_s)) {
        QList<QTreeWidgetItem *> below;
        // The iterator walks the rest of the whole tree in preorder. The first node without item
        // among its ancestors ends the walk: for item A with children A1 and A2 and a next sibling
        // B, it visits A1 and its children, then A2, then stops at B.
        for (QTreeWidgetItemIterator it(item->child(0)); *it; ++it) {
            QTreeWidgetItem *node = *it;
            bool inside = false;
            for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
                inside = inside || up == item;
            if (!inside)
                break;
            // Folders and nodes already in the target state are left out.
            if (pictureOf(node) == from)
                below.append(node);
        }
        QList<qint64> ids;
        for (const QTreeWidgetItem *node : std::as_const(below))
            ids.append(idOf(node));
        const platform::BusyCursor busy;
        // All the ids go in one write, and the pictures change only if that write succeeds.
        if (platform::guarded(
                this, [&] { orders::setExclusions(m_shop.database, m_paymentId, ids, incompatible); }))
            for (QTreeWidgetItem *node : std::as_const(below))
                setPicture(node, to);
    }
    // The current item's picture may have changed, so the actions are enabled anew.
    updateButtons();
}

} // namespace orders
