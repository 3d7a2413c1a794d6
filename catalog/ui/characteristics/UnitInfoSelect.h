#pragma once

// Two small windows over the characteristics tree that do not edit it: the
// picker "Выбор характеристики" (site filters, tab-separated import and
// export) and the bulk assignment "Выбор характеристики и ее значения", which
// gives one value to many goods at once or takes the characteristic away
// (catalog/characteristics/BulkAssignment.h). Reached through
// catalog/ui/CatalogWindows.h.

#include "catalog/characteristics/BulkAssignment.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QSqlDatabase>

class QButtonGroup;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTreeWidget;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

// Fills the tree with the characteristics (folders picture 0, characteristics
// picture 2); each item carries its id and whether it is a folder.
void fillInfoTree(QTreeWidget *tree, const QSqlDatabase &db);

class TFInfoSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFInfoSelect(QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);

    qint64 SelectedId = 0; // out: the chosen characteristic, 0 for none
    QString SelectedName;  // out: its caption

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

    core::OpenShop m_shop;
};

class TFSetInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFSetInfo(QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);

    // In, from the main window: more than one goods row selected, the selected
    // goods in grid order and the selected section.
    bool MultiSelect = false;
    QList<qint64> SelectedGoodsIds;
    qint64 SectionId = 0;

    qint64 ChosenInfoId = 0;
    qint64 ChosenValueId = 0;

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
    QButtonGroup *RGScope = nullptr;
    QPushButton *BAssign = nullptr;
    QPushButton *BReset = nullptr;
    QPushButton *BClose = nullptr;
    QProgressBar *PBProgress = nullptr;

    bool scopeChosen(catalog::BulkGoods &goods);
    void chooseCurrentValue();
    // Runs one bulk change over the chosen goods with the progress bar shown.
    bool runBulk(const std::function<void(const platform::Progress &progress)> &change);

    core::OpenShop m_shop;
    core::db::SqlGridModel *m_values = nullptr;
    QSplitter *m_splitter = nullptr;
};
