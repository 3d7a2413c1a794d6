#pragma once

// "Способ сортировки": the key a section's goods are sorted by (article, name,
// price in the base currency, quantity). The goods page runs it before
// catalog::sortSectionGoods; it is kept, so the last choice is offered again.

#include "catalog/goods/GoodsSort.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace catalog {

class TFSortType : public QDialog
{
    Q_OBJECT
public:
    explicit TFSortType(QWidget *parent = nullptr);

    // The chosen item of "Сортировать по " (0 "Артиклу" .. 3 "Количеству"), -1 for none.
    int typeIndex() const;
    void setTypeIndex(int index);
    // The sort key of the chosen item; none while nothing is chosen.
    std::optional<catalog::GoodsSortKey> sortKey() const;

public Q_SLOTS:
    // OK closes the dialog only once a key is chosen.
    void BOkClick();

private:
    QGroupBox *RGType = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BClose = nullptr;

    QButtonGroup *m_items = nullptr;
};

} // namespace catalog
