// Every action of the order subsystem's list windows (the customer catalogue,
// managers, discount rules, registration fields, services, order discounts,
// payment and delivery), on an empty list and on one with rows: each question
// declined and each modal window cancelled, the window survives, says what
// went wrong and leaves its rows as they were.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/orders/delivery/DeliveryRows.h"
#include "tests/orders/payment/PaymentRows.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/orders/ui/WalkOrders.h"

#include "orders/ui/conditions/UnitCondition.h"
#include "orders/ui/customers/UnitClient.h"
#include "orders/ui/customers/fields/UnitClientField.h"
#include "orders/ui/customers/rules/UnitClientRules.h"
#include "orders/ui/delivery/UnitDelivery.h"
#include "orders/ui/discounts/UnitDiscountOrder.h"
#include "orders/ui/managers/UnitManager.h"
#include "orders/ui/payment/UnitPayment.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using dbtest::exec;

namespace {

class ListWindowsWalk : public channeltest::ShopWindowFixture<QWidget>
{
protected:
    void TearDown() override
    {
        shown.reset();
        kept.closeAll();
        ShopWindowFixture::TearDown();
    }

    // The shop as the list windows below the order file take it.
    core::OpenShop plainShop() const
    {
        return {.folder = shopDir, .baseCurrencyName = u"руб."_s, .database = db};
    }
    // A list window the program makes first and then gives the shop.
    template <class Window> std::function<QWidget *()> madeThenGivenShop()
    {
        return [this]() -> QWidget * {
            auto *window = new Window(core::ListWindowHost{});
            window->setShop(plainShop());
            return window;
        };
    }
    // A tree list window the program makes with the windows it keeps and the shop.
    template <class Window> std::function<QWidget *()> madeWithShop()
    {
        return [this]() -> QWidget * {
            return new Window(kept.registry(), core::ListWindowHost{}, plainShop());
        };
    }

    orderstest::TestKeptWindows kept;
    std::unique_ptr<QWidget> shown;
};

// Rows added by SQL statements, in order.
std::function<bool(const QSqlDatabase &)> rowsBy(const QStringList &statements)
{
    return [statements](const QSqlDatabase &db) {
        return std::all_of(statements.begin(), statements.end(),
                           [&](const QString &statement) { return exec(db, statement); });
    };
}

// One list window: the tables it lists and changes, the actions that change
// them at a click by design (add a row to edit in place, with no dialog to
// cancel, or move one), rows for them, and how the program makes it.
struct ListWindowCase
{
    const char *name;
    QStringList tables;
    QStringList changesAtOnce;
    std::function<bool(const QSqlDatabase &)> addRows;
    std::function<QWidget *()> make;
};

TEST_F(ListWindowsWalk, EveryActionOnAnEmptyListOrOneWithRowsEndsInAMessageOrNothing)
{
    const QList<ListWindowCase> cases{
        {"TFClient",
         {u"client"_s, u"client_field_value"_s},
         {},
         rowsBy({u"INSERT INTO client (id, login, email) VALUES (1, 'ivan', 'ivan@example.ru')"_s}),
         [this]() -> QWidget * {
             auto *window = new orders::TFClient(nullptr, core::ListWindowHost{}, services(menu.get()));
             window->setShop(shop, orders::sync::OrdersPolicy::vendbase(shopDir));
             return window;
         }},
        {"TFManager",
         {u"manager"_s},
         {},
         rowsBy({u"INSERT INTO manager (id, name, login, pass, pos) VALUES (1, 'Ольга', 'olga', 'pw', 1)"_s}),
         madeThenGivenShop<orders::TFManager>()},
        {"TFClientRules",
         {u"client_rules"_s},
         {},
         rowsBy({u"INSERT OR REPLACE INTO category (id, name, pos) VALUES (4, 'Опт', 1)"_s,
                 u"INSERT INTO client_rules (id, orders_sum, category_id, set_proc, set_suma) "
                 u"VALUES (1, 1000, 4, 1, 0)"_s}),
         madeThenGivenShop<orders::TFClientRules>()},
        {"TFClientField",
         {u"client_field"_s, u"client_field_set"_s},
         {u"AAddSec"_s, u"AAddSubSec"_s},
         rowsBy({u"INSERT INTO client_field (id, tindex, tlevel, absindex, isfolder, name, descr, need) "
                 u"VALUES (1, 0, 0, 0, 0, 'Город', '', 0)"_s}),
         madeWithShop<orders::TFClientField>()},
        {"TFCondition",
         {u"condition"_s},
         {u"AAddSec"_s, u"AAddSubSec"_s},
         rowsBy({u"INSERT INTO condition (id, name, tlevel, absindex, isfolder, suma, suma_curr_id, proc, "
                 u"multiplex_how, multiplex_how_tax) VALUES (1, 'Упаковка', 0, 0, 0, 50, 1, 1.5, 2, 3)"_s}),
         madeWithShop<orders::TFCondition>()},
        {"TFDiscountOrder",
         {u"discount_order"_s},
         {u"AAdd"_s},
         rowsBy(
             {u"INSERT INTO discount_order (id, name, descr, from_sum, proc) VALUES (1, 'Малая', '', 1000, 3)"_s}),
         madeThenGivenShop<orders::TFDiscountOrder>()},
        {"TFPayment",
         {u"payment"_s},
         {u"AAddSec"_s, u"AAddSubSec"_s},
         [](const QSqlDatabase &db) { return paymentrows::addCardMethod(db); },
         madeWithShop<orders::TFPayment>()},
        {"TFDelivery",
         {u"delivery"_s, u"delivery_multiplex"_s, u"delivery_cost"_s},
         {u"AddBase"_s, u"AddSubBase"_s, u"UpBase"_s, u"DownBase"_s},
         [](const QSqlDatabase &db) { return deliveryrows::addVariants(db); },
         madeWithShop<orders::TFDelivery>()},
    };
    for (const ListWindowCase &listWindow : cases) {
        SCOPED_TRACE(listWindow.name);
        // The window as the program shows it, over the rows of this step.
        auto open = [&](bool withRows) {
            shown.reset();
            ASSERT_TRUE(dbtest::clearTables(db, listWindow.tables));
            if (withRows) {
                ASSERT_TRUE(listWindow.addRows(db));
            }
            shown.reset(listWindow.make());
            shown->show();
        };
        ASSERT_NO_FATAL_FAILURE(open(false));
        const QStringList names = orderstest::actionNames(*shown);
        EXPECT_FALSE(names.isEmpty());
        const testsupport::WalkOptions walk =
            orderstest::orderWalk([this](const QString &name) { return shown->findChild<QAction *>(name); },
                                  [this] { return db; }, listWindow.tables);
        QList<testsupport::WalkStep> steps;
        for (const bool withRows : {false, true}) {
            ASSERT_NO_FATAL_FAILURE(
                steps << testsupport::walkCommands(
                    kept.main(),
                    QString::fromLatin1(listWindow.name) + (withRows ? u", rows"_s : u", empty"_s), names,
                    [&] { open(withRows); }, walk));
        }
        SCOPED_TRACE(testsupport::describe(steps));
        testsupport::expectEveryFailureShown(steps, listWindow.changesAtOnce);
    }
}

} // namespace
