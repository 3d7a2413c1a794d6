// The order editor as a user drives it: a draft loaded and saved, the checks
// before sending, cancel, the customer grid, the line actions, the field
// values fetched from the stand-in storefront, the order desk's switches, and
// the order file's draft actions that open the editor.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/orders/OrdersFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/orders/ui/editor/EditorRows.h"
#include "tests/support/FindChild.h"

#include "core/widgets/DataGrid.h"
#include "core/widgets/EditableGrid.h"
#include "orders/editor/DraftOrders.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/editor/EditorWindows.h"
#include "orders/ui/editor/UnitOrderEdit.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;
using platform::Answer;
using testsupport::child;
using testsupport::ScriptedReply;
namespace editor = orders::editor;

namespace {

// Every test gets the field rows, two managers and goods 501 from SetUp, plus a vendbase policy it
// may change before opening the editor. openEditor creates one window per test and reopens it for
// each draft.
class OrderEdit : public channeltest::ShopWindowFixture<orders::TFOrderEdit>
{
protected:
    void SetUp() override
    {
        ShopWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Registration fields: 1 folder "Контакты" > 2 "Имя"; 3 "Город" with presets.
        ASSERT_TRUE(insertRow(db, u"client_field"_s,
                              {{u"id"_s, 1},
                               {u"tindex"_s, 0},
                               {u"tlevel"_s, 0},
                               {u"absindex"_s, 0},
                               {u"isfolder"_s, 1},
                               {u"name"_s, u"Контакты"_s}}));
        // Field 2 sits at level 1 under folder 1 and is listed indented as "    · Имя"; field 3,
        // at level 0, is listed as "· Город".
        ASSERT_TRUE(insertRow(db, u"client_field"_s,
                              {{u"id"_s, 2},
                               {u"tindex"_s, 1},
                               {u"tlevel"_s, 1},
                               {u"absindex"_s, 1},
                               {u"isfolder"_s, 0},
                               {u"name"_s, u"Имя"_s}}));
        ASSERT_TRUE(insertRow(db, u"client_field"_s,
                              {{u"id"_s, 3},
                               {u"tindex"_s, 0},
                               {u"tlevel"_s, 0},
                               {u"absindex"_s, 2},
                               {u"isfolder"_s, 0},
                               {u"name"_s, u"Город"_s}}));
        // pos is the length of the name, 5 for Тверь and 4 for Омск, so Омск gets the lower
        // position and comes first among the presets the grid offers.
        for (const QString &city : {u"Тверь"_s, u"Омск"_s})
            ASSERT_TRUE(
                insertRow(db, u"client_field_set"_s,
                          {{u"client_field_id"_s, 3}, {u"set_value"_s, city}, {u"pos"_s, city.size()}}));
        // Choosing DBManager index 1 stores manager 8 in the first test, so the list runs by pos:
        // 7, then 8.
        ASSERT_TRUE(insertRow(db, u"manager"_s, {{u"id"_s, 7}, {u"name"_s, u"Петров"_s}, {u"pos"_s, 1}}));
        ASSERT_TRUE(insertRow(db, u"manager"_s, {{u"id"_s, 8}, {u"name"_s, u"Сидоров"_s}, {u"pos"_s, 2}}));
        // This row has no price currency; TheOrderDesksSwitches sets currency 20 on it.
        ASSERT_TRUE(insertRow(db, u"store"_s,
                              {{u"id"_s, 501},
                               {u"code"_s, u"A-1"_s},
                               {u"name"_s, u"Чайник"_s},
                               {u"price"_s, 100},
                               {u"how"_s, 10},
                               {u"status"_s, 0}}));
        // Tests may change this copy field by field, as TheOrderDesksSwitches does, before
        // openEditor passes it on.
        policy = orders::sync::OrdersPolicy::vendbase(shopDir);
    }
    void TearDown() override
    {
        window.reset();
        archiveWindow.reset();
        kept.closeAll();
        ShopWindowFixture::TearDown();
    }

