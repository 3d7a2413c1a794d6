// The order desk's switches on the shared order windows, each row of the
// table run against the real window with the desk's policy (its script, its
// program folder and INI file): what the desk leaves out or does its own way.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/orders/OrdersFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/orders/ui/desk/DeskRows.h"
#include "tests/support/FindChild.h"

#include "core/widgets/DataGrid.h"
#include "core/widgets/EditableGrid.h"
#include "orders/reports/OrderReports.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/customers/UnitClient.h"
#include "orders/ui/editor/EditorWindows.h"
#include "orders/ui/editor/UnitOrderEdit.h"
#include "orders/ui/search/SearchWindows.h"
#include "orders/ui/search/UnitOrderSearch.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;
using platform::Answer;
using testsupport::child;
using testsupport::ScriptedReply;

namespace {

using channeltest::StoreRows;

void writeDeskFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the archive window fixture under the vendclerk channel policy and builds the desk's
// OrdersPolicy from an INI file in a temporary program folder. openArchive and openEditor hand
// that policy, with a goods picker that returns pickedGoods, to the windows they open.
class DeskSwitches : public channeltest::ShopWindowFixture<orders::TFArchiveOrders>
{
protected:
    // Replaces the fixture's channel policy with the vendclerk one for every window the fixture
    // builds.
    core::channel::ChannelPolicy policy() const override { return core::channel::ChannelPolicy::vendclerk(); }

    void SetUp() override
    {
        ShopWindowFixture::SetUp();
        // Stops when the base SetUp failed fatally, so no rows or files are added to a shop that
        // was not opened.
        if (HasFatalFailure())
            return;
        // The login petrov and the INI's ManagerID=7 match the manager row (id 7, login petrov)
        // that the customer-commands row seeds.
        connection.login = u"petrov"_s;
        iniFile = program.filePath(u"Vendclerk.ini"_s);
        // The file is written before OrdersPolicy::vendclerk is given its path and the program
        // folder.
        writeDeskFile(iniFile, "[Main]\nManagerID=7\n");
        desk = orders::sync::OrdersPolicy::vendclerk(iniFile, program.path());
        // A currency of rate 30 and goods priced in it, with a modifier of 10.00 in it.
        ASSERT_TRUE(
            insertRow(db, u"currency"_s, {{u"id"_s, 20}, {u"name"_s, u"USD"_s}, {u"multiplex"_s, 30}}));
        // Goods 501 costs 100 in currency 20, which has rate 30. The price row expects the line to
        // keep 100 rather than 100 × 30 = 3000, and after the modifier added below it expects 100
        // + 10.00 = 110, shown as "110,00".
        ASSERT_TRUE(insertRow(db, u"store"_s,
                              {{u"id"_s, 501},
                               {u"code"_s, u"A-1"_s},
                               {u"name"_s, u"Чайник"_s},
                               {u"price"_s, 100},
                               {u"price_curr_id"_s, 20},
                               {u"how"_s, 10},
                               {u"status"_s, 0}}));
        ASSERT_TRUE(deskrows::addColourModifier(db, 501, 20));
    }
    void TearDown() override
    {
        // The editor and the customer window are destroyed before the kept windows are closed and
        // before the base TearDown runs.
        editor.reset();
        client.reset();
        kept.closeAll();
        ShopWindowFixture::TearDown();
    }

