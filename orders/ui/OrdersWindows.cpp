#include "orders/ui/OrdersWindows.h"

#include "core/widgets/GridLayout.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/CheckoutWindows.h"
#include "orders/ui/archive/ArchiveOrderActions.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/customers/CustomerWindows.h"
#include "orders/ui/editor/EditorWindows.h"
#include "orders/ui/managers/CustomerSetupWindows.h"
#include "orders/ui/reports/ReportWindows.h"
#include "orders/ui/search/SearchWindows.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace orders {
namespace {

// The order file's panel with the actions of the windows it opens: the draft
// actions and the order editor, the reports, the order search. They are
// attached here, above the archive's folder, because each of them includes
// the panel's header; the archive's own files include none of theirs.
void attachOrderWindows(ArchiveOrdersView &view)
{
    attachDraftActions(view);
    attachReportActions(view);
    attachOrderSearch(view);
}

// The order file ("Картотека заказов", F10) in Vendbase's main window: the
// program's kept window, made on first use.
void bindArchiveWindows(core::MainWindowBinder &binder)
{
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AArchiveOrders", [&binder, &kept] {
        const core::StorefrontServices storefront = binder.storefront();
        if (!storefront.isSet())
            throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
        TFArchiveOrders *window = kept.get<TFArchiveOrders>([&](QWidget *owner) {
            auto *made = new TFArchiveOrders(owner, kept, binder.listWindowHost(), storefront);
            attachOrderWindows(*made->view());
            return made;
        });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
}

} // namespace

void bindMainWindow(core::MainWindowBinder &binder)
{
    // The order file: the archive window.
    bindArchiveWindows(binder);
    // The checkout rules: delivery, payment, services, order-sum discounts.
    bindCheckoutWindows(binder);
    // The customer catalogue.
    bindCustomerWindows(binder);
    // Registration fields, discount rules and managers.
    bindCustomerSetupWindows(binder);
}

} // namespace orders

// --- the orders file as another program's main panel --------------------------------

namespace orders {
namespace {

class HostedOrdersPanel : public OrdersPanel
{
public:
    HostedOrdersPanel(platform::KeptWindows &kept, QWidget *parent,
                      const core::StorefrontServices &storefront, core::GoodsPicker goodsPicker)
        // A program of its own has no list windows of Vendbase's main window to lend tables to.
        : m_view(new ArchiveOrdersView(parent, kept, core::ListWindowHost{}, storefront))
    {
        m_view->setGoodsPicker(std::move(goodsPicker));
        attachOrderWindows(*m_view);
    }

    QWidget *widget() const override { return m_view; }
    void setShop(const core::OpenShop &shop, sync::OrdersPolicy policy) override
    {
        m_view->setShop(shop, std::move(policy));
    }
    void loadLayout() override
    {
        m_view->grid().loadLayout(core::WindowLayout(m_view->shop().folder, u"TFArchiveOrders"_s));
    }
    void saveLayout() const override { m_view->saveLayout(); }
    void start() override { m_view->AInitExecute(); }
    void closeLists() override { m_view->grid().closeLists(); }
    void insertToolAction(QAction *action, const QString &after) override
    {
        QToolBar *bar = m_view->toolBar();
        const QList<QAction *> items = bar->actions();
        const qsizetype at = items.indexOf(m_view->action(after));
        if (at < 0 || at + 1 >= items.size())
            bar->addAction(action);
        else
            bar->insertAction(items[at + 1], action);
    }
    void insertRefreshMenuAction(QAction *action, const QString &before) override
    {
        if (QMenu *menu = m_view->toolDropDown(u"ARefreshData"_s))
            menu->insertAction(m_view->action(before), action);
    }
    bool closeQuery() override { return m_view->FormCloseQuery(); }
    QAction *action(const QString &name) const override { return m_view->action(name); }
    int currentTab() const override { return m_view->grid().currentTab(); }
    void focusOrders() override { m_view->grid().focusOrders(); }
    void disableActions() override { m_view->actions().AButtonDisableExecute(); }
    void enableActions() override { m_view->actions().AButtonEnabelExecute(); }
    void captionMoneyColumns(const QString &currencyName) override
    {
        m_view->captionMoneyColumns(currencyName);
    }
    void restoreServerButton() override { m_view->storefront().pointAt(m_view->serverButton()); }
    void runCustomerCatalogue() override
    {
        orders::runCustomerCatalogue(m_view->keptWindows(), m_view->listWindowHost(), m_view->shop(),
                                     m_view->storefront(), m_view->policy());
        restoreServerButton();
    }

private:
    ArchiveOrdersView *m_view;
};

} // namespace

std::unique_ptr<OrdersPanel> makeOrdersPanel(platform::KeptWindows &kept, QWidget *parent,
                                             const core::StorefrontServices &storefront,
                                             core::GoodsPicker goodsPicker)
{
    return std::make_unique<HostedOrdersPanel>(kept, parent, storefront, std::move(goodsPicker));
}

} // namespace orders
