// The order desk's own pieces in its order windows, run in the desk against
// the stand-in storefront: another manager's order is refused, the desk's own
// edit copy goes out and comes back "EditOK", and "Каталог товаров" (F3) and
// the editor's goods addition open the desk's goods picker.
#include "tests/clerk/ui/DeskFixture.h"
#include "tests/clerk/ui/DeskTableRows.h"

#include "core/widgets/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QPushButton>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

// The whole refusal text, compared exactly with the shown messages, so any change to its wording
// fails the first test.
const QString kRefusal = u"Операцию выполнить нельзя! Заказ уже принят другим менеджером!"_s;

class DeskOrderHooks : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite() { startStandIn(); }

    QTabBar *tabs() const { return testsupport::child<QTabBar>(main.get(), "TCOrders"); }
    core::DataGrid *orders() const { return testsupport::child<core::DataGrid>(main.get(), "DBOrders"); }
    // The first refresh mirrors the catalogue (learning this desk's manager)
    // and brings the storefront's orders.
    void refresh()
    {
        // The answer is queued before the trigger because the question is asked during the
        // refresh. The reset afterwards drops what the refresh recorded, so later checks see only
        // their own messages.
        responder().expectAnswer(platform::Answer::Yes); // "Обнаружено изменение базы данных..."
        main->action(u"ARefreshData"_s)->trigger();
        responder().reset();
    }
};

TEST_F(DeskOrderHooks, AnotherManagersOrderIsRefusedAndTheDesksOwnEditComesBackEditOk)
{
    signInAsAnna(); // manager 3
    // Both orders get a placed and updated time an hour back, in the storefront's text format.
    const QString now = QDateTime::currentDateTime().addSecs(-3600).toString(u"yyyy-MM-dd hh:mm:ss"_s);
    seed(u"store"_s, {u"id"_s, u"name"_s, u"price"_s, u"how"_s}, {{u"5"_s, u"Чай"_s, u"10"_s, u"100"_s}});
    // Order 1 belongs to manager 3, this desk. Order 2 belongs to manager 5. Status and payment
    // equal the values last sent, so neither starts with anything unsent.
    seed(u"archive_order"_s,
         {u"id"_s, u"code"_s, u"manager_id"_s, u"status"_s, u"status_was"_s, u"get_payment"_s, u"payment_was"_s,
          u"date_time"_s, u"update_time"_s},
         {{u"1"_s, u"S-1"_s, u"3"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, now, now},
          {u"2"_s, u"S-2"_s, u"5"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, now, now}});
    // One basket line and one customer field give order 1 goods and an e-mail for the editor's
    // copy to carry.
    seed(u"archive_basket"_s, {u"id"_s, u"order_id"_s, u"store_id"_s, u"name"_s, u"price"_s, u"new_price"_s, u"how"_s},
         {{u"10"_s, u"1"_s, u"5"_s, u"Чай"_s, u"10"_s, u"10"_s, u"2"_s}});
    seed(u"archive_client_field"_s, {u"order_id"_s, u"field_id"_s, u"tab_name"_s, u"value_text"_s, u"absindex"_s},
         {{u"1"_s, u"-2"_s, u"E-mail"_s, u"a@b.ru"_s, u"1"_s}});
    start();
    refresh();
    // ManagerID 3 in the INI shows the refresh learned this desk's manager before comparing
    // orders.
    ASSERT_EQ(ini().read(u"Main"_s, u"ManagerID"_s), u"3"_s);
    ASSERT_EQ(desktablerows::placedOrderCount(db()), u"2"_s);

    // Manager 5's order: refused, unchanged.
    tabs()->setCurrentIndex(0);
    // The status action works on the selection, so both the current key and the selected keys are
    // set. Any dialog the action opens is accepted.
    ASSERT_TRUE(orders()->setCurrentKey(2));
    orders()->selectKeys({2});
    responder().onModal([](QDialog *dialog) { dialog->accept(); });
    main->action(u"ASetStatusDelivery"_s)->trigger();
    EXPECT_EQ(responder().messageTexts(), QStringList{kRefusal});
    EXPECT_EQ(responder().messages().value(0).caption, main->windowTitle()) << "the main window's caption";
    EXPECT_EQ(desktablerows::placedOrderStatus(db(), 2), u"1"_s);

    // This desk's order: an edit copy saved to send, sent, and taken back.
    responder().reset();
    ASSERT_TRUE(orders()->setCurrentKey(1));
    orders()->selectKeys({1});
    responder().onModal([](QDialog *editor) {
        QTest::mouseClick(testsupport::child<QPushButton>(editor, "BSend"), Qt::LeftButton);
    });
    main->action(u"ACopyOrder"_s)->trigger();
    EXPECT_EQ(responder().messageTexts(), QStringList()) << "the editor opens on the desk's tables";
    // "1:3:1" means the draft copies order 1, belongs to manager 3, and sits in folder 1, the
    // folder to send.
    ASSERT_EQ(desktablerows::draftOrderManagerAndFolder(db()), u"1:3:1"_s)
        << responder().describe().toStdString();
    tabs()->setCurrentIndex(1);
    responder().reset();
    // The send empties the drafts and leaves the placed order with manager 3.
    main->action(u"AArchiveUpdate"_s)->trigger();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Заказ с кодом \"S-1\" был успешно изменен."_s});
    EXPECT_EQ(desktablerows::draftCount(db()), u"0"_s);
    EXPECT_EQ(desktablerows::placedOrderManager(db(), 1), u"3"_s);
}

TEST_F(DeskOrderHooks, TheGoodsCatalogueAndTheEditorsGoodsAdditionOpenTheDesksPicker)
{
    start();
    // Rejecting the picker adds no goods; the preview checkbox tells the desk's picker apart.
    auto deskPicker = [](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), u"TFGoodsSelect"_s);
        EXPECT_NE(dialog->findChild<QCheckBox *>(u"CBPreview"_s), nullptr) << "the desk's variant, with its preview";
        dialog->reject();
    };
    // Handlers are used in queue order: this one serves the catalogue's picker. The next two serve
    // the editor and then the picker its "AGoodsAdd" opens inside it.
    responder().onModal(deskPicker);
    main->action(u"AGoodsSelect"_s)->trigger();
    responder().onModal([](QDialog *editor) {
        testsupport::child<QAction>(editor, "AGoodsAdd")->trigger();
        editor->reject();
    });
    responder().onModal(deskPicker);
    main->action(u"ANewOrder"_s)->trigger();
    QStringList shown;
    for (const testsupport::RecordedModal &modal : responder().modals())
        shown << modal.objectName + (modal.handled ? u""_s : u" (unhandled)"_s);
    // The editor is recorded before the picker nested in it; a modal with no handler would show "
    // (unhandled)".
    EXPECT_EQ(shown, (QStringList{u"TFGoodsSelect"_s, u"TFOrderEdit"_s, u"TFGoodsSelect"_s}));
}

} // namespace
