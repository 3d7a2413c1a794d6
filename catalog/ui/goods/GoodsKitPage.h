#pragma once

// The goods card's page "Комплектация": the goods' kind, a kit's components
// with their quantities and order, the kit's total, and the link to a
// configuration. Components are written at once; the kind and the link are
// columns of the goods' `store` row, saved by the card's OK.

#include "catalog/ui/goods/GoodsCardPage.h"

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class GoodsKitPage : public GoodsCardPage
{
    Q_OBJECT
public:
    GoodsKitPage(const GoodsCardContext &card, QWidget *parent);

    void load(const GoodsForm &form) override;
    void save(GoodsForm &form) const override;
    void activate() override { CompRefreshExecute(); }

Q_SIGNALS:
    // "Установить сумму в поле "Цена"": the total, as shown, for the main page's price.
    void priceChosen(const QString &total);

public Q_SLOTS:
    void RGKindClick(int kind);
    void CompRefreshExecute();
    void CompButtonExecute();
    void CompAddExecute();
    void CompDelExecute();
    void CompUpExecute();
    void CompDownExecute();
    void CompIncExecute();
    void CompDecExecute();
    void CompConfSelectExecute();
    void CompConfClearExecute();
    void CompConfManagerExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildComponentPanel();
    void stepQuantity(int delta);

    qint64 ConfId = 0;                     // the linked configuration, saved by OK
    QButtonGroup *RGKindButtons = nullptr; // ids 0..2, the stored kind
    QWidget *PComp = nullptr;              // the component panel (kind 2 only)
    core::db::SqlGridModel *m_comp = nullptr;
    core::DataGrid *DBComp = nullptr;
    QAction *CompAdd = nullptr;
    QAction *CompDel = nullptr;
    QAction *CompUp = nullptr;
    QAction *CompDown = nullptr;
    QAction *CompInc = nullptr;
    QAction *CompDec = nullptr;
    QLabel *LCompSum = nullptr; // the total, two decimals
    QPushButton *CompSetPrice = nullptr;
    QLineEdit *EConfName = nullptr;
    QPushButton *CompConfSelect = nullptr;
    QPushButton *CompConfClear = nullptr;
    QPushButton *CompConfManager = nullptr;
};

} // namespace catalog