    void openEditor(qint64 draftId)
    {
        // Creates a window only when none is held, so a window a test set up first, with its own
        // host, is the one reopened.
        if (!window)
            window = std::make_unique<orders::TFOrderEdit>(nullptr, kept.registry(), core::ListWindowHost{},
                                                           services());
        // The picker reads pickedGoods when it is called.
        window->open(shop, policy, draftId, [this](QWidget *) { return pickedGoods; });
        window->show();
    }
    void click(const char *name)
    {
        QTest::mouseClick(child<QPushButton>(window.get(), name), Qt::LeftButton);
    }
    template <typename W> W *control(const char *name) { return child<W>(window.get(), name); }
    // Selecting everything first makes the typed text replace the field's content.
    void type(const char *name, const QString &text)
    {
        auto *edit = control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // now is fixed at 2024-06-01 09:30, so a new draft's date_time is "2024-06-01 09:30:00" unless
    // the user changes it.
    qint64 newDraft(editor::DraftKind kind = editor::DraftKind::NewOrder, qint64 source = 0)
    {
        return editor::makeDraft(db, {.kind = kind,
                                      .sourceId = source,
                                      .baseCurrencyName = u"руб."_s,
                                      .now = QDateTime(QDate(2024, 6, 1), QTime(9, 30))});
    }
    QVariant draftValue(qint64 id, const QString &column) { return editorrows::draftColumn(db, id, column); }
    // Each line is goods 501 priced 100, with new_price 90 and quantity 2. The totals the tests
    // expect use 90 × quantity: 180 for two, and 270 once the quantity becomes 3.
    void addLine(qint64 draftId, qint64 lineId, int status = 0, qint64 providerId = 0)
    {
        ASSERT_TRUE(insertRow(db, u"draft_basket"_s,
                              {{u"id"_s, lineId},
                               {u"order_id"_s, draftId},
                               {u"store_id"_s, 501},
                               {u"price"_s, 100},
                               {u"new_price"_s, 90},
                               {u"how"_s, 2},
                               {u"status"_s, status},
                               {u"name"_s, u"Чайник"_s},
                               {u"provider_id"_s, providerId}}));
    }
    core::EditableGrid *clientGrid() { return control<core::EditableGrid>("DBClient"); }
    QStringList clientNames()
    {
        QStringList names;
        // The tab_name column gives the names as the grid lists them, indents included.
        for (int row = 0; row < clientGrid()->rowsModel()->rowCount(); ++row)
            names << clientGrid()->rowsModel()->value(row, u"tab_name"_s).toString();
        return names;
    }
    void setClientValue(qint64 fieldId, const QString &value)
    {
        auto *model = clientGrid()->rowsModel();
        // A field the grid does not list gives a negative row, which the ASSERT catches before
        // leaving the helper.
        const int row = model->rowOfKey(fieldId);
        ASSERT_GE(row, 0) << fieldId;
        clientGrid()->setCurrentRow(row);
        // Opens the current row's cell editor as a combo box, sets its text and commits it.
        QComboBox *box = clientGrid()->openEditor();
        ASSERT_NE(box, nullptr);
        box->setEditText(value);
        clientGrid()->commitOpenEdit();
    }

    orders::sync::OrdersPolicy policy;
    qint64 pickedGoods = 0;
    orderstest::TestKeptWindows kept;
    // Only the two archive tests create this window.
    std::unique_ptr<orders::TFArchiveOrders> archiveWindow;
};

TEST_F(OrderEdit, ANewOrderAndAnEditCopyLoadAndSaveEveryField)
{
    ASSERT_TRUE(placedOrder(db, 40, 1, 2, u"2024-05-10 12:34:00"_s,
                            {{u"manager_id"_s, 7},
                             {u"client_id"_s, 9},
                             {u"cond_code"_s, u"3,5"_s},
                             {u"payment_curr"_s, u"USD"_s},
                             {u"notice"_s, u"звонить"_s},
                             {u"send_email"_s, 1}}));
    // An edit copy of placed order 40 opens on the customer tab, showing that order's values.
    const qint64 copy = newDraft(editor::DraftKind::EditCopy, 40);
    openEditor(copy);
    EXPECT_EQ(window->findChild<QTabWidget *>(u"PCOrder"_s)->currentWidget()->objectName(), u"TSClient"_s);
    EXPECT_EQ(control<QLineEdit>("ECode")->text(), u"A-40"_s);
    EXPECT_EQ(control<QDateEdit>("DTDate")->date(), QDate(2024, 5, 10));
    EXPECT_EQ(control<QTimeEdit>("DTTime")->time(), QTime(12, 34));
    EXPECT_TRUE(control<QRadioButton>("RGStatus1")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("RGGetPayment1")->isChecked());
    EXPECT_EQ(control<QComboBox>("DBManager")->currentText(), u"Петров"_s);
    EXPECT_EQ(control<QLineEdit>("EClientID")->text(), u"9"_s);
    EXPECT_FALSE(control<QLineEdit>("EClientID")->isEnabled()) << "the customer of a placed order stays";
    // The stored "3,5" is shown as one code per line.
    EXPECT_EQ(control<QPlainTextEdit>("MCondCode")->toPlainText(), u"3\n5"_s);
    EXPECT_EQ(control<QPlainTextEdit>("MNotice")->toPlainText(), u"звонить"_s);
    EXPECT_TRUE(control<QCheckBox>("CBSendEmail")->isChecked());
    EXPECT_EQ(control<QLineEdit>("EPaymentCurr")->text(), u"USD"_s);

    control<QDateEdit>("DTDate")->setDate(QDate(2024, 7, 2));
    control<QTimeEdit>("DTTime")->setTime(QTime(18, 5));
    control<QRadioButton>("RGStatus2")->setChecked(true);
    control<QRadioButton>("RGGetPayment0")->setChecked(true);
    // Clearing the manager stores 0.
    QTest::mouseClick(control<QPushButton>("BManagerClear"), Qt::LeftButton);
    type("EPartnerID", u"x7"_s); // no number: 0
    control<QPlainTextEdit>("MInsideNote")->setPlainText(u"внутри"_s);
    control<QPlainTextEdit>("MSendNote")->setPlainText(u"текст"_s);
    control<QCheckBox>("CBErrorIgnore")->setChecked(true);
    // The comma decimal "12,5" is stored as 12.5.
    type("EDiscSum", u"12,5"_s);
    // BPreliminary closes the window as accepted and saves into folder 2.
    click("BPreliminary");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->savedFolder(), 2);
    EXPECT_EQ(draftValue(copy, u"folder"_s).toInt(), 2);
    EXPECT_EQ(draftValue(copy, u"date_time"_s).toString(), u"2024-07-02 18:05:00"_s);
    EXPECT_EQ(draftValue(copy, u"status"_s).toInt(), 2);
    EXPECT_EQ(draftValue(copy, u"get_payment"_s).toInt(), 1);
    EXPECT_EQ(draftValue(copy, u"manager_id"_s).toInt(), 0);
    EXPECT_EQ(draftValue(copy, u"partner_id"_s).toInt(), 0);
    EXPECT_EQ(draftValue(copy, u"client_id"_s).toInt(), 9);
    EXPECT_EQ(draftValue(copy, u"inside_note"_s).toString(), u"внутри"_s);
    EXPECT_EQ(draftValue(copy, u"send_note"_s).toString(), u"текст"_s);
    EXPECT_EQ(draftValue(copy, u"error_ignore"_s).toInt(), 1);
    EXPECT_EQ(draftValue(copy, u"disc_sum"_s).toDouble(), 12.5);
    // Each code is stored on its own line ending in \r\n. The new order's "3 5" below gives the
    // same text, so both a comma and a space separate codes.
    EXPECT_EQ(draftValue(copy, u"cond_code"_s).toString(), u"3\r\n5\r\n"_s);
    // The copy keeps the placed order's id 40 and its code A-40.
    EXPECT_EQ(draftValue(copy, u"order_id"_s).toInt(), 40);
    EXPECT_EQ(draftValue(copy, u"code"_s).toString(), u"A-40"_s);

