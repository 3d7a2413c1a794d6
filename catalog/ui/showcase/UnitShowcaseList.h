#pragma once

// The showcase list windows "Новинки" (TFNewGoods), "Хиты продаж"
// (TFHitsGoods) and "Подарки" (TFGiftGoods): one window parameterised by its
// list (catalog/showcase/ShowcaseLists.h), and the best-sellers' request
// dialog "Параметры запроса" (TFHitGoodsGet, catalog/showcase/HitGoods.h).

#include "catalog/showcase/HitGoods.h"
#include "catalog/showcase/ShowcaseLists.h"
#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QSqlDatabase>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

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

class TFHitGoodsGet : public QDialog
{
    Q_OBJECT
public:
    explicit TFHitGoodsGet(QWidget *parent = nullptr);

    catalog::HitGoodsSettings settings() const;
    void setSettings(const catalog::HitGoodsSettings &settings);

private:
    QButtonGroup *RGType = nullptr;
    QCheckBox *CBFromDate = nullptr;
    QDateEdit *DTFromDate = nullptr;
    QComboBox *CBHow = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BClose = nullptr;
};

class TFShowcaseList : public QDialog
{
    Q_OBJECT
public:
    // `kept` and `host`: the program's kept windows (the goods picker) and its
    // list-window host. Best-sellers use the program's storefront services
    // (its request channel and server menu); without them nothing is sent.
    TFShowcaseList(platform::KeptWindows &kept, const core::ListWindowHost &host, catalog::ShowcaseList list,
                   QWidget *parent = nullptr, const core::StorefrontServices &storefront = {});

    // The shop shown; its base currency's name titles the gifts' sums.
    void setShop(const core::OpenShop &shop);

    catalog::ShowcaseList list() const { return m_list; }

public Q_SLOTS:
    void ARefreshExecute();
    void AButtonExecute();
    void AGoodsAddExecute();
    void AGoodsDelExecute();
    void AGoodsUpExecute();
    void AGoodsDownExecute();
    void AGoodsSaveExecute();
    void AGetHitsExecute();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolBar *TBTools = nullptr;
    core::DataGrid *DBGoods = nullptr;
    QPushButton *BClose = nullptr;
    QAction *AGoodsAdd = nullptr;
    QAction *AGoodsDel = nullptr;
    QAction *AGoodsUp = nullptr;          // new goods and best-sellers
    QAction *AGoodsDown = nullptr;        // new goods and best-sellers
    QAction *AGetHits = nullptr;          // best-sellers
    QToolButton *TBServer = nullptr;      // best-sellers
    QLineEdit *EStartSum = nullptr;       // gifts
    QLineEdit *EEndSum = nullptr;         // gifts
    QLabel *LBaseCurr = nullptr;          // gifts
    QAction *AGoodsSave = nullptr;        // gifts
    TFHitGoodsGet *HitGoodsGet = nullptr; // made on the first request

    void buildGiftPanel(QToolBar *bar);
    void setColumns();
    void setListActions(bool enabled);
    void move(bool up);

    catalog::ShowcaseList m_list;
    QSqlDatabase m_db;
    QString m_folder;
    QString m_hitSettingsShop; // the shop whose settings the request dialog shows
    QString m_baseCurrency;
    core::StorefrontServices m_storefront;
    platform::KeptWindows &m_kept;
    core::db::SqlGridModel *m_model = nullptr;
    bool m_listLocked = false; // the actions stay off while a request runs
};

class TFNewGoods : public TFShowcaseList
{
    Q_OBJECT
public:
    TFNewGoods(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr,
               const core::StorefrontServices &storefront = {})
        : TFShowcaseList(kept, host, catalog::ShowcaseList::NewGoods, parent, storefront)
    {
    }
};

class TFHitsGoods : public TFShowcaseList
{
    Q_OBJECT
public:
    TFHitsGoods(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr,
                const core::StorefrontServices &storefront = {})
        : TFShowcaseList(kept, host, catalog::ShowcaseList::HitsGoods, parent, storefront)
    {
    }
};

class TFGiftGoods : public TFShowcaseList
{
    Q_OBJECT
public:
    TFGiftGoods(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr,
                const core::StorefrontServices &storefront = {})
        : TFShowcaseList(kept, host, catalog::ShowcaseList::GiftGoods, parent, storefront)
    {
    }
};

} // namespace catalog
