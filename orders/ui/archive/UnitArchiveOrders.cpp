// The order file's panel, a frame over its grid panel, actions and
// exchanges, and the order file's window around it.
#include "orders/ui/archive/UnitArchiveOrders.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"
#include "orders/ui/archive/ArchiveOrderActions.h"
#include "orders/ui/archive/ArchiveOrderExchange.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

const QString kCaption = u"Картотека заказов"_s;

} // namespace

// The context starts with the kept windows, the list host and the storefront only; the shop and
// policy arrive with setShop, the goods picker with setGoodsPicker.
ArchiveOrdersView::ArchiveOrdersView(QWidget *parent, platform::KeptWindows &kept,
                                     const core::ListWindowHost &host,
                                     const core::StorefrontServices &storefront)
    : QWidget(parent), m_archive{.kept = kept, .host = host, .storefront = storefront}
{
    setObjectName(u"ArchiveOrdersView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *heading = new QLabel(u"Управление заказами"_s, this);
    heading->setStyleSheet(u"font-weight: bold; font-size: 12pt"_s);
    layout->addWidget(heading);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"TBArchive"_s);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);

    // The parts are placed top to bottom (tool bar, grids, footer), the order
    // the input focus goes through them; the grids and the footer are made
    // before the actions that need them and take their place after the tool
    // bar's buttons.
    m_grid = new orders::ArchiveOrderGrid(m_archive, nullptr);
    // Made without a parent like the grid; addWidget below reparents both into this panel.
    auto *footer = new core::channel::StorefrontFooter(m_archive.storefront, {}, nullptr);
    m_actions = new orders::ArchiveOrderActions(*this, m_archive, *m_grid, *m_toolBar);
    // Stretch 1 gives the grid all spare height, while the heading, tool bar and footer keep their
    // natural size.
    layout->addWidget(m_grid, 1);
    layout->addWidget(footer);
    m_serverButton = footer->serverButton();
    m_progressBar = footer->bar();
    // The actions get the footer's close button and progress bar, and the exchange gets the server
    // button and the same bar, so both parts drive one bar.
    m_actions->setFooter(footer->closeButton(), footer->bar());
    m_exchange = new orders::ArchiveOrderExchange(*this, m_archive, *m_grid, *m_actions,
                                                  *footer->serverButton(), *footer->bar());
    // The menus come from the actions, so they can be set only once the actions exist.
    m_grid->setMenus(m_actions->ordersMenu(), m_actions->goodsMenu());

    // Every move of the list or of the current order re-runs the actions' refresh so their states
    // follow.
    connect(m_grid, &orders::ArchiveOrderGrid::listMoved, m_actions,
            &orders::ArchiveOrderActions::ARefreshButtonExecute);
    // A double-click on an order triggers the service report only while that action is enabled;
    // otherwise it does nothing.
    connect(m_grid, &orders::ArchiveOrderGrid::orderActivated, this, [this] {
        if (QAction *report = action(u"AReportOrderSys"_s); report->isEnabled())
            report->trigger();
    });
    // A double-click on a goods line triggers ACopyOrder under the same enabled check.
    connect(m_grid, &orders::ArchiveOrderGrid::goodsActivated, this, [this] {
        if (QAction *edit = action(u"ACopyOrder"_s); edit->isEnabled())
            edit->trigger();
    });
    // The footer's close button only asks; the dialog answers with reject, which goes through done
    // and its close query.
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &ArchiveOrdersView::closeRequested);
}

ArchiveOrdersView::~ArchiveOrdersView() = default;

// The policy is stored in the context before applyPolicy reads it; the grid takes the currency
// name only the first time one arrives.
void ArchiveOrdersView::setShop(const core::OpenShop &shop, orders::sync::OrdersPolicy policy)
{
    m_archive.shop = shop;
    m_archive.policy = std::move(policy);
    m_actions->applyPolicy();
    m_grid->nameCurrencyOnce(shop.baseCurrencyName);
}

void ArchiveOrdersView::setGoodsPicker(core::GoodsPicker picker)
{
    m_archive.goodsPicker = std::move(picker);
}

core::GoodsPicker ArchiveOrdersView::goodsPicker() const
{
    return m_archive.goodsPicker;
}