    // A new order: "3 5" in the code, the customer id editable and unreadable.
    const qint64 fresh = newDraft();
    ASSERT_TRUE(editorrows::setDraftCondCode(db, fresh, u"3 5"_s));
    openEditor(fresh);
    EXPECT_EQ(control<QLineEdit>("ECode")->text(), u"Новый заказ"_s);
    EXPECT_TRUE(control<QLineEdit>("EClientID")->isEnabled());
    // A new order starts with no manager chosen.
    EXPECT_EQ(control<QComboBox>("DBManager")->currentIndex(), -1);
    control<QComboBox>("DBManager")->setCurrentIndex(1);
    // "abc" is not a number and stores customer 0.
    type("EClientID", u"abc"_s);
    // BDraft saves into folder 3, and the date stays the one makeDraft set.
    click("BDraft");
    EXPECT_EQ(window->savedFolder(), 3);
    EXPECT_EQ(draftValue(fresh, u"client_id"_s).toInt(), 0);
    EXPECT_EQ(draftValue(fresh, u"manager_id"_s).toInt(), 8);
    EXPECT_EQ(draftValue(fresh, u"cond_code"_s).toString(), u"3\r\n5\r\n"_s);
    EXPECT_EQ(draftValue(fresh, u"date_time"_s).toString(), u"2024-06-01 09:30:00"_s);
    // Neither save raised a message.
    EXPECT_EQ(responder().messageTexts(), QStringList());
}

TEST_F(OrderEdit, SendingChecksTheLinesAndTheCustomerThePreliminaryAndDraftFoldersDoNot)
{
    const qint64 id = newDraft();
    openEditor(id);
    // Three field rows: the folder, its child indented, and the level-0 field.
    EXPECT_EQ(clientNames(), (QStringList{u"Контакты"_s, u"    · Имя"_s, u"· Город"_s}));
    // With no line, BSend shows one error and keeps the window open with nothing saved. The empty
    // field rows are removed from draft_client_field all the same.
    click("BSend");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->savedFolder(), std::nullopt);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(responder().messages()[0].text, u"Заказ не может быть сохранен, в нем нет ни одного товара!"_s);
    EXPECT_EQ(rowCount(db, u"draft_client_field"_s), 0) << "the empty fields were removed";

