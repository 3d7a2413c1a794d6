#pragma once

// The goods card's page "Характеристики": one value of each characteristic
// for the goods, a new value added on the spot, all values taken from another
// goods. Everything is written at once.

#include "catalog/ui/goods/GoodsCardPage.h"

class QPlainTextEdit;
class QPushButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class GoodsAssignmentTree;

class GoodsInfoPage : public GoodsCardPage
{
    Q_OBJECT
public:
    GoodsInfoPage(const GoodsCardContext &card, QWidget *parent);

    // Reads the tree, on the characteristic current last (kept from goods to goods).
    void activate() override;

public Q_SLOTS:
    void InfoButtonExecute();
    void InfoQueryValuesExecute();
    void InfoValueButtonExecute();
    void InfoSetStoreExecute();
    void InfoResetStoreExecute();
    void InfoSetNewValueExecute();
    void InfoResetAllExecute();
    void InfoGetFromGoodsExecute();
    void InfoManagerExecute();
    void MNameSearch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadInfoValues(qint64 currentValueId);
    void refreshInfoNode();

    qint64 CurrentInfoId = 0;
    qint64 CurrentInfoValueId = 0;
    bool m_infoEditorRefilled = false;
    GoodsAssignmentTree *TVInfo = nullptr;
    QWidget *PInfoValues = nullptr;
    core::db::SqlGridModel *m_infoValues = nullptr;
    core::DataGrid *DBInfoValues = nullptr;
    QPlainTextEdit *MName = nullptr;
    QPushButton *InfoSetStore = nullptr;
    QPushButton *InfoResetStore = nullptr;
    QPushButton *InfoSetNewValue = nullptr;
    QPushButton *InfoResetAll = nullptr;
    QPushButton *InfoGetFromGoods = nullptr;
    QPushButton *InfoManager = nullptr;
};

} // namespace catalog
