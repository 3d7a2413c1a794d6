// The order file as the order desk runs it (the desk's policy): the status,
// payment and edit actions refuse another manager's orders, the delete
// leaves placed orders alone, and an upload of an edit that another manager
// holds comes back refused by the stand-in storefront's managers' script.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/orders/OrdersFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/orders/ui/desk/DeskRows.h"
#include "tests/support/FindChild.h"

#include "core/widgets/DataGrid.h"
#include "orders/ui/archive/ArchiveOrderActions.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/editor/EditorWindows.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;
using platform::Answer;
using testsupport::child;

namespace {

using channeltest::StoreRows;

// The text shown when an action touches an order another manager holds.
const QString kRefusal = u"Операцию выполнить нельзя! Заказ уже принят другим менеджером!"_s;

class DeskArchive : public channeltest::ShopWindowFixture<orders::TFArchiveOrders>
{
protected:
    // Runs the shared window fixture under the desk's policy.
    core::channel::ChannelPolicy policy() const override { return core::channel::ChannelPolicy::vendclerk(); }

    // When the base setup failed fatally, the rest is skipped. The login "petrov" is the one the
    // storefront in the last test knows as manager 7.
    void SetUp() override
    {
        ShopWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        connection.login = u"petrov"_s;
        iniFile = shopDir + u"/Vendclerk.ini"_s;
    }
    // The window goes first, then any windows it kept open (such as the editor from an edit), then
    // the base fixture.
    void TearDown() override
    {
        window.reset();
        kept.closeAll();
        ShopWindowFixture::TearDown();
    }
    // Rewrites the ini file. An empty argument leaves it empty, so no ManagerID is set; otherwise
    // it holds "[Main]" with "ManagerID=" and the value.
    void writeManagerId(const QByteArray &line)
    {
        QFile ini(iniFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(line.isEmpty() ? QByteArray() : "[Main]\nManagerID=" + line + "\n");
    }
    // The view's policy gets the ini path, not a value. The first test rewrites the file with the
    // window already open and expects different outcomes, so the manager id is read when an action
    // runs.
    void openWindow()
    {
        window = std::make_unique<orders::TFArchiveOrders>(nullptr, kept.registry(), core::ListWindowHost{},
                                                           services(menu.get()));
        orders::attachDraftActions(*window->view());
        window->setShop(shop);
        window->view()->setShop(shop, orders::sync::OrdersPolicy::vendclerk(iniFile, shopDir));
        window->show();
    }
    orders::ArchiveOrdersView *panel() { return window->view(); }
    core::DataGrid *orders() { return child<core::DataGrid>(window.get(), "DBOrders"); }
    QTabBar *tabs() { return child<QTabBar>(window.get(), "TCOrders"); }
    // The grid is refreshed first so that rows changed directly in the database are listed. The
    // first id becomes the focused order, and it must be present.
    void select(const QList<qint64> &ids)
    {
        panel()->grid().AOrdersRefreshExecute();
        ASSERT_TRUE(orders()->setCurrentKey(ids.first()));
        orders()->selectKeys(ids);
    }
    // An action that is missing or disabled fails the test, instead of triggering doing nothing.
    void trigger(const QString &name)
    {
        QAction *action = panel()->action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        ASSERT_TRUE(action->isEnabled()) << name.toStdString() << " is disabled";
        action->trigger();
    }

    QString iniFile;
    orderstest::TestKeptWindows kept;
};

TEST_F(DeskArchive, StatusPaymentAndEditGoOnlyForFreeOrTheManagersOwnOrders)
{
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s));
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 1}, {u"order_id"_s, 1}, {u"store_id"_s, 5}}));
    openWindow();
    enum Action { Status, Payment, Edit };
    // Every pairing of desk id ("7" or none), order owner (7, 8 or 0 for free) and action is
    // checked. For example, no ManagerID with owner 7 is refused.
    for (const QByteArray &managerId : {QByteArray("7"), QByteArray()}) {
        writeManagerId(managerId);
        for (const int owner : {7, 8, 0}) {
            for (const Action action : {Status, Payment, Edit}) {
                SCOPED_TRACE(testing::Message() << "ManagerID \"" << managerId.constData() << "\", owner "
                                                << owner << ", action " << int(action));
                // Each case starts from status 0, payment 1 and the given owner, with no drafts.
                ASSERT_TRUE(deskrows::resetPlacedOrders(db, owner));
                ASSERT_TRUE(deskrows::clearDrafts(db));
                tabs()->setCurrentIndex(0);
                select({1});
                responder().reset();
                const bool allowed = owner == 0 || (managerId == "7" && owner == 7);
                // Edit opens the order editor, where BDraft is pressed; the status and payment
                // actions open a note dialog, which is accepted.
                if (action == Edit)
                    responder().onModal([](QDialog *dialog) {
                        QTest::mouseClick(child<QPushButton>(dialog, "BDraft"), Qt::LeftButton);
                    });
                else
                    responder().onModal([](QDialog *dialog) { dialog->accept(); });
                trigger(action == Status    ? u"ASetStatusAccept"_s
                        : action == Payment ? u"ASetPaymentAccept"_s
                                            : u"ACopyOrder"_s);
                EXPECT_EQ(responder().messageTexts(), allowed ? QStringList() : QStringList{kRefusal});
                EXPECT_EQ(responder().modals().size(), allowed ? 1 : 0) << "the note dialog or the editor";
                // A refused action or an edit leaves "0/1"; status accept gives "1/1"; payment
                // accept gives "0/2".
                EXPECT_EQ(deskrows::placedOrderStatusAndPayment(db), !allowed || action == Edit ? u"0/1"_s
                                                                     : action == Status         ? u"1/1"_s
                                                                                                : u"0/2"_s);
                // The edit copy keeps the order's owner.
                EXPECT_EQ(deskrows::draftsOrderAndManager(db),
                          allowed && action == Edit ? QVariantList{u"1:%1"_s.arg(owner)} : QVariantList());
            }
        }
    }
}

