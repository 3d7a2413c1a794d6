#pragma once

// "Поиск заказов": the order search window (TFOrderSearch) over
// orders/search/OrderSearch.h. Not modal and above the other windows, it
// narrows the order file's list of placed orders to the orders matching the
// criteria of its four pages (orders/ui/search/UnitOrderSearchPages.h).

#include "core/shopdb/OpenShop.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/search/OrderSearch.h"
#include "orders/sync/OrdersRequests.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTabWidget;

namespace orders::ui {
class OrderSearchOrderPage;
class OrderSearchGoodsPage;
class OrderSearchClientPage;
class OrderSearchExtraPage;
} // namespace orders::ui

namespace orders {

class TFOrderSearch : public QWidget
{
    Q_OBJECT
public:
    // `byManager`: the program offers the order's manager as a criterion.
    TFOrderSearch(QWidget *parent, bool byManager);

    // Before each showing: the shop whose lookups it offers, and the file
    // that keeps its place.
    void setShop(const core::OpenShop &shop, const orders::sync::OrdersPolicy &policy);

    // Where the window goes when first shown: the stored place when it lies on
    // a screen, otherwise its right edge at the owner's right edge and its top
    // just below the owner's tool bars, which the window (kept above the
    // others) would otherwise cover.
    void placeBeside(const QWidget *owner);

    orders::search::OrderSearchCriteria criteria() const;

    void BSearchClick();
    void BResetClick();
    void BReportsClick();

signals:
    // "Поиск": the condition the order list is to show.
    void searchRequested(const orders::archive::PlacedFilter &filter);
    // "Отчеты": the combined report of the orders found (the window is hidden meanwhile).
    void reportsRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString title() const;

    core::OpenShop m_shop;
    QString m_positionFile;
    bool m_firstShow = true;
    bool m_byManager = false;              // the order desk's tables hold no managers: never read them there
    QPointer<const QWidget> m_besideOwner; // placed at the owner's right edge, to be checked once shown
    QTabWidget *PCSearch;
    orders::ui::OrderSearchOrderPage *m_orderPage;
    orders::ui::OrderSearchGoodsPage *m_goodsPage;
    orders::ui::OrderSearchClientPage *m_clientPage;
    orders::ui::OrderSearchExtraPage *m_extraPage;
    QPushButton *BSearch;
    QPushButton *BReset;
    QPushButton *BReports;
};

} // namespace orders
