#pragma once

// The advert group manager "Менеджер рекламных групп": the shared tree-list
// editor over `advert` with a group's description and its goods
// (catalog/adverts/AdvertGroups.h); goods are added with the goods picker and
// copied to another group by a Ctrl-drag onto the tree.

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/TreeListEditor.h"

class QAction;
class QPlainTextEdit;
class QToolButton;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class TFAdvert : public core::TreeListEditor
{
    Q_OBJECT
public:
    TFAdvert(const core::OpenShop &shop, QWidget *parent = nullptr);

    // Before showing: the group to preselect (0: the first node); while open
    // and after closing: the selected node (0 when none).
    qint64 &CurrentAdvertId;

public Q_SLOTS:
    void QueryValuesExecute();
    void ValueButtonsExecute();
    void AddValueExecute();
    void DelValueExecute();
    void UpValueExecute();
    void DownValueExecute();
    // Adds goods dragged from another group's list to the group `targetId`.
    void PasteValues(qint64 targetId, const QList<qint64> &goodsIds);

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *MDescr = nullptr;
    QToolButton *BBHTML = nullptr;
    core::DataGrid *DBValues = nullptr;
    QAction *AddValue = nullptr;
    QAction *DelValue = nullptr;
    QAction *UpValue = nullptr;
    QAction *DownValue = nullptr;
    QAction *AFormDesign = nullptr;

    void buildPanel();
    bool isFolder(qint64 id);
    void move(bool up);

    core::OpenShop m_shop;
    core::db::SqlGridModel *m_values = nullptr;
    bool m_isItem = false;
};