// The exchange starts first, then the placed-orders tab is listed even if it is already shown, and
// then the input focus goes to the list.
void ArchiveOrdersView::AInitExecute()
{
    m_exchange->start();
    m_grid->selectTab(orders::archive::PlacedTab);
    m_grid->focusOrders();
}

bool ArchiveOrdersView::FormCloseQuery()
{
    return m_exchange->FormCloseQuery();
}

void ArchiveOrdersView::saveLayout() const
{
    m_grid->saveLayout();
}

void ArchiveOrdersView::captionMoneyColumns(const QString &currencyName)
{
    // The panel's shop handle is what its reports, editor, customer catalogue
    // and checkout windows read the currency from: it follows the catalogue.
    m_archive.shop.baseCurrencyName = currencyName;
    m_grid->captionMoneyColumns(currencyName);
}

QAction *ArchiveOrdersView::action(const QString &name) const
{
    return m_actions->action(name);
}

QMenu *ArchiveOrdersView::toolDropDown(const QString &actionName) const
{
    // A button with a drop-down stands on the bar as a widget, its action
    // the button's own.
    const QAction *wanted = action(actionName);
    for (QAction *item : m_toolBar->actions()) {
        const auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(item));
        // Returns the menu of the first button whose default action is the wanted one; an unknown
        // name gives a null action that never matches, so the result is null.
        if (wanted && button && button->defaultAction() == wanted)
            return button->menu();
    }
    return nullptr;
}

void ArchiveOrdersView::bindAction(const QString &name, std::function<void()> handler)
{
    m_actions->bindAction(name, std::move(handler));
}

// A margin-free frame around one panel; the geometry and grid layouts are loaded per shop in
// setShop.
TFArchiveOrders::TFArchiveOrders(QWidget *parent, platform::KeptWindows &kept,
                                 const core::ListWindowHost &host, const core::StorefrontServices &storefront)
    : QDialog(parent)
{
    setObjectName(u"TFArchiveOrders"_s);
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ArchiveOrdersView(this, kept, host, storefront);
    layout->addWidget(m_view);
    connect(m_view, &ArchiveOrdersView::closeRequested, this, &QDialog::reject);
    // Parented to the dialog, which owns and deletes it.
    new core::TagConvention(this,
                            {u"archive_order"_s, u"archive_basket"_s, u"archive_client_field"_s,
                             u"store_add"_s, u"draft_basket"_s, u"draft_order"_s, u"draft_client_field"_s},
                            host);
    // A starting size that loadGeometry in setShop may replace.
    resize(1100, 720);
}

void TFArchiveOrders::setShop(const core::OpenShop &shop)
{
    m_view->setShop(shop, orders::sync::OrdersPolicy::vendbase(shop.folder));
    // The stored geometry and grid layout are loaded only when the shop folder changes, so
    // reopening for the same shop keeps the window as it was; the policy is rebuilt from the
    // folder at every call.
    if (m_layoutFolder != shop.folder) {
        m_layoutFolder = shop.folder;
        core::WindowLayout layout(shop.folder, u"TFArchiveOrders"_s);
        layout.loadGeometry(*this);
        m_view->grid().loadLayout(layout);
    }
}

void TFArchiveOrders::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only showings the program causes run the initialisation, not spontaneous ones from the
    // window system such as restoring a minimised window; the call is wrapped in guarded with the
    // window title.
    if (!event->spontaneous())
        platform::guarded(
            this, [this] { m_view->AInitExecute(); }, windowTitle());
}

void TFArchiveOrders::done(int result)
{
    // Esc and the close box go the same way as "Закрыть".
    if (!m_view->FormCloseQuery())
        return;
    if (isMaximized()) {
        // The stored size is then the screen's work area.
        showNormal();
        if (QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
    }
    // Saved under the folder of the last loaded layout, so the geometry goes back to the shop it
    // came from.
    core::WindowLayout(m_layoutFolder, u"TFArchiveOrders"_s).saveGeometry(*this);
    m_view->saveLayout();
    // The dialog closes only after both saves; a false close query above returns before anything
    // is saved.
    QDialog::done(result);
}

} // namespace orders
