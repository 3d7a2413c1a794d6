#pragma once

// The goods card's group "Скидки распространяемые на товар" on its main page:
// every discount of the shop, switched on or off for the goods at once (the
// card's Cancel does not undo a switch), and the discount manager.

#include <QGroupBox>

class QPushButton;

namespace catalog {

struct GoodsCardContext;
class GoodsAssignmentTree;

class GoodsDiscountGroup : public QGroupBox
{
    Q_OBJECT
public:
    GoodsDiscountGroup(const GoodsCardContext &card, QWidget *parent);

    // The discount under the cursor; 0 for a folder or no node.
    qint64 currentDiscountId() const { return CurrentDiscountId; }

public Q_SLOTS:
    // Refills the tree for the card's goods, on the node the manager closed on last.
    void DiscActivateExecute();
    void DiscButtonExecute();
    void DiscSetStoreExecute();
    void DiscResetStoreExecute();
    void DiscManagerExecute();
    void TVDiscDblClick();

private:
    const GoodsCardContext &m_card;
    qint64 CurrentDiscountId = 0;
    GoodsAssignmentTree *TVDisc = nullptr;
    QPushButton *DiscSetStore = nullptr;
    QPushButton *DiscResetStore = nullptr;
    QPushButton *DiscManager = nullptr;
};

} // namespace catalog
