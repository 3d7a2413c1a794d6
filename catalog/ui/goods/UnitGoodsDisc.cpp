// The main page's group of discounts: every discount of the shop, switched on
// or off for this goods at once (the card's Cancel does not undo a switch).
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/discounts/Discounts.h"
#include "platform/ui/Guarded.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Defined beside the characteristics page, so this discount tree is built and given icons by the
// same code as that page's tree.
QTreeWidget *makeAssignmentTree(QWidget *parent, const QString &name);
void setAssignmentImage(QTreeWidgetItem *item, int image);

namespace {

// These role numbers must equal the ones the shared tree code writes: id at UserRole+1, image at
// UserRole+2. This copy lives in an anonymous namespace, so changing one side alone makes the
// reads here return 0.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2; // 0 folder, 2 item, 3 item switched on

// The stored levels become parent links: a node hangs under the nearest node
// above it with a smaller level.
QList<catalog::AssignmentNode> discountNodes(const QList<catalog::GoodsDiscountRow> &rows)
{
    // Rows must come parent first, since a parent's index is always smaller than its child's and
    // the tree filler needs the parent item already made. Example with levels 0, 1, 1, 0 for A, B,
    // C, D: B and C get parent 0 (A). D pops both stack entries, since 0 >= 0, and becomes a root.
    QList<catalog::AssignmentNode> nodes;
    nodes.reserve(rows.size());
    QList<std::pair<int, int>> open; // (level, node index) of the ancestors of the next row
    for (const catalog::GoodsDiscountRow &row : rows) {
        while (!open.isEmpty() && open.last().first >= row.level)
            open.removeLast();
        catalog::AssignmentNode node;
        node.id = row.id;
        node.name = row.text;
        node.folder = row.folder;
        // A folder is never marked assigned, so it always gets the folder image 0 rather than 3.
        node.assigned = !row.folder && row.assigned;
        node.parent = open.isEmpty() ? -1 : open.last().second;
        // The index is taken before the append, so it is exactly this node's position in nodes.
        open.append({row.level, int(nodes.size())});
        nodes.append(node);
    }
    return nodes;
}

} // namespace

// TVDisc and the three buttons exist only after this runs; every other method here dereferences
// them without a check.
void TFGoods::buildDiscountGroup()
{
    auto *layout = new QVBoxLayout(GBDiscounts);
    TVDisc = makeAssignmentTree(GBDiscounts, u"TVDisc"_s);
    layout->addWidget(TVDisc, 1);
    auto *buttons = new QHBoxLayout;
    DiscSetStore = new QPushButton(u"Назначить"_s, GBDiscounts);
    DiscSetStore->setObjectName(u"DiscSetStore"_s);
    DiscResetStore = new QPushButton(u"Сбросить"_s, GBDiscounts);
    DiscResetStore->setObjectName(u"DiscResetStore"_s);
    DiscManager = new QPushButton(u"Менеджер"_s, GBDiscounts);
    DiscManager->setObjectName(u"DiscManager"_s);
    DiscManager->setToolTip(u"Менеджер скидок"_s);
    buttons->addWidget(DiscSetStore);
    buttons->addWidget(DiscResetStore);
    buttons->addStretch(1);
    buttons->addWidget(DiscManager);
    layout->addLayout(buttons);
    connect(TVDisc, &QTreeWidget::currentItemChanged, this, &TFGoods::TVDiscChange);
    connect(TVDisc, &QTreeWidget::itemDoubleClicked, this, &TFGoods::TVDiscDblClick);
    connect(DiscSetStore, &QPushButton::clicked, this, &TFGoods::DiscSetStoreExecute);
    connect(DiscResetStore, &QPushButton::clicked, this, &TFGoods::DiscResetStoreExecute);
    connect(DiscManager, &QPushButton::clicked, this, &TFGoods::DiscManagerExecute);
}

void TFGoods::DiscActivateExecute()
{
    {
        // While the flag is set, TVDiscChange does nothing. The scope guard clears it even when
        // the query or the fill throws, and the inner block ends before DiscButtonExecute, so that
        // call sees it cleared.
        m_discFilling = true;
        const auto done = qScopeGuard([this] { m_discFilling = false; });
        fillAssignmentTree(TVDisc, discountNodes(catalog::goodsDiscountRows(m_shop.database, SelectedGoodsId)),
                           catalog::lastDiscountManagerId());
    }
    // Called by hand because the fill blocks the tree's signals, so no currentItemChanged reports
    // the new current item.
    DiscButtonExecute();
}

void TFGoods::TVDiscChange()
{
    if (!m_discFilling)
        DiscButtonExecute();
}

// Both buttons start disabled, and only the current item's image enables one. Example: an item
// with image 3 and id 17 gives CurrentDiscountId 17 with only DiscResetStore enabled; a folder
// gives 0 and enables neither.
void TFGoods::DiscButtonExecute()
{
    DiscSetStore->setEnabled(false);
    DiscResetStore->setEnabled(false);
    const QTreeWidgetItem *item = TVDisc->currentItem();
    if (!item) {
        CurrentDiscountId = 0;
        return;
    }
    const int image = item->data(0, kImageRole).toInt();
    CurrentDiscountId = image == 0 ? 0 : item->data(0, kIdRole).toLongLong();
    DiscSetStore->setEnabled(image == 2);
    DiscResetStore->setEnabled(image == 3);
}

void TFGoods::DiscSetStoreExecute()
{
    QTreeWidgetItem *item = TVDisc->currentItem();
    // The image is checked again because a double-click calls this directly, not only the enabled
    // button.
    if (!item || CurrentDiscountId == 0 || item->data(0, kImageRole).toInt() != 2)
        return;
    platform::guarded(this, [&] {
        // The icon changes only when setGoodsDiscount reports success. On false the item keeps its
        // old image, and the button state below follows whatever image the item now has.
        if (catalog::setGoodsDiscount(m_shop.database, SelectedGoodsId, CurrentDiscountId, true))
            setAssignmentImage(item, 3);
    });
    DiscButtonExecute();
}

void TFGoods::DiscResetStoreExecute()
{
    QTreeWidgetItem *item = TVDisc->currentItem();
    if (!item || CurrentDiscountId == 0 || item->data(0, kImageRole).toInt() != 3)
        return;
    platform::guarded(this, [&] {
        if (catalog::setGoodsDiscount(m_shop.database, SelectedGoodsId, CurrentDiscountId, false))
            setAssignmentImage(item, 2);
    });
    DiscButtonExecute();
}

void TFGoods::TVDiscDblClick()
{
    // -1 stands for no current item, so it and a folder (0) both fall to the default and do
    // nothing.
    switch (TVDisc->currentItem() ? TVDisc->currentItem()->data(0, kImageRole).toInt() : -1) {
    case 2:
        DiscSetStoreExecute();
        break;
    case 3:
        DiscResetStoreExecute();
        break;
    default:
        break;
    }
}

void TFGoods::DiscManagerExecute()
{
    platform::guarded(this, [&] {
        const QTreeWidgetItem *item = TVDisc->currentItem();
        // The manager opens on the current item's id, or on 0 without one. Afterwards the tree is
        // rebuilt from the database, and the id from lastDiscountManagerId picks its current item.
        catalog::runDiscountManager(this, m_shop, item ? item->data(0, kIdRole).toLongLong() : 0);
        DiscActivateExecute();
    });
}
