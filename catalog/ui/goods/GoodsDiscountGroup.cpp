/*
 * The discount group box fills its tree in DiscActivateExecute. It reads the goods' discount rows,
 * turns their levels into parent links, and selects the node the manager closed on last.
 * DiscButtonExecute derives CurrentDiscountId and the two buttons from the current node's picture.
 * Set and reset write one discount switch to the database and change the node's picture only when
 * setGoodsDiscount returns true, then re-derive the buttons. After the manager closes, the whole
 * tree is read again.
 */
#include "catalog/ui/goods/GoodsDiscountGroup.h"

#include "catalog/discounts/Discounts.h"
#include "catalog/ui/DiscountWindows.h"
#include "catalog/ui/goods/GoodsAssignmentTree.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "platform/ui/Guarded.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The stored levels become parent links: a node hangs under the nearest node
// above it with a smaller level.
QList<AssignmentNode> discountNodes(const QList<GoodsDiscountRow> &rows)
{
    QList<AssignmentNode> nodes;
    nodes.reserve(rows.size());
    // For levels 0, 1, 2, 1: row 0 is top-level, row 1 hangs under 0, row 2 under 1. Row 3 pops
    // the entries of levels 2 and 1 and hangs under row 0.
    QList<std::pair<int, int>> open; // (level, node index) of the ancestors of the next row
    for (const GoodsDiscountRow &row : rows) {
        // The >= test pops an entry at the same level, so a sibling never becomes the child of the
        // row before it.
        while (!open.isEmpty() && open.last().first >= row.level)
            open.removeLast();
        AssignmentNode node;
        node.id = row.id;
        node.name = row.text;
        node.folder = row.folder;
        // A folder is never counted as assigned, so it can never get the Held picture.
        node.assigned = !row.folder && row.assigned;
        node.parent = open.isEmpty() ? -1 : open.last().second;
        open.append({row.level, int(nodes.size())});
        nodes.append(node);
    }
    return nodes;
}

} // namespace

GoodsDiscountGroup::GoodsDiscountGroup(const GoodsCardContext &card, QWidget *parent)
    : QGroupBox(u"Скидки распространяемые на товар"_s, parent), m_card(card)
{
    setObjectName(u"GBDiscounts"_s);
    auto *layout = new QVBoxLayout(this);
    TVDisc = new GoodsAssignmentTree(u"TVDisc"_s, this);
    layout->addWidget(TVDisc, 1);
    auto *buttons = new QHBoxLayout;
    DiscSetStore = new QPushButton(u"Назначить"_s, this);
    DiscSetStore->setObjectName(u"DiscSetStore"_s);
    DiscResetStore = new QPushButton(u"Сбросить"_s, this);
    DiscResetStore->setObjectName(u"DiscResetStore"_s);
    DiscManager = new QPushButton(u"Менеджер"_s, this);
    DiscManager->setObjectName(u"DiscManager"_s);
    DiscManager->setToolTip(u"Менеджер скидок"_s);
    buttons->addWidget(DiscSetStore);
    buttons->addWidget(DiscResetStore);
    buttons->addStretch(1);
    buttons->addWidget(DiscManager);
    layout->addLayout(buttons);
    // The tree is filled without signals, so a change here is the user's.
    connect(TVDisc, &QTreeWidget::currentItemChanged, this, &GoodsDiscountGroup::DiscButtonExecute);
    connect(TVDisc, &QTreeWidget::itemDoubleClicked, this, &GoodsDiscountGroup::TVDiscDblClick);
    connect(DiscSetStore, &QPushButton::clicked, this, &GoodsDiscountGroup::DiscSetStoreExecute);
    connect(DiscResetStore, &QPushButton::clicked, this, &GoodsDiscountGroup::DiscResetStoreExecute);
    connect(DiscManager, &QPushButton::clicked, this, &GoodsDiscountGroup::DiscManagerExecute);
}

void GoodsDiscountGroup::DiscActivateExecute()
{
    TVDisc->fill(discountNodes(goodsDiscountRows(m_card.shop.database, m_card.goodsId)),
                 lastDiscountManagerId(m_card.kept));
    DiscButtonExecute();
}

void GoodsDiscountGroup::DiscButtonExecute()
{
    // Both buttons are disabled first, so the early return for no node leaves them off.
    DiscSetStore->setEnabled(false);
    DiscResetStore->setEnabled(false);
    const QTreeWidgetItem *item = TVDisc->currentItem();
    if (!item) {
        CurrentDiscountId = 0;
        return;
    }
    const int image = GoodsAssignmentTree::imageOf(item);
    // A folder gives 0, which the set and reset handlers reject.
    CurrentDiscountId = image == GoodsAssignmentTree::Folder ? 0 : GoodsAssignmentTree::idOf(item);
    DiscSetStore->setEnabled(image == GoodsAssignmentTree::Item);
    DiscResetStore->setEnabled(image == GoodsAssignmentTree::Held);
}

void GoodsDiscountGroup::DiscSetStoreExecute()
{
    QTreeWidgetItem *item = TVDisc->currentItem();
    // These checks repeat the button conditions because the handler is also reached by
    // double-click and by direct slot calls.
    if (!item || CurrentDiscountId == 0 || GoodsAssignmentTree::imageOf(item) != GoodsAssignmentTree::Item)
        return;
    platform::guarded(window(), [&] {
        // The picture changes only when the write reports success; on false, or if it throws, the
        // node keeps its picture.
        if (setGoodsDiscount(m_card.shop.database, m_card.goodsId, CurrentDiscountId, true))
            GoodsAssignmentTree::setImage(item, GoodsAssignmentTree::Held);
    });
    DiscButtonExecute();
}

void GoodsDiscountGroup::DiscResetStoreExecute()
{
    QTreeWidgetItem *item = TVDisc->currentItem();
    if (!item || CurrentDiscountId == 0 || GoodsAssignmentTree::imageOf(item) != GoodsAssignmentTree::Held)
        return;
    platform::guarded(window(), [&] {
        if (setGoodsDiscount(m_card.shop.database, m_card.goodsId, CurrentDiscountId, false))
            GoodsAssignmentTree::setImage(item, GoodsAssignmentTree::Item);
    });
    DiscButtonExecute();
}

void GoodsDiscountGroup::TVDiscDblClick()
{
    // Double-clicking a folder, or where there is no node, does nothing.
    switch (TVDisc->currentImage()) {
    case GoodsAssignmentTree::Item:
        DiscSetStoreExecute();
        break;
    case GoodsAssignmentTree::Held:
        DiscResetStoreExecute();
        break;
    default:
        break;
    }
}

void GoodsDiscountGroup::DiscManagerExecute()
{
    platform::guarded(window(), [&] {
        // The current node's id is passed even for a folder, unlike currentDiscountId. The refill
        // after it is skipped if the manager throws.
        runDiscountManager(m_card.kept, m_card.host, m_card.shop,
                           GoodsAssignmentTree::idOf(TVDisc->currentItem()));
        DiscActivateExecute();
    });
}

} // namespace catalog