TEST_F(DeskArchive, OneForeignOrderInTheSelectionRefusesAllAndDoneOrdersAreSkippedSilently)
{
    writeManagerId("7");
    // Order 1 is the desk's, order 2 belongs to manager 8, order 3 is free, and order 4 is the
    // desk's with status 3.
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s, {{u"manager_id"_s, 7}}));
    ASSERT_TRUE(placedOrder(db, 2, 0, 1, u"2024-05-02 10:00:00"_s, {{u"manager_id"_s, 8}}));
    ASSERT_TRUE(placedOrder(db, 3, 0, 1, u"2024-05-03 10:00:00"_s));
    ASSERT_TRUE(placedOrder(db, 4, 3, 1, u"2024-05-04 10:00:00"_s, {{u"manager_id"_s, 7}}));
    openWindow();
    // The focused order is the desk's own; the foreign one is elsewhere in the selection.
    select({1, 2, 3});
    // For both actions, the foreign order 2 refuses the whole selection before any note dialog
    // opens, so no order changes.
    for (const QString &name : {u"ASetStatusExecuted"_s, u"ASetPaymentAccept"_s}) {
        responder().reset();
        responder().onModal([](QDialog *dialog) { dialog->accept(); });
        trigger(name);
        EXPECT_EQ(responder().messageTexts(), QStringList{kRefusal}) << name.toStdString();
        EXPECT_TRUE(responder().modals().isEmpty()) << "refused before the note dialog";
    }
    EXPECT_EQ(deskrows::placedOrdersStatusAndPayment(db),
              (QVariantList{u"0/1"_s, u"0/1"_s, u"0/1"_s, u"3/1"_s}));
    EXPECT_EQ(orders()->selectedCount(), 3) << "the selection is kept";

    // Without the foreign order: the done one is passed over without a word.
    select({1, 3, 4});
    responder().reset();
    responder().onModal([](QDialog *dialog) { dialog->accept(); });
    // Orders 1 and 3 move to status 2, while order 4 keeps status 3 and no message is shown.
    trigger(u"ASetStatusDelivery"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList());
    EXPECT_EQ(deskrows::placedOrdersStatus(db), (QVariantList{2, 0, 2, 3}));
}

