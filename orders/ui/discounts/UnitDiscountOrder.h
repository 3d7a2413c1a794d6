#pragma once

// The order-sum discounts "Общие скидки от суммы заказа" (TFDiscountOrder): a
// grid of thresholds with the fields of the row shown, and the shop's choice
// between the current order's sum and the cumulative sum
// (orders/discounts/OrderDiscounts.h).
//
// The fields follow the grid only when a cell is clicked; edits are kept
// until saved, and are never dropped without the user's answer.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace orders {

class TFDiscountOrder : public QDialog
{
    Q_OBJECT
public:
    // `host`: the list-window host of the program that makes the window.
    explicit TFDiscountOrder(const core::ListWindowHost &host, QWidget *parent = nullptr);

    void setShop(const core::OpenShop &shop) { m_shop = shop; }

public Q_SLOTS:
    void AAddExecute();
    // True when the fields were stored (or there was nothing to store).
    bool ASaveExecute();
    void ADelExecute();
    void CBDiscountTypeClick();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload(qint64 currentId);
    void showCurrentRow();
    void setModified(bool modified);
    // Asks about unsaved edits: true when the caller may go on (saved or dropped).
    bool settleEdits();
    void cellClicked();
    qint64 store(qint64 id);

    core::OpenShop m_shop;
    qint64 m_shownId = 0;
    bool m_modified = false;
    bool m_showing = false;
    core::db::SqlGridModel *m_model = nullptr;
    core::DataGrid *DBTable = nullptr;
    QLineEdit *EName = nullptr;
    QPlainTextEdit *MDescr = nullptr;
    QLabel *LFromSum = nullptr;
    QLineEdit *EFromSum = nullptr;
    QLabel *LBaseCurr = nullptr;
    QLineEdit *EProc = nullptr;
    QAction *AAdd = nullptr;
    QAction *ASave = nullptr;
    QAction *ADel = nullptr;
    QCheckBox *CBDiscountType = nullptr;
};

} // namespace orders
