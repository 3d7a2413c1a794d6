#pragma once

// Two small windows over the characteristics tree that do not edit it: the
// picker "Выбор характеристики" (site filters, tab-separated import and
// export) and the bulk assignment "Выбор характеристики и ее значения", which
// gives one value to many goods at once or takes the characteristic away
// (catalog/characteristics/BulkAssignment.h). Reached through
// catalog/ui/ManagerWindows.h.

#include "catalog/characteristics/BulkAssignment.h"
#include "catalog/goods/GoodsGroup.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class QRadioButton;
class QSplitter;
class QTreeWidget;

namespace catalog {
class GoodsScopeRun;
struct InfoChoice;
} // namespace catalog

namespace platform {
class KeptWindows;
}

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

// Fills the tree with the characteristics (folders picture 0, characteristics
// picture 2); each item carries its id and whether it is a folder.
void fillInfoTree(QTreeWidget *tree, const QSqlDatabase &db);

class TFInfoSelect : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, where "Менеджер" finds the
    // characteristics manager; `host`: the list-window host of the program
    // that makes the picker, handed on to that manager.
    TFInfoSelect(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr);

    // Runs the picker modally over the shop's characteristics: whether it
    // closed with OK, the characteristic taken (0 for a folder or none) and
    // its caption (a folder keeps the caption taken before).
    catalog::InfoChoice choose(const core::OpenShop &shop);

public Q_SLOTS:
    void FormActivate();
    void BOkClick();
    void BManagerClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *TVInfo = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
    QPushButton *BManager = nullptr;

    void updateOk();

    platform::KeptWindows &m_kept;
    core::ListWindowHost m_host;
    core::OpenShop m_shop;
    qint64 m_selectedId = 0;
    QString m_selectedName;
};

class TFSetInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFSetInfo(QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);
    // The goods page's group when the dialog is run: "Выделенным" is preset
    // when more than one row is selected.
    void setGoods(const catalog::GoodsGroup &goods) { m_goods = goods; }

public Q_SLOTS:
    void ShowNode();
    void BAssignClick();
    void BResetClick();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *TVInfo = nullptr;
    core::DataGrid *DBValues = nullptr;
    QWidget *PValues = nullptr;
    catalog::GoodsScopeRun *m_scope = nullptr;
    QPushButton *BAssign = nullptr;
    QPushButton *BReset = nullptr;
    QPushButton *BClose = nullptr;

    void chooseCurrentValue();

    core::OpenShop m_shop;
    catalog::GoodsGroup m_goods;
    qint64 m_infoId = 0;  // the characteristic selected, 0 for a folder
    qint64 m_valueId = 0; // its value under the cursor, 0 for none
    core::db::SqlGridModel *m_values = nullptr;
    QSplitter *m_splitter = nullptr;
};

} // namespace catalog
