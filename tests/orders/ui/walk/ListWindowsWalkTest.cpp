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

// Rows put into their tables, in order: each a table and its columns.
using TableRow = std::pair<QString, QVariantMap>;
std::function<bool(const QSqlDatabase &)> rowsOf(const QList<TableRow> &rows)
{
    return [rows](const QSqlDatabase &db) {
        return std::all_of(rows.begin(), rows.end(),
                           [&](const TableRow &row) { return orderstest::insertRow(db, row.first, row.second); });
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
         rowsOf({{u"client"_s, {{u"id"_s, 1}, {u"login"_s, u"ivan"_s}, {u"email"_s, u"ivan@example.ru"_s}}}}),
         [this]() -> QWidget * {
             auto *window = new orders::TFClient(nullptr, core::ListWindowHost{}, services(menu.get()));
             window->setShop(shop, orders::sync::OrdersPolicy::vendbase(shopDir));
             return window;
         }},
        {"TFManager",
         {u"manager"_s},
         {},
         rowsOf({{u"manager"_s,
                  {{u"id"_s, 1}, {u"name"_s, u"Ольга"_s}, {u"login"_s, u"olga"_s}, {u"pass"_s, u"pw"_s}, {u"pos"_s, 1}}}}),
         madeThenGivenShop<orders::TFManager>()},
        {"TFClientRules",
         {u"client_rules"_s},
         {},
         // Category 4 is one of the shop's default rows.
         rowsOf({{u"client_rules"_s,
                  {{u"id"_s, 1}, {u"orders_sum"_s, 1000}, {u"category_id"_s, 4}, {u"set_proc"_s, 1}, {u"set_suma"_s, 0}}}}),
         madeThenGivenShop<orders::TFClientRules>()},
        {"TFClientField",
         {u"client_field"_s, u"client_field_set"_s},
         {u"AAddSec"_s, u"AAddSubSec"_s},
         rowsOf({{u"client_field"_s,
                  {{u"id"_s, 1}, {u"tindex"_s, 0}, {u"tlevel"_s, 0}, {u"absindex"_s, 0}, {u"isfolder"_s, 0},
                   {u"name"_s, u"Город"_s}, {u"descr"_s, u""_s}, {u"need"_s, 0}}}}),
         madeWithShop<orders::TFClientField>()},
        {"TFCondition",
         {u"condition"_s},
         {u"AAddSec"_s, u"AAddSubSec"_s},
         rowsOf({{u"condition"_s,
                  {{u"id"_s, 1}, {u"name"_s, u"Упаковка"_s}, {u"tlevel"_s, 0}, {u"absindex"_s, 0}, {u"isfolder"_s, 0},
                   {u"suma"_s, 50}, {u"suma_curr_id"_s, 1}, {u"proc"_s, 1.5}, {u"multiplex_how"_s, 2},
                   {u"multiplex_how_tax"_s, 3}}}}),
         madeWithShop<orders::TFCondition>()},
        {"TFDiscountOrder",
         {u"discount_order"_s},
         {u"AAdd"_s},
         rowsOf({{u"discount_order"_s,
                  {{u"id"_s, 1}, {u"name"_s, u"Малая"_s}, {u"descr"_s, u""_s}, {u"from_sum"_s, 1000}, {u"proc"_s, 3}}}}),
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