    addLine(id, 900);
    responder().reset();
    // With a line but no customer id or field value, a warning comes instead. Every field is
    // offered again, and the draft stays in folder 3.
    click("BSend");
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(responder().messages()[0].text,
              u"Заказ не может быть сохранен, нет какой-либо информации о покупателе!"_s);
    EXPECT_EQ(clientNames().size(), 3) << "every field is offered again";
    EXPECT_EQ(draftValue(id, u"folder"_s).toInt(), 3);

    // A customer id alone is enough: BSend stores 5 and saves into folder 1.
    type("EClientID", u"5"_s);
    click("BSend");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->savedFolder(), 1);
    EXPECT_EQ(draftValue(id, u"folder"_s).toInt(), 1);
    EXPECT_EQ(draftValue(id, u"client_id"_s).toInt(), 5);

    // An empty new order goes into the drafts and the preliminary orders without a word.
    for (const char *name : {"BDraft", "BPreliminary"}) {
        responder().reset();
        const qint64 empty = newDraft();
        openEditor(empty);
        // Neither of these buttons checks the lines or the customer.
        click(name);
        EXPECT_FALSE(window->isVisible()) << name;
        EXPECT_EQ(responder().messageTexts(), QStringList()) << name;
    }
}

TEST_F(OrderEdit, CancelKeepsAddedLinesAndDropsTheCustomerGridEdits)
{
    const qint64 id = newDraft();
    openEditor(id);
    pickedGoods = 501;
    // The line dialog TFOrderEditGoods, confirmed with BOk, adds goods 501 at price 100, shown as
    // "100,00".
    responder().onModal([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), u"TFOrderEditGoods"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    control<QAction>("AGoodsAdd")->trigger();
    EXPECT_EQ(editorrows::draftLineGoods(db, id), QVariantList{501});
    EXPECT_EQ(control<QLineEdit>("EItogoSum")->text(), u"100,00"_s);
    EXPECT_TRUE(control<QAction>("AGoodsEdit")->isEnabled());

    // Омск is set in the city field but not yet saved.
    setClientValue(3, u"Омск"_s);
    // Cancel leaves the line added above in draft_basket and drops the city value. The draft stays
    // in folder 3 and no saved folder is reported.
    click("BCancel");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->savedFolder(), std::nullopt);
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 1);
    EXPECT_EQ(rowCount(db, u"draft_client_field"_s), 0) << "the edit dropped, the empty fields removed";
    EXPECT_EQ(draftValue(id, u"folder"_s).toInt(), 3);
}

TEST_F(OrderEdit, TheWindowsItOpensTakeTheirTablesThroughTheHostItsMakerHandedIn)
{
    QList<QStringList> opened;
    // Collects each list of tables the host is asked to open.
    const core::ListWindowHost host{.openTables = [&](const QStringList &tables) { opened << tables; }};
    // Set before openEditor, which then keeps this window and its host.
    window = std::make_unique<orders::TFOrderEdit>(nullptr, kept.registry(), host, services());
    openEditor(newDraft());
    // Cleared after opening, so only the lists from the two actions below count.
    opened.clear();
    pickedGoods = 501;
    responder().onModal([](QDialog *line) { line->reject(); });
    control<QAction>("AGoodsAdd")->trigger();
    responder().onModal([](QDialog *catalogue) { catalogue->reject(); });
    control<QAction>("AClientCatalog")->trigger();
    // The line dialog asks for param_value, store_add, param and provider, and the customer
    // catalogue for client and client_field_value; both dialogs are rejected.
    EXPECT_EQ(opened, (QList<QStringList>{{u"param_value"_s, u"store_add"_s, u"param"_s, u"provider"_s},
                                          {u"client"_s, u"client_field_value"_s}}))
        << responder().describe().toStdString();
}

