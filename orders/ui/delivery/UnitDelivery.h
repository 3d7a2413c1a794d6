#pragma once

// The delivery variants "Варианты доставки" (TFDelivery): the shared
// tree-list editor over `delivery` with a variant's cost terms, its rate and
// cost rows in two grids with their dialogs (orders/delivery/DeliveryVariants.h),
// the copy of rows onto another variant by a Ctrl-drag, and the branch file
// (orders/delivery/DeliveryBranchFile.h).

#include "core/shopdb/OpenShop.h"
#include "core/widgets/TreeListEditor.h"
#include "orders/delivery/DeliveryVariants.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace platform {
class KeptWindows;
}

namespace orders {

class TFDeliveryCost;
class TFDeliveryMultiplex;

class TFDelivery : public core::TreeListEditor
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the HTML editor of the description);
    // `host`: the list-window host of the program that makes the window.
    TFDelivery(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
               QWidget *parent = nullptr);

public Q_SLOTS:
    void AddValueExecute();
    void EditValueExecute();
    void DelValueExecute();
    void AAddDeliCostExecute();
    void AEditDeliCostExecute();
    void ADelDeliCostExecute();
    void SaveToXMLExecute();
    void LoadFromXMLExecute();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel(platform::KeptWindows &kept);
    void buildGrids(QWidget *area);
    void loadPanel(qint64 id);
    QVariantMap panelValues() const;
    void reloadGrids();
    void reloadGrid(orders::DeliveryTable rows, qint64 selectKey);
    void updateRowButtons();
    void rowsDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers);
    bool acceptsRowsOn(qint64 nodeId) const;
    void addOrEditRate(qint64 rowId);
    void addOrEditCost(qint64 rowId);
    void deleteRows(orders::DeliveryTable rows);
    core::DataGrid *gridOf(orders::DeliveryTable rows) const;

    core::OpenShop m_shop;
    bool m_isItem = false;
    // The rows of a drag begun in a grid: which grid, and the variant shown then.
    orders::DeliveryTable m_dragRows = orders::DeliveryTable::Rates;
    qint64 m_dragFrom = 0;

    TFDeliveryMultiplex *m_rateDialog = nullptr;
    TFDeliveryCost *m_costDialog = nullptr;
    QAction *LoadFromXML = nullptr;
    QAction *SaveToXML = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QWidget *PValues = nullptr;
    QLineEdit *EFreeFrom = nullptr;
    QLabel *LBaseCurr = nullptr;
    QLineEdit *ESuma = nullptr;
    QComboBox *CBSumaCurrID = nullptr;
    QLineEdit *EProc = nullptr;
    core::DataGrid *DBValues = nullptr;
    core::DataGrid *DBDeliveryCost = nullptr;
    core::db::SqlGridModel *m_rates = nullptr;
    core::db::SqlGridModel *m_costs = nullptr;
    QAction *AddValue = nullptr;
    QAction *EditValue = nullptr;
    QAction *DelValue = nullptr;
    QAction *AAddDeliCost = nullptr;
    QAction *AEditDeliCost = nullptr;
    QAction *ADelDeliCost = nullptr;
};

} // namespace orders
