#pragma once

// The goods card's page "Семейство": the other goods of the goods' family,
// added and removed at once. The family number is a column of the goods'
// `store` row, saved by the card's OK.

#include "catalog/ui/goods/GoodsCardPage.h"

class QPushButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class GoodsFamilyPage : public GoodsCardPage
{
    Q_OBJECT
public:
    GoodsFamilyPage(const GoodsCardContext &card, QWidget *parent);

    void load(const GoodsForm &form) override;
    void save(GoodsForm &form) const override;
    void activate() override { FamilyRefreshExecute(); }

public Q_SLOTS:
    void FamilyRefreshExecute();
    void FamilyAddExecute();
    void FamilyDelExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 FamilyId = 0;
    core::db::SqlGridModel *m_family = nullptr;
    core::DataGrid *DBFamily = nullptr;
    QPushButton *FamilyAdd = nullptr;
    QPushButton *FamilyDel = nullptr;
};

} // namespace catalog
