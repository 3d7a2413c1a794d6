// How the checkout windows are reached: the currencies window's "Способы
// оплаты" opens the payment methods once the orders subsystem lent the way.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/currencies/UnitCurrency.h"
#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/CheckoutWindows.h"
#include "orders/ui/payment/UnitPayment.h"
#include "platform/ui/KeptWindow.h"

#include <QPushButton>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

class CheckoutWindowsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
    }
    void TearDown() override
    {
        // The connection handle is released before the base fixture tears the shop down, so this
        // fixture holds no handle to it by then.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QSqlDatabase db;
};

TEST_F(CheckoutWindowsTest, ThePaymentMethodsButtonNeedsTheOpenerAndOpensThePaymentMethods)
{
    QWidget main;
    // Built with no payment-methods opener and no shop, so the button starts disabled.
    auto *currency = new catalog::TFCurrency(core::ListWindowHost{}, &main);
    EXPECT_FALSE(testsupport::child<QPushButton>(currency, "BPayment")->isEnabled());

    const core::OpenShop shop{.database = db};
    // The program's kept windows, over its main window.
    auto *kept = new platform::KeptWindows(&main);
    // The opener captures `kept` and `shop` by reference; both live in this test's scope, so they
    // outlast the click that runs it.
    currency->setPaymentMethodsOpener(
        [&](QWidget *) { orders::runPaymentMethods(*kept, core::ListWindowHost{}, shop); });
    currency->setShop(shop);
    auto *button = testsupport::child<QPushButton>(currency, "BPayment");
    // Once both an opener and a shop are set, the button has to be on.
    ASSERT_TRUE(button->isEnabled());
    button->click();
    // The click has to record exactly one modal window: the payment methods, run through the kept
    // windows.
    ASSERT_EQ(testsupport::responder().modals().size(), 1);
    EXPECT_EQ(testsupport::responder().modals().first().className, u"orders::TFPayment"_s);
    EXPECT_EQ(testsupport::responder().modals().first().caption, u"Способы оплаты"_s);
    // The window is kept in the registry made over `main`, so its parent is `main` rather than the
    // currencies window that asked for it.
    EXPECT_EQ(kept->existing<orders::TFPayment>()->parentWidget(), &main) << "made for the main window";
}

} // namespace
