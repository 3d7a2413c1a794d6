#pragma once

// The goods card's page "Рекламные группы": the advert groups shown on the
// goods' storefront page, each with its placement. Every change is written at
// once. While the page is on screen the main window's "Менеджер рекламных
// групп" opens on its current group and relocates it afterwards.

#include "catalog/characteristics/TreePanels.h"
#include "catalog/ui/AdvertWindows.h"
#include "catalog/ui/goods/GoodsCardPage.h"

class QAction;

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace catalog {

class GoodsAdvertPage : public GoodsCardPage
{
    Q_OBJECT
public:
    GoodsAdvertPage(const GoodsCardContext &card, QWidget *parent);

    // Reads the shop's "PlacesAdvert.txt" afresh and forgets the list.
    void load(const GoodsForm &form) override;
    void activate() override { AdvRefreshExecute(); }

public Q_SLOTS:
    void AdvRefreshExecute();
    void AdvButtonExecute();
    void AdvAddExecute();
    void AdvEditExecute();
    void AdvDelExecute();
    void AdvUpExecute();
    void AdvDownExecute();
    // "Менеджер рекламных групп" over this page: the manager preselects the
    // current group; the list is reloaded with that group current again.
    void AdvManagerExecute();

    // This page as the advert manager sees it (shown only in a visible card,
    // on its own tab).
    AdvertListPage advertList();

private:
    void advRefreshAt(qint64 advertId);

    QList<CodedEntry> m_places;              // the placement captions
    core::db::SqlGridModel *m_adv = nullptr; // place keys shown as captions
    core::DataGrid *DBAdv = nullptr;
    QAction *AdvAdd = nullptr;
    QAction *AdvEdit = nullptr;
    QAction *AdvDel = nullptr;
    QAction *AdvUp = nullptr;
    QAction *AdvDown = nullptr;
    QAction *AdvManager = nullptr;
};

} // namespace catalog