TEST_F(DeskArchive, DeleteLeavesPlacedOrdersAloneAndRemovesDrafts)
{
    writeManagerId("7");
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s));
    ASSERT_TRUE(insertRow(db, u"draft_order"_s, {{u"id"_s, 5}, {u"folder"_s, 3}, {u"order_id"_s, 0}}));
    ASSERT_TRUE(insertRow(db, u"draft_basket"_s, {{u"id"_s, 5}, {u"order_id"_s, 5}, {u"store_id"_s, 1}}));
    openWindow();
    select({1});
    EXPECT_FALSE(panel()->action(u"ASetStatusDel"_s)->isEnabled()) << "off on the placed orders";
    // Calling the handler directly while the action is off asks nothing and changes nothing; the
    // order is still listed.
    panel()->actions().ASetStatusDelExecute(); // as the key would, were it on
    EXPECT_EQ(responder().messages().size(), 0);
    EXPECT_EQ(deskrows::placedOrderStatus(db), 0) << "not marked for deletion";
    EXPECT_EQ(orders()->gridModel()->keys(), QList<qint64>{1});

    // The tab at index 3 is where draft 5 (folder 3) is listed; there the delete is on, asks, and
    // removes the draft together with its line.
    tabs()->setCurrentIndex(3);
    responder().expectAnswer(Answer::Yes);
    trigger(u"ASetStatusDel"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Действительно хотите удалить выбранные заказы?"_s});
    EXPECT_EQ(rowCount(db, u"draft_order"_s), 0);
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 0);
}

TEST_F(DeskArchive, AnEditOfAnOrderAnotherManagerHoldsIsRefusedByTheStorefront)
{
    // On the storefront: managers 7 (this desk's login) and 8; order 1 held by 8, order 2 by 7.
    // The managers' script signs the desk in by the manager's login and password.
    seed(
        {{u"manager"_s,
          {{u"id"_s, u"name"_s, u"login"_s, u"pass"_s},
           {{7, u"Петров"_s, u"petrov"_s, connection.password},
            {8, u"Сидоров"_s, u"sidorov"_s, u"other"_s}}}},
         {u"archive_order"_s,
          {{u"id"_s, u"code"_s, u"manager_id"_s, u"status"_s, u"date_time"_s},
           {{1, u"S-1"_s, 8, 1, u"2024-05-01 10:00:00"_s}, {2, u"S-2"_s, 7, 1, u"2024-05-02 10:00:00"_s}}}}});
    writeManagerId("7");
    // Orders 1 and 2 are placed with status 1, each with a draft (11 and 12) in folder 1 under the
    // same owner as on the storefront.
    for (const auto &[id, owner] : {std::pair{1, 8}, std::pair{2, 7}}) {
        ASSERT_TRUE(placedOrder(db, id, 1, 1, u"2024-05-0%1 10:00:00"_s.arg(id), {{u"manager_id"_s, owner}}));
        ASSERT_TRUE(insertRow(db, u"draft_order"_s,
                              {{u"id"_s, 10 + id},
                               {u"folder"_s, 1},
                               {u"order_id"_s, id},
                               {u"manager_id"_s, owner},
                               {u"code"_s, u"S-%1"_s.arg(id)},
                               {u"date_time"_s, u"2024-05-0%1 10:00:00"_s.arg(id)}}));
    }
    openWindow();
    tabs()->setCurrentIndex(1);
    // AArchiveUpdate is triggered with the tab at index 1 current, where the folder-1 drafts are.
    trigger(u"AArchiveUpdate"_s);
    // A copy: requests() returns its list by value.
    const auto request = s_standIn->requests().last();
    EXPECT_EQ(request.script, u"/admin/trader.php"_s);
    // The upload goes to the managers' script and carries the desk's login.
    ASSERT_NE(request.part("login"), nullptr);
    // Draft 12 (order 2, held by 7) is sent first and succeeds; draft 11 (order 1, held by 8) is
    // refused with its code and date.
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Заказ с кодом \"S-2\" был успешно изменен."_s,
                           u"Ошибка формирования заказа! Заказ уже принят другим менеджером!\n"
                           u"Код заказа: \"S-1\", от 2024-05-01 10:00:00."_s}))
        << "newest draft first";
    // Only the refused draft 11 is left, still in folder 1, and it is the one row the grid lists.
    EXPECT_EQ(deskrows::draftsIdAndFolder(db), QVariantList{u"11:1"_s})
        << "the refused edit stays in the folder to send";
    EXPECT_EQ(orders()->gridModel()->keys(), QList<qint64>{11});
}

} // namespace