    // Builds a new archive window on every call, replacing the one held in window.
    void openArchive()
    {
        window = std::make_unique<orders::TFArchiveOrders>(nullptr, kept.registry(), core::ListWindowHost{},
                                                           services(menu.get()));
        // The rows trigger the view's ACopyOrder and AOrderSearch actions only after these two
        // attach calls.
        orders::attachDraftActions(*window->view());
        orders::attachOrderSearch(*window->view());
        window->setShop(shop);
        window->view()->setShop(shop, desk);
        // The picker reads pickedGoods when it is called, not when it is set, so a row sets
        // pickedGoods before it triggers AGoodsAdd; until then it returns 0.
        window->view()->setGoodsPicker([this](QWidget *) { return pickedGoods; });
        window->show();
    }
    // Replaces any editor left from an earlier row and opens the given draft with the shop, the
    // desk policy and the same pickedGoods picker.
    void openEditor(qint64 draftId)
    {
        editor = std::make_unique<orders::TFOrderEdit>(nullptr, kept.registry(), core::ListWindowHost{},
                                                       services());
        editor->open(shop, desk, draftId, [this](QWidget *) { return pickedGoods; });
        editor->show();
    }
    // Adds a draft in folder 3 with order_id 0, so it belongs to no placed order. EXPECT_TRUE is
    // used because gtest's ASSERT_TRUE cannot appear in a function that returns a value. The id
    // comes from newestDraftId, so this insert has to be the newest draft.
    qint64 newDraft()
    {
        EXPECT_TRUE(insertRow(db, u"draft_order"_s,
                              {{u"folder"_s, 3},
                               {u"order_id"_s, 0},
                               {u"code"_s, u"Новый заказ"_s},
                               {u"date_time"_s, u"2024-06-01 09:30:00"_s},
                               {u"get_payment"_s, 1}}));
        return deskrows::newestDraftId(db);
    }
    // The scripts the stand-in saw each command on, as "COMMAND script".
    QStringList commandsOnScripts()
    {
        QStringList seen;
        // Each recorded request gives one entry, in order. A request without a command part gives
        // an empty command, so its entry starts with the space.
        for (const auto &request : s_standIn->requests()) {
            const auto *command = request.part("command");
            seen << QString::fromLatin1(command ? command->content : QByteArray()) + u' ' + request.script;
        }
        return seen;
    }

