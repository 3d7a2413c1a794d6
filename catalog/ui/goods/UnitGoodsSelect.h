#pragma once

// The goods picker "Выбор товаров": the section tree on the left, the goods of
// the selected section on the right (the shared grid over catalog/goods's
// goods query), the code/name search below (catalog::GoodsSearch). Callers
// reach it through catalog/ui/CatalogWindows.h.

#include "catalog/goods/GoodsSearch.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QSqlDatabase>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class TFGoodsSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFGoodsSelect(QWidget *parent = nullptr);

    // The shop whose goods are shown and whose "FormDesign.ini" keeps the layout.
    void setShop(const core::OpenShop &shop);

    // The section the tree selects when the dialog opens; while it is open, the
    // selected section (0 when the tree is empty).
    int StartTopicId = 0;
    // The goods under the cursor (0 when none); its name is not cleared with it.
    qint64 FocusedGoodsId = 0;
    QString FocusedGoodsName;
    // After OK: the selected ids, each followed by "/", and their number.
    QString SelectedIds;
    int SelectedCount = 0;

    QWidget *PHow = nullptr; // "Добавить в количестве: ", hidden unless a caller shows it
    QSpinBox *SEHow = nullptr;
    QTreeWidget *TVTopic = nullptr;
    core::DataGrid *DBGoods = nullptr;
    QLineEdit *ESearch = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
    QMenu *PMGoods = nullptr;
    QAction *AFromDesign = nullptr;

public Q_SLOTS:
    void FormShow();
    void CreateSectionTreeExecute();
    void StateSectionExecute();
    void QueryGoodsExecute();
    void StateGoodsExecute();
    void TVTopicChange();
    void BOkClick();
    // Enter in the search edit.
    void ESearchKeyPress();
    void AFromDesignExecute();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *nodeOf(qint64 topicId) const;

    QSqlDatabase m_db;
    QString m_shopFolder;
    core::db::SqlGridModel *m_goods = nullptr;
    QSplitter *m_splitter = nullptr;
    catalog::GoodsSearch m_search;
    qint64 m_pendingGoodsId = 0;
};