TEST_F(OrderEdit, AStoredLineOpensWithItsSuppliersNameAndIsWrittenBack)
{
    ASSERT_TRUE(insertRow(db, u"provider"_s, {{u"id"_s, 8}, {u"name"_s, u"Склад"_s}}));
    const qint64 id = newDraft();
    addLine(id, 900, 0, 8);
    openEditor(id);
    control<core::DataGrid>("DBGoods")->setCurrentKey(900);
    QString supplierShown;
    responder().onModal([&supplierShown](QDialog *dialog) {
        supplierShown = child<QLineEdit>(dialog, "EProviderName")->text();
        auto *how = child<QLineEdit>(dialog, "EHow");
        how->selectAll();
        QTest::keyClicks(how, u"3"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    control<QAction>("AGoodsEdit")->trigger();
    EXPECT_EQ(supplierShown, u"Склад"_s);
    // The quantity 3 is written back with supplier 8 kept, and the total becomes 90 × 3 = 270.
    EXPECT_EQ(editorrows::draftLineQuantityAndSupplier(db, 900).toString(), u"3:8"_s);
    EXPECT_EQ(control<QLineEdit>("EItogoSum")->text(), u"270,00"_s);
}

TEST_F(OrderEdit, TheCustomerGridOffersEachFieldsPresetsAndEveryFieldKeepsItsValue)
{
    const qint64 id = newDraft();
    // Field 2 has a stored value. Field -2 has no client_field row but keeps its value all the
    // same.
    ASSERT_TRUE(insertRow(
        db, u"draft_client_field"_s,
        {{u"order_id"_s, id}, {u"field_id"_s, 2}, {u"value_text"_s, u"Иван"_s}, {u"absindex"_s, 9}}));
    ASSERT_TRUE(insertRow(db, u"draft_client_field"_s,
                          {{u"order_id"_s, id}, {u"field_id"_s, -2}, {u"value_text"_s, u"a@b.ru"_s}}));
    addLine(id, 900);
    openEditor(id);
    auto *model = clientGrid()->rowsModel();
    EXPECT_EQ(model->value(model->rowOfKey(2), u"value_text"_s).toString(), u"Иван"_s);
    clientGrid()->setCurrentRow(model->rowOfKey(3));
    // Field 3 offers its presets by pos, Омск before Тверь; field 2 offers none.
    EXPECT_EQ(clientGrid()->currentChoices(), (QStringList{u"Омск"_s, u"Тверь"_s}));
    clientGrid()->setCurrentRow(model->rowOfKey(2));
    EXPECT_EQ(clientGrid()->currentChoices(), QStringList());
    // Folder row 1 is shown in bold.
    EXPECT_TRUE(model->index(model->rowOfKey(1), 0).data(Qt::FontRole).value<QFont>().bold());

    setClientValue(3, u"Тверь"_s);
    // "Добавить все поля" keeps a value typed but not yet saved.
    control<QAction>("AClientFieldAddAll")->trigger();
    EXPECT_EQ(model->value(model->rowOfKey(3), u"value_text"_s).toString(), u"Тверь"_s);
    // Esc in the grid stays there.
    clientGrid()->setFocus();
    QTest::keyClick(clientGrid(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    // Send raises no message now, since the draft has a line and field values.
    click("BSend");
    EXPECT_EQ(responder().messageTexts(), QStringList());
    // By field id: -2 and 2 keep their values, 3 gets Тверь, and folder 1 is stored with an empty
    // value.
    EXPECT_EQ(editorrows::draftFieldsWithValues(db, id),
              (QVariantList{u"-2=a@b.ru"_s, u"1="_s, u"2=Иван"_s, u"3=Тверь"_s}));
}

TEST_F(OrderEdit, TheCustomerIdEnablesTheEmailAndTheFetch)
{
    openEditor(newDraft());
    auto *email = control<QLineEdit>("EClientEmail");
    auto *load = control<QPushButton>("BClientFieldLoad");
    EXPECT_TRUE(email->isEnabled());
    EXPECT_FALSE(load->isEnabled());
    // A customer id other than 0 disables EClientEmail and enables BClientFieldLoad; typing 0
    // turns both back.
    type("EClientID", u"12"_s);
    EXPECT_FALSE(email->isEnabled());
    EXPECT_TRUE(load->isEnabled());
    type("EClientID", u"0"_s);
    EXPECT_TRUE(email->isEnabled());
    EXPECT_FALSE(load->isEnabled());
}

TEST_F(OrderEdit, DeleteWithNoLineSelectedDeletesTheCurrentLineAfterTheQuestion)
{
    const qint64 id = newDraft();
    addLine(id, 900);
    addLine(id, 901, 1);
    openEditor(id);
    auto *goods = control<core::DataGrid>("DBGoods");
    // The title of column 4 ends with the base currency name that newDraft passed.
    EXPECT_EQ(goods->gridModel()->columns()[4].title, u"Цена|Базовая, руб."_s);
    // With nothing selected, delete acts on the current line, 901.
    EXPECT_EQ(goods->selectedCount(), 0);
    goods->setCurrentKey(901);
    // No keeps both lines and Yes removes 901; the same question is asked both times.
    responder().expectAnswer(Answer::No);
    control<QAction>("AGoodsDel")->trigger();
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 2);
    responder().expectAnswer(Answer::Yes);
    control<QAction>("AGoodsDel")->trigger();
    EXPECT_EQ(responder().messageTexts(), QStringList(2, u"Действительно удалить выбранные товары?"_s));
    EXPECT_EQ(editorrows::draftLineIds(db), QVariantList{900});
    EXPECT_EQ(control<QLineEdit>("EItogoSum")->text(), u"180,00"_s);
}

TEST_F(OrderEdit, FieldValuesComeFromTheStorefrontAndAFailureChangesNothing)
{
    // The storefront's customer 12 with a login and a city.
    seed({{u"client"_s, {{u"id"_s, u"login"_s, u"email"_s}, {{12, u"ivan"_s, u"i@x.ru"_s}}}},
          {u"client_field_value"_s,
           {{u"client_id"_s, u"id"_s, u"name"_s, u"value_text"_s, u"absindex"_s},
            {{12, 3, u"Город"_s, u"Омск"_s, 2}}}}});
    const qint64 id = newDraft();
    openEditor(id);
    type("EClientID", u"12"_s);
    // The draft's field ids before any fetch, compared after each failure.
    const QVariantList before = editorrows::draftFieldIds(db, id);

    // A failed request and an unreadable reply change nothing and leave the action on.
    standIn().queue(ScriptedReply::raw("PHP_ERROR broken"));
    standIn().queue(ScriptedReply::zipResult("orders_result_000000000000000000", "<CLIENT><FIELDS>"));
    // Each attempt asks its question, answered Yes, then fails. The draft's fields, its customer 0
    // and the fetch button all stay as they were.
    for (int attempt = 0; attempt < 2; ++attempt) {
        responder().expectAnswer(Answer::Yes);
        QTest::mouseClick(control<QPushButton>("BClientFieldLoad"), Qt::LeftButton);
        EXPECT_EQ(editorrows::draftFieldIds(db, id), before);
        EXPECT_EQ(draftValue(id, u"client_id"_s).toInt(), 0);
        EXPECT_TRUE(control<QPushButton>("BClientFieldLoad")->isEnabled());
    }
    const QStringList shown = responder().messageTexts();
    // Four messages: the two questions and one failure message for each.
    EXPECT_EQ(shown.size(), 4) << shown.join(u" | "_s).toStdString(); // two questions, two failures

    responder().reset();
    responder().expectAnswer(Answer::Yes);
    // The third fetch asks its question and shows no failure.
    QTest::mouseClick(control<QPushButton>("BClientFieldLoad"), Qt::LeftButton);
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Внимание! Текущие значения полей будут утеряны, продолжить?"_s});
    const auto requests = s_standIn->requests();
    ASSERT_FALSE(requests.isEmpty());
    // It goes to /admin/orders.php as GET_CLIENT_FIELDS, with the draft id and customer 12 in its
    // values.
    EXPECT_EQ(requests.last().script, u"/admin/orders.php"_s);
    EXPECT_EQ(requests.last().part("command")->content, "GET_CLIENT_FIELDS");
    EXPECT_EQ(requests.last().part("values")->content,
              "order_id=%1&client_id=12"_ba.replace("%1", QByteArray::number(id)));
    // The negative fields hold the customer's login and e-mail, plus an empty -1; field 3 gets
    // Омск from the seeded value.
    EXPECT_EQ(editorrows::draftFieldsWithSetValues(db, id),
              (QVariantList{u"-3=ivan"_s, u"-2=i@x.ru"_s, u"-1="_s, u"3=Омск"_s}));
    // Customer 12 is stored, and the grid lists only the field that has a value, "· Город".
    EXPECT_EQ(draftValue(id, u"client_id"_s).toInt(), 12);
    EXPECT_EQ(clientNames(), QStringList{u"· Город"_s});
}

TEST_F(OrderEdit, TheOrderDesksSwitches)
{
    // Each switch is set on the fixture's vendbase policy before the editor opens with it.
    policy.scriptPath = u"/admin/trader.php"_s;
    policy.editorManagerBlock = false;
    policy.editorResetsChannel = false;
    policy.editorConverts = false;
    policy.editorScrollBox = true;
    // A currency of rate 30: the desk takes the price unchanged.
    ASSERT_TRUE(insertRow(db, u"currency"_s, {{u"id"_s, 20}, {u"name"_s, u"USD"_s}, {u"multiplex"_s, 30}}));
    ASSERT_TRUE(editorrows::setGoodsPriceCurrency(db, 501, 20));
    ASSERT_TRUE(placedOrder(db, 40, 1, 1, u"2024-05-10 12:00:00"_s, {{u"manager_id"_s, 7}}));
    const qint64 id = newDraft(editor::DraftKind::EditCopy, 40);
    openEditor(id);
    // editorManagerBlock false hides the manager box, and editorScrollBox true gives the
    // parameters tab a scroll bar when needed.
    EXPECT_FALSE(control<QGroupBox>("GBManager")->isVisible());
    EXPECT_EQ(control<QScrollArea>("TSParams")->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    pickedGoods = 501;
    responder().onModal(
        [](QDialog *dialog) { QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton); });
    control<QAction>("AGoodsAdd")->trigger();
    // With editorConverts false, goods 501 at 100 in currency 20 (rate 30) stays at 100.
    EXPECT_EQ(editorrows::draftLinePrice(db, id).toDouble(), 100.0);
    type("EClientID", u"3"_s);
    standIn().queue(ScriptedReply::zipResult("orders_result_000000000000000000", "<X><FIELDS/></X>"));
    responder().expectAnswer(Answer::Yes);
    control<QAction>("AClienFieldLoad")->setEnabled(true);
    control<QAction>("AClienFieldLoad")->trigger();
    // The fetch goes to the scriptPath set above.
    EXPECT_EQ(s_standIn->requests().last().script, u"/admin/trader.php"_s);
    click("BPreliminary");
    EXPECT_EQ(window->savedFolder(), 2);
    // The copy of order 40 keeps manager 7 after the save.
    EXPECT_EQ(draftValue(id, u"manager_id"_s).toInt(), 7) << "the desk leaves the owner alone";
}

TEST_F(OrderEdit, TheOrderFilesDraftActions)
{
    // Order 40 has one archive line of goods 501; order 41 has status 3 and sid s41.
    ASSERT_TRUE(placedOrder(db, 40, 1, 1, u"2024-05-10 12:00:00"_s));
    ASSERT_TRUE(
        insertRow(db, u"archive_basket"_s, {{u"id"_s, 1}, {u"order_id"_s, 40}, {u"store_id"_s, 501}}));
    ASSERT_TRUE(
        placedOrder(db, 41, 2, 1, u"2024-05-11 12:00:00"_s, {{u"status"_s, 3}, {u"sid"_s, u"s41"_s}}));
    QFile ini(shopDir + u"/Shop.ini"_s);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A fixed range over 2024, with the automatic dates and clearing off, that takes in both
    // orders' May dates.
    ini.write("[ArchiveOrders]\nGetOrderFrom=01.01.2024\nGetOrderTo=31.12.2024\nGetOrderAutoFrom=False\n"
              "GetOrderAutoTo=False\nGetOrderAutoClear=False\n");
    ini.close();
    archiveWindow = std::make_unique<orders::TFArchiveOrders>(nullptr, kept.registry(),
                                                              core::ListWindowHost{}, services(menu.get()));
    orders::attachDraftActions(*archiveWindow->view());
    archiveWindow->setShop(shop);
    archiveWindow->show();
    orders::ArchiveOrdersView *panel = archiveWindow->view();
    auto *tabs = child<QTabBar>(archiveWindow.get(), "TCOrders");

    // "Создать новый заказ", cancelled: nothing left.
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    // The new draft's dialog is rejected: no draft remains and the file shows tab 3.
    panel->action(u"ANewOrder"_s)->trigger();
    EXPECT_EQ(rowCount(db, u"draft_order"_s), 0);
    EXPECT_EQ(tabs->currentIndex(), 3);

    // An edit copy saved into the preliminary orders shows tab 2 with it.
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(panel->grid().locateOrder(40));
    responder().onModal([](QDialog *dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, "BPreliminary"), Qt::LeftButton);
    });
    // The copy takes the placed order's archive line as its one draft line, and the file moves to
    // tab 2 with the copy current.
    panel->action(u"ACopyOrder"_s)->trigger();
    const QVariant copy = editorrows::draftIdOfPlacedOrder(db, 40);
    ASSERT_TRUE(copy.isValid());
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(panel->grid().currentOrderId(), copy.toLongLong());
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 1);

    // Again: No keeps the first copy; Yes makes it anew, and a cancel removes the new one.
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(panel->grid().locateOrder(40));
    responder().expectAnswer(Answer::No);
    // Copying again asks first, and No keeps only the first copy.
    panel->action(u"ACopyOrder"_s)->trigger();
    EXPECT_EQ(editorrows::draftIds(db), QVariantList{copy});
    responder().expectAnswer(Answer::Yes);
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    // Yes replaces the first copy with a new one, and rejecting the editor removes that too. No
    // draft or line remains, and tab 0 shows.
    panel->action(u"ACopyOrder"_s)->trigger();
    EXPECT_EQ(rowCount(db, u"draft_order"_s), 0);
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // A done order is offered as a new one, which keeps its sid.
    ASSERT_TRUE(panel->grid().locateOrder(41));
    responder().reset();
    responder().expectAnswer(Answer::Yes);
    responder().onModal(
        [](QDialog *dialog) { QTest::mouseClick(child<QPushButton>(dialog, "BDraft"), Qt::LeftButton); });
    panel->action(u"ACopyOrder"_s)->trigger();
    // Only the first 52 characters are compared.
    EXPECT_EQ(responder().messages().value(0).text.left(52),
              u"Выполненный или аннулированный заказ редактировать нельзя!"_s.left(52));
    // Order 41, with status 3, becomes a new draft: order 0, the new-order code and status 0, but
    // still carrying sid s41. BDraft then shows tab 3.
    EXPECT_EQ(editorrows::draftsOrderCodeSidAndStatus(db), QVariantList{u"0:Новый заказ:s41:0"_s});
    EXPECT_EQ(tabs->currentIndex(), 3);

    // Based on the current draft: a second draft without a sid; the cancel keeps tab 3.
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    // A second draft is made from the current one and removed by the cancel, which leaves one
    // draft.
    panel->action(u"ANewCopyOrder"_s)->trigger();
    EXPECT_EQ(rowCount(db, u"draft_order"_s), 1);
    EXPECT_EQ(tabs->currentIndex(), 3);
}

TEST_F(OrderEdit, TheEditorOpenedFromTheOrderFileTakesTheProgramsGoodsPicker)
{
    archiveWindow = std::make_unique<orders::TFArchiveOrders>(nullptr, kept.registry(),
                                                              core::ListWindowHost{}, services(menu.get()));
    orders::attachDraftActions(*archiveWindow->view());
    archiveWindow->setShop(shop);
    QString pickerWindow;
    // The picker records the window of the widget it is called with, or "none" for null, and
    // returns goods 501.
    archiveWindow->view()->setGoodsPicker([&](QWidget *owner) {
        pickerWindow = owner ? owner->window()->objectName() : u"none"_s;
        return qint64(501);
    });
    archiveWindow->show();
    // The first handler answers the editor that ANewOrder opens. AGoodsAdd inside it opens the
    // line dialog, which the second handler confirms, and then BDraft saves.
    responder().onModal([](QDialog *editor) {
        child<QAction>(editor, "AGoodsAdd")->trigger();
        QTest::mouseClick(child<QPushButton>(editor, "BDraft"), Qt::LeftButton);
    });
    responder().onModal(
        [](QDialog *line) { QTest::mouseClick(child<QPushButton>(line, "BOk"), Qt::LeftButton); });
    archiveWindow->view()->action(u"ANewOrder"_s)->trigger();
    // The picker set on the view was called with a widget in the editor's window.
    EXPECT_EQ(pickerWindow, u"TFOrderEdit"_s) << "the program's picker, opened over the editor";
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 1) << responder().describe().toStdString();
}

} // namespace