    // The INI file and the FR/OrderList templates are written here. QTemporaryDir removes the
    // folder and its files when the fixture is destroyed.
    QTemporaryDir program;
    QString iniFile;
    orders::sync::OrdersPolicy desk;
    // The goods id the picker returns; it stays 0 until a row sets it.
    qint64 pickedGoods = 0;
    orderstest::TestKeptWindows kept;
    std::unique_ptr<orders::TFOrderEdit> editor;
    std::unique_ptr<orders::TFClient> client;
};

TEST_F(DeskSwitches, TheDesksSwitchesOnTheSharedWindows)
{
    struct Row
    {
        const char *name;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"no manager condition in the order search",
         [&] {
             // Placed order 1 has manager 3. Even so, the search window has neither the
             // CBManagerID box nor the DBManager list, and its criteria carry no manager id.
             ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s, {{u"manager_id"_s, 3}}));
             openArchive();
             window->view()->action(u"AOrderSearch"_s)->trigger();
             auto *search = child<orders::TFOrderSearch>(window.get(), "TFOrderSearch");
             EXPECT_EQ(search->findChild<QCheckBox *>(u"CBManagerID"_s), nullptr);
             EXPECT_EQ(search->findChild<QComboBox *>(u"DBManager"_s), nullptr);
             EXPECT_FALSE(search->criteria().managerId.has_value());
             // Closes the search and drops the archive window, so no window from this row stays
             // open into the next one.
             search->close();
             window.reset();
         }},
        {"only the program's templates listed",
         [&] {
             // Two templates go into the program folder and one into the shop folder. Only the
             // .html file in the program folder is expected, so both the .fr4 file beside it and
             // the shop's own file are left out of the list for desk.reportsFolder.
             writeDeskFile(program.filePath(u"FR/OrderList/Сводка.html"_s), "<p>{{OrdersCount}}</p>");
             writeDeskFile(program.filePath(u"FR/OrderList/Старый.fr4"_s), "<xml/>");
             writeDeskFile(shopDir + u"/FR/OrderList/Магазин.html"_s, "<p/>");
             EXPECT_EQ(orders::reports::aggregateTemplates(desk.reportsFolder),
                       QStringList{u"Сводка.html"_s});
         }},
        {"the customer commands on the managers' script, also after the catalogue opened from the editor",
         [&] {
             // The managers' script signs the desk in by its manager's login and password.
             seed(
                 {{u"manager"_s, {{u"id"_s, u"login"_s, u"pass"_s}, {{7, u"petrov"_s, connection.password}}}},
                  {u"client"_s,
                   {{u"id"_s, u"login"_s, u"email"_s, u"reg_date"_s},
                    {{3, u"ivan"_s, u"i@x.ru"_s, u"2024-01-03"_s}}}}});
             // logBefore keeps the log lines from before the catalogue opens, for the check after
             // both searches.
             send(u"TEST"_s); // a line in the request log before the catalogue opens
             const QStringList logBefore = channeltest::logLines(*view);
             ASSERT_FALSE(logBefore.isEmpty());
             client =
                 std::make_unique<orders::TFClient>(nullptr, core::ListWindowHost{}, services(menu.get()));
             client->setShop(shop, desk);
             client->show();
             // Clicks the named button of the given dialog with the left mouse button.
             auto press = [](QDialog *dialog, const char *button) {
                 QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
             };
             // Each onModal handler answers the dialog opened by the next AClientSearch trigger.
             // The first presses BAll; the second types "iv" into ELogin and presses BSearch.
             responder().onModal([&](QDialog *d) { press(d, "BAll"); });
             child<QAction>(client.get(), "AClientSearch")->trigger();
             responder().onModal([&](QDialog *d) {
                 QTest::keyClicks(child<QLineEdit>(d, "ELogin"), u"iv"_s);
                 press(d, "BSearch");
             });
             child<QAction>(client.get(), "AClientSearch")->trigger();
             // Only the first logBefore.size() lines are compared. Lines the searches add after
             // them do not matter, but the earlier lines must still be there, in the same order.
             EXPECT_EQ(channeltest::logLines(*view).mid(0, logBefore.size()), logBefore)
                 << "the desk's catalogue does not clear the request log";
             // Customer 3 (login ivan, seeded above) is made current and removed, with Yes
             // expected for the question that removal asks; AUpdateChanges is triggered after it.
             responder().expectAnswer(Answer::Yes);
             child<core::DataGrid>(client.get(), "DBClient")->setCurrentKey(3);
             child<QAction>(client.get(), "ARemoveClients")->trigger();
             child<QAction>(client.get(), "AUpdateChanges")->trigger();
             client.reset();

             // From the editor: the catalogue, then the customer's values.
             openEditor(newDraft());
             // AClientCatalog opens the customer catalogue as a TFClient dialog, which is rejected
             // at once; the expected command list has no entry from it.
             responder().onModal([&](QDialog *d) {
                 EXPECT_EQ(d->objectName(), u"TFClient"_s);
                 d->reject();
             });
             child<QAction>(editor.get(), "AClientCatalog")->trigger();
             auto *id = child<QLineEdit>(editor.get(), "EClientID");
             // Selecting everything first makes "3" replace whatever EClientID held.
             id->selectAll();
             QTest::keyClicks(id, u"3"_s);
             // The reply is queued for the field fetch that AClienFieldLoad sends. Yes answers the
             // question asked before that fetch.
             standIn().queue(
                 ScriptedReply::zipResult("orders_result_000000000000000000", "<X><FIELDS/></X>"));
             responder().expectAnswer(Answer::Yes);
             // The action is enabled by hand, so the trigger does not depend on the id typed above
             // having enabled it.
             child<QAction>(editor.get(), "AClienFieldLoad")->setEnabled(true);
             child<QAction>(editor.get(), "AClienFieldLoad")->trigger();
             // Only TEST goes to /admin/test.php. Every customer command, from the catalogue and
             // from the editor's fetch alike, goes to the desk's /admin/trader.php.
             EXPECT_EQ(
                 commandsOnScripts(),
                 (QStringList{u"TEST /admin/test.php"_s, u"GET_ALL_CLIENTS /admin/trader.php"_s,
                              u"SEARCH_CLIENTS /admin/trader.php"_s, u"SAVE_CLIENT_PARAM /admin/trader.php"_s,
                              u"GET_CLIENT_FIELDS /admin/trader.php"_s}))
                 << responder().describe().toStdString();
             editor.reset();
         }},
        {"a price of 100 at rate 30 enters as 100, and a modifier of 10.00 in that currency adds 10.00",
         [&] {
             const qint64 id = newDraft();
             openEditor(id);
             // Set before AGoodsAdd, so the picker returns goods 501.
             pickedGoods = 501;
             responder().onModal(
                 [](QDialog *d) { QTest::mouseClick(child<QPushButton>(d, "BOk"), Qt::LeftButton); });
             child<QAction>(editor.get(), "AGoodsAdd")->trigger();
             // The line stores 100 even though currency 20 has rate 30, so no 100 × 30 = 3000
             // conversion happens.
             EXPECT_EQ(deskrows::draftLinePrice(db, id), 100.0);
             QString price;
             // This handler answers the line dialog that AGoodsEdit opens. BAddParam inside it
             // opens the chooser, which the next handler answers, so EPrice is read after the
             // modifier has been added.
             responder().onModal([&](QDialog *line) {
                 QTest::mouseClick(child<QPushButton>(line, "BAddParam"), Qt::LeftButton);
                 price = child<QLineEdit>(line, "EPrice")->text();
                 line->reject();
             });
             responder().onModal([](QDialog *chooser) {
                 // Picks the parameter item named Цвет anywhere in the tree and the first row of
                 // its values, then confirms.
                 auto *tree = child<QTreeWidget>(chooser, "TVParam");
                 tree->setCurrentItem(
                     tree->findItems(u"Цвет"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0));
                 child<core::DataGrid>(chooser, "DBParamValues")->selection()->setCurrentRow(0);
                 child<QPushButton>(chooser, "BOk")->click();
             });
             child<QAction>(editor.get(), "AGoodsEdit")->trigger();
             // The 100 plus the modifier's 10.00 in the same currency, written with a comma as
             // "110,00".
             EXPECT_EQ(price, u"110,00"_s);
             editor.reset();
         }},
        {"manager_id kept through an edit copy, 0 on a new order made from a done one",
         [&] {
             // Orders 40 and 41 both have manager 7. Only 41 is treated as done, so only its copy
             // raises a question, which is answered Yes.
             ASSERT_TRUE(placedOrder(db, 40, 1, 1, u"2024-05-10 12:00:00"_s, {{u"manager_id"_s, 7}}));
             ASSERT_TRUE(placedOrder(db, 41, 3, 1, u"2024-05-11 12:00:00"_s, {{u"manager_id"_s, 7}}));
             openArchive();
             auto *tabs = child<QTabBar>(window.get(), "TCOrders");
             for (const qint64 placed : {40, 41}) {
                 // A BDraft save can move the file to another tab (tab 3 in
                 // TheOrderFilesDraftActions), so tab 0 is chosen again before each order is
                 // located.
                 tabs->setCurrentIndex(0);
                 ASSERT_TRUE(window->view()->grid().locateOrder(placed));
                 if (placed == 41)
                     responder().expectAnswer(Answer::Yes);
                 responder().onModal(
                     [](QDialog *d) { QTest::mouseClick(child<QPushButton>(d, "BDraft"), Qt::LeftButton); });
                 window->view()->action(u"ACopyOrder"_s)->trigger();
             }
             // Two drafts as "order:manager:folder". The copy of 40 keeps order 40 and manager 7;
             // the new order made from 41 has order 0 and manager 0. Both are in folder 3, where
             // BDraft saves.
             EXPECT_EQ(deskrows::draftsOrderManagerAndFolder(db, 40),
                       (QVariantList{u"40:7:3"_s, u"0:0:3"_s}));
             window.reset();
         }},
    };
    // The rows share one fixture and run in order. Before each row the responder, standIn and the
    // drafts are cleared, while placed orders, seeded rows and files from earlier rows stay.
    for (const Row &row : rows) {
        // Names the row in any failure raised within it.
        SCOPED_TRACE(row.name);
        responder().reset();
        standIn().reset();
        ASSERT_TRUE(deskrows::clearDrafts(db));
        row.check();
    }
}

} // namespace
