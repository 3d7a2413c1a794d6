// The customer catalogue as a user drives it against the stand-in
// storefront: queries with their criteria, the count warning, failed and
// broken replies, the marks with the selection rule, the save, the mail
// link, and passwords that never reach a file or the request log.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/orders/OrdersFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/orders/ui/customers/ClientRows.h"
#include "tests/support/FindChild.h"

#include "core/widgets/DataGrid.h"
#include "orders/ui/customers/CustomerWindows.h"
#include "orders/ui/customers/UnitClient.h"
#include "orders/ui/customers/UnitClientParam.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gmock/gmock.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace dbtest;
using channeltest::StoreRows;
using orderstest::insertRow;
using platform::Answer;
using testsupport::responder;
using testsupport::ScriptedReply;

namespace {

// A password that reads differently in UTF-8 and Windows-1251.
const QString kSecret = u"Пароль-Ж7q"_s;

// Fixture that opens a TFClient window over the shop it inherits, seeds the storefront's tables
// through seed(), and wraps the window's grids, named actions and the modal responder, so that
// each test reads as a list of user steps. Its requests member holds the latest copy of
// standIn().requests(), which lets lastRequest() return a reference.
class ClientCatalogue : public channeltest::ShopWindowFixture<orders::TFClient>
{
protected:
    // The storefront's customers 1..n, registered on consecutive days of 2024
    // (so n is the newest), each with a password and two registration values.
    void seedStoreCustomers(int count)
    {
        // The first row names the columns. Each appended row gives its values in this same order,
        // so adding a column means adding a value at the matching place in the row below.
        StoreRows clients{{u"id"_s, u"login"_s, u"pass"_s, u"email"_s, u"proc"_s, u"suma"_s, u"category_id"_s,
                           u"category_name"_s, u"orders_suma"_s, u"reg_date"_s, u"last_date"_s,
                           u"rules_allow"_s}};
        StoreRows fields{{u"client_id"_s, u"id"_s, u"name"_s, u"value_text"_s, u"isfolder"_s, u"absindex"_s}};
        for (int id = 1; id <= count; ++id) {
            // Only customer 1 gets kSecret, so the password test has one known secret to look for
            // in both encodings. The others get "pwN". The day is padded to two digits, so id 3
            // gives "2024-01-03", which the grid shows as 03.01.2024. Later ids register later,
            // which makes n the newest.
            clients.rows.append(QVariantList{id, u"user%1"_s.arg(id), id == 1 ? kSecret : u"pw%1"_s.arg(id),
                                             u"u%1@example.ru"_s.arg(id), 0, 0, 0, QString(), u"100.5"_s,
                                             u"2024-01-%1"_s.arg(id, 2, 10, QChar(u'0')), u"2024-02-01"_s,
                                             1});
            // Each customer gets two values: an empty folder row "Адрес" (isfolder 1) and a field
            // row "Город N". Their absindex values 1 and 2 put the city in row 1 of the value
            // grid.
            fields.rows.append(QVariantList{id, 1, u"Адрес"_s, QString(), 1, 1});
            fields.rows.append(QVariantList{id, 2, u"Город"_s, u"Город %1"_s.arg(id), 0, 2});
        }
        // Both tables are seeded in one call, so the customers and their values arrive together.
        seed({{u"client"_s, clients}, {u"client_field_value"_s, fields}});
    }
    // storeTable returns a JSON object, and its "rows" array is what the size and password checks
    // inspect.
    QJsonArray storeRows(const QString &table) { return storeTable(table).value(u"rows"_s).toArray(); }

    void openWindow()
    {
        // Each call replaces the previous window. The shop and the vendbase policy for shopDir are
        // bound before show().
        window = std::make_unique<orders::TFClient>(nullptr, core::ListWindowHost{}, services(menu.get()));
        window->setShop(shop, orders::sync::OrdersPolicy::vendbase(shopDir));
        window->show();
    }
    core::DataGrid *grid() { return testsupport::child<core::DataGrid>(window.get(), "DBClient"); }
    core::DataGrid *fieldGrid() { return testsupport::child<core::DataGrid>(window.get(), "DBClientField"); }
    QAction *action(const char *name) { return testsupport::child<QAction>(window.get(), name); }
    void trigger(const char *name)
    {
        // ASSERT inside a void helper returns only from the helper. The calling test still stops
        // counting as passed, and the message names the disabled action.
        ASSERT_TRUE(action(name)->isEnabled()) << name << " is disabled";
        action(name)->trigger();
    }
    // The keys come back in grid order, so ElementsAre checks both the membership and the
    // newest-first sort.
    QList<qint64> listed() { return grid()->gridModel()->keys(); }
    QString shown(int row, const QString &field)
    {
        // The column is looked up by field name, so column order does not matter. The result is
        // the display text, formatted as the grid shows it, such as "100,50" for a stored 100.5.
        const int column = grid()->gridModel()->columnOf(field);
        return grid()->gridModel()->index(row, column).data().toString();
    }
    // Runs "Запрос покупателей", the dialog driven by `fill` (which presses a button).
    void query(std::function<void(QDialog *)> fill)
    {
        // The handler must be registered before the trigger: the search dialog runs modally, and
        // only the handler's button press ends it.
        responder().onModal(std::move(fill));
        trigger("AClientSearch");
    }
    static void press(QDialog *dialog, const char *button)
    {
        // The button is found by its object name inside the dialog and clicked with the left mouse
        // button, as a user would.
        QTest::mouseClick(testsupport::child<QPushButton>(dialog, button), Qt::LeftButton);
    }
    void queryAll()
    {
        // BAll is the query whose request carries GET_ALL_CLIENTS and no string_file part, as the
        // first test checks.
        query([](QDialog *d) { press(d, "BAll"); });
    }
    const testsupport::RecordedRequest &lastRequest()
    {
        // The list is copied again on each call because every query adds requests. The returned
        // reference stays valid only until the next lastRequest().
        requests = standIn().requests();
        return requests.last();
    }

    QList<testsupport::RecordedRequest> requests;
};

TEST_F(ClientCatalogue, AQueryOfAllLoadsTheCustomersWithTheirValuesNewestFirst)
{
    seedStoreCustomers(3);
    openWindow();
    // Before any query has run, the grid is closed, so saving is disabled.
    EXPECT_FALSE(action("AUpdateChanges")->isEnabled()) << "nothing listed yet";
    queryAll();
    const auto &request = lastRequest();
    EXPECT_EQ(request.script, u"/admin/clients.php"_s);
    EXPECT_EQ(request.part("command")->content, "GET_ALL_CLIENTS");
    EXPECT_FALSE(request.partNames().contains("string_file")) << "no text at all";
    // Customers 3, 2, 1 are in reverse registration order: the newest comes first.
    EXPECT_THAT(listed(), testing::ElementsAre(3, 2, 1));
    EXPECT_EQ(shown(0, u"login"_s), u"user3"_s);
    // The store sends "100.5" as text, and the grid shows it with a decimal comma and two
    // decimals.
    EXPECT_EQ(shown(0, u"orders_suma"_s), u"100,50"_s);
    EXPECT_EQ(shown(0, u"rules_allow"_s), u"Разрешено"_s);
    EXPECT_EQ(shown(0, u"reg_date"_s), u"03.01.2024"_s);
    // The password column shows only the mask, never the stored password.
    EXPECT_EQ(shown(0, u"pass"_s), orders::TFClient::passwordMask());
    const int sumColumn = grid()->gridModel()->columnOf(u"suma"_s);
    EXPECT_EQ(grid()->gridModel()->headerData(sumColumn, Qt::Horizontal).toString(), u"Сумма, руб."_s);
    // The values follow the current customer.
    EXPECT_EQ(fieldGrid()->gridModel()->rowCount(), 2);
    // Moving the current row reloads the value grid. Row 1 is the absindex-2 field, so customer 2
    // shows "Город 2".
    grid()->setCurrentKey(2);
    EXPECT_EQ(fieldGrid()->gridModel()->value(1, u"value_text"_s).toString(), u"Город 2"_s);
    for (const char *name : {"AClientSearch", "AUpdateChanges", "AClientParamSet", "ARemoveClients"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // A normal full query raises no message at all.
    EXPECT_EQ(responder().messageTexts(), QStringList());
}

TEST_F(ClientCatalogue, SearchSendsTheCriteriaAsTypedWithTheBoxKeysOfEachCase)
{
    seedStoreCustomers(3);
    // One local category (id 4) and one local field (id 2) give each combo box a single entry at
    // index 0. That is why the "after a choice" case expects 4 and 2.
    ASSERT_TRUE(insertRow(db, u"category"_s, {{u"id"_s, 4}, {u"name"_s, u"Опт"_s}, {u"pos"_s, 1}}));
    ASSERT_TRUE(insertRow(db, u"client_field"_s,
                          {{u"id"_s, 2}, {u"name"_s, u"Город"_s}, {u"isfolder"_s, 0}, {u"absindex"_s, 1}}));
    openWindow();
    struct Case
    {
        const char *what;
        std::function<void(QDialog *)> fill;
        QString category;
        QString field;
    };
    // Each case leaves the two combo boxes in a different state, and the body must carry the
    // matching ids. Untouched boxes send 0, BReset sends -1, the chosen entries send 4 and 2, and
    // the X buttons bring the boxes back to 0.
    const Case cases[] = {
        {"before any choice", [](QDialog *) {}, u"0"_s, u"0"_s},
        {"after a reset", [](QDialog *d) { press(d, "BReset"); }, u"-1"_s, u"-1"_s},
        {"after a choice",
         [](QDialog *d) {
             auto *category = testsupport::child<QComboBox>(d, "DBCBDiscCat");
             category->setCurrentIndex(0);
             // setCurrentIndex does not emit activated, which Qt emits only for user interaction.
             // The signal is therefore emitted by hand so that the dialog's handler records the
             // choice.
             emit category->activated(0);
             auto *field = testsupport::child<QComboBox>(d, "DBCBField");
             field->setCurrentIndex(0);
             emit field->activated(0);
         },
         u"4"_s, u"2"_s},
        {"after the X buttons",
         [](QDialog *d) {
             QTest::mouseClick(testsupport::child<QToolButton>(d, "BDiscCatClear"), Qt::LeftButton);
             QTest::mouseClick(testsupport::child<QToolButton>(d, "BFieldClear"), Qt::LeftButton);
         },
         u"0"_s, u"0"_s},
    };
    for (const Case &c : cases) {
        // The lambda captures c by reference. This is fine because it runs within query(), while
        // the loop variable is still alive.
        query([&](QDialog *d) {
            c.fill(d);
            press(d, "BSearch");
        });
        ASSERT_EQ(lastRequest().part("command")->content, "SEARCH_CLIENTS") << c.what;
        // The body is percent-encoded ASCII, so reading it as Latin-1 keeps it byte for byte.
        const QString sent = QString::fromLatin1(*lastRequest().someData);
        // Empty text boxes are sent as empty values, and the percent value defaults to "0,00",
        // with the comma encoded as %2C.
        EXPECT_TRUE(sent.startsWith(u"login=&email=&id=&proc_oper=&suma_oper=&proc_value=0%2C00"_s))
            << c.what;
        // The trailing "&" pins the whole value. Without it, an expected "4" would also match a
        // sent "&category_id=40".
        EXPECT_TRUE(sent.contains(u"&category_id="_s + c.category + u"&"_s))
            << c.what << ": " << sent.toStdString();
        EXPECT_TRUE(sent.contains(u"&field_id="_s + c.field + u"&"_s)) << c.what;
        // The same 16 separators (17 pairs) appear in every case, so no case adds or drops a
        // field.
        EXPECT_EQ(sent.count(u'&'), 16) << c.what;
    }

    // Typed criteria narrow the list; "<>" travels as its two characters encoded.
    query([](QDialog *d) {
        // An upper-case "USER2" still lists only customer 2. Index 4 of CBProc is the "<>"
        // comparison, sent as %3C%3E.
        QTest::keyClicks(testsupport::child<QLineEdit>(d, "ELogin"), u"USER2"_s);
        testsupport::child<QComboBox>(d, "CBProc")->setCurrentIndex(4);
        testsupport::child<QLineEdit>(d, "EProc")->setText(u"7"_s);
        press(d, "BSearch");
    });
    EXPECT_TRUE(lastRequest().someData->contains("&proc_oper=%3C%3E&"));
    EXPECT_THAT(listed(), testing::ElementsAre(2));

    // "Отмена" forgets the criteria: the next opening starts from the reset state.
    query([](QDialog *d) { press(d, "BCancel"); });
    // Cancelling leaves the last result, customer 2 alone, in the grid.
    EXPECT_THAT(listed(), testing::ElementsAre(2)) << "a cancelled query changes nothing";
    // The "?" value stays only if the handler never ran, so a skipped dialog fails the check
    // instead of passing as an empty text.
    QString loginShown = u"?"_s;
    query([&](QDialog *d) {
        loginShown = testsupport::child<QLineEdit>(d, "ELogin")->text();
        press(d, "BSearch");
    });
    // Because of the earlier cancel, the login box opens empty, and a search with no criteria
    // lists all three customers again.
    EXPECT_EQ(loginShown, QString());
    EXPECT_THAT(listed(), testing::ElementsAre(3, 2, 1));
}

TEST_F(ClientCatalogue, MoreMatchesThanTheReplyHoldsBringsTheCountWarning)
{
    seedStoreCustomers(5);
    // The storefront is told to hold at most 2 rows per reply, while 5 customers match.
    standIn().control("POST", "clients/transfer_cap", "2");
    openWindow();
    queryAll();
    EXPECT_EQ(listed().size(), 2);
    // The warning gives both the number found (5) and the number loaded (2), and it is a Warning
    // kind.
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Найдено покупателей по вашему запросу: 5. Удалось загрузить: 2. "
                          "Рекомендуем уточнить поисковый запрос."_s});
    EXPECT_EQ(responder().messages().first().kind, platform::MessageKind::Warning);

    responder().reset();
    // With the cap at 5, found and loaded are equal, so no message appears.
    standIn().control("POST", "clients/transfer_cap", "5");
    queryAll();
    EXPECT_EQ(listed().size(), 5);
    EXPECT_EQ(responder().messageTexts(), QStringList()) << "equal counts show nothing";
}

TEST_F(ClientCatalogue, AFailedOrBrokenQueryLeavesTheListsClosedAndTheTablesAsTheyWere)
{
    seedStoreCustomers(3);
    openWindow();
    queryAll();
    ASSERT_EQ(listed().size(), 3);
    // Three bad replies: raw error text, a ZIP_RESULT whose XML has an empty CLIENTS list, and one
    // whose XML is cut off. The same first argument is used in both zip results.
    const ScriptedReply replies[] = {
        ScriptedReply::raw("PHP_ERROR boom"),
        ScriptedReply::zipResult("0123456789abcdef0123456789abcdef",
                                 "<CLIENTS_DATA><CLIENTS/></CLIENTS_DATA>"),
        ScriptedReply::zipResult("0123456789abcdef0123456789abcdef", "<CLIENTS_DATA><CLIENTS>"),
    };
    for (const ScriptedReply &reply : replies) {
        responder().reset();
        // The queued reply answers only the next request. The query after the loop therefore gets
        // a normal reply.
        standIn().queue(reply);
        queryAll();
        // Each bad reply brings exactly one message. describe() prints what was shown when the
        // count is wrong.
        EXPECT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_EQ(fieldGrid()->gridModel()->rowCount(), 0);
        // The grid closes, yet the local table still holds the 3 rows of the earlier good query.
        EXPECT_EQ(rowCount(db, u"client"_s), 3) << "the previous query's rows stay";
        EXPECT_TRUE(action("AClientSearch")->isEnabled());
        // Over a closed list, only the search stays enabled.
        for (const char *name : {"AUpdateChanges", "AClientParamSet", "ARemoveClients", "ACopyPass"})
            EXPECT_FALSE(action(name)->isEnabled()) << name << " over a closed list";
    }
    responder().reset();
    queryAll();
    EXPECT_EQ(listed().size(), 3) << "the next query opens them again";
}

TEST_F(ClientCatalogue, MarksFollowTheSelectionRuleAndTheSaveSendsAndConfirmsThem)
{
    seedStoreCustomers(4);
    openWindow();
    queryAll(); // listed 4, 3, 2, 1

    // 4 and 3 selected, the cursor on 2: only the selection is marked.
    grid()->selectKeys({4, 3});
    grid()->setCurrentKey(2);
    // Yes answers the delete confirmation that ARemoveClients asks.
    responder().expectAnswer(Answer::Yes);
    trigger("ARemoveClients");
    // The marks are listed by id 1..4: customers 3 and 4 carry 2, the delete mark.
    EXPECT_EQ(clientrows::clientDoMarks(db), (QVariantList{0, 0, 2, 2}));
    // Row 0 is customer 4, the newest, and the grid shows its delete mark as "x".
    EXPECT_EQ(shown(0, u"do_mark"_s), u"x"_s);
    EXPECT_EQ(grid()->currentKey(), 2) << "back on the customer it was on";

    // The focused customer alone when none is selected; a marked one becomes edited.
    grid()->selection()->clearSelection();
    grid()->setCurrentKey(3);
    // Typing appends to the prefilled "0", giving "05,5", which is stored as 5.5. The keystrokes
    // alone tick the CBProc row.
    responder().onModal([](QDialog *d) {
        QTest::keyClicks(testsupport::child<QLineEdit>(d, "EProc"), u"5,5"_s);
        EXPECT_TRUE(testsupport::child<QCheckBox>(d, "CBProc")->isChecked()) << "typing ticks the row";
        press(d, "BOk");
    });
    trigger("AClientParamSet"); // typed after the prefilled "0"
    // Editing customer 3 replaces its delete mark with 1. Customer 4 still carries 2.
    EXPECT_EQ(clientrows::clientDoMarks(db), (QVariantList{0, 0, 1, 2}));
    EXPECT_DOUBLE_EQ(clientrows::clientProc(db, 3), 5.5);

    // A failed save keeps every mark.
    standIn().queue(ScriptedReply::raw("PHP_ERROR down"));
    responder().reset();
    trigger("AUpdateChanges");
    // After the failed save, both marks are still in place.
    EXPECT_EQ(clientrows::clientDoMarks(db), (QVariantList{0, 0, 1, 2}));

    responder().reset();
    trigger("AUpdateChanges");
    const auto &save = lastRequest();
    EXPECT_EQ(save.part("command")->content, "SAVE_CLIENT_PARAM");
    // The body holds one record per marked customer, each ending in ";", with "|" between values.
    // Customer 4 (mark 2) comes before customer 3 (mark 1, percent 5,5), in list order. Both end
    // with the orders sum, the rules flag and the two dates.
    EXPECT_EQ(*save.someData,
              "4|2|0|0|0|100,5|1|04.01.2024|01.02.2024;3|1|5,5|0|0|100,5|1|03.01.2024|01.02.2024;");
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Сохранение параметров покупателей выполнено"_s});
    // After the save, customer 4 is gone from the local table and customer 3's mark is back to 0.
    EXPECT_EQ(clientrows::clientIdsAndMarks(db), (QVariantList{u"1:0"_s, u"2:0"_s, u"3:0"_s}));
    EXPECT_THAT(listed(), testing::ElementsAre(3, 2, 1));
    const QJsonArray store = storeRows(u"client"_s);
    // The storefront now holds 3 rows as well, so the delete reached it too.
    EXPECT_EQ(store.size(), 3) << "deleted on the storefront";

    // Nothing marked: nothing is sent.
    const qsizetype sent = standIn().requests().size();
    responder().reset();
    trigger("AUpdateChanges");
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Нет данных для обновления!"_s});
    EXPECT_EQ(standIn().requests().size(), sent);
}

TEST_F(ClientCatalogue, PasswordsStayInMemoryOnlyAndTheLogShowsTheRepliesKind)
{
    seedStoreCustomers(2);
    // Both the beside view and the monitor are shown, so the log page and the monitor page receive
    // the traffic.
    view->showBeside();
    openWindow(); // takes the channel, which shows the dialogue page
    showMonitor();
    queryAll();
    grid()->setCurrentKey(1);
    // The password reaches the clipboard from memory, while no local row holds a password.
    trigger("ACopyPass");
    EXPECT_EQ(QApplication::clipboard()->text(), kSecret);
    EXPECT_EQ(clientrows::clientsWithPassword(db), 0);

    // A save and a second query go through the same guard.
    responder().onModal([](QDialog *d) {
        testsupport::child<QCheckBox>(d, "CBRulesAllowCheck")->setChecked(true);
        press(d, "BOk");
    });
    trigger("AClientParamSet");
    trigger("AUpdateChanges");
    queryAll();
    const QString log = logPage()->toPlainText();
    // The replies of both kinds are logged by kind only, with the note in place of their bodies.
    EXPECT_TRUE(log.contains(u"ZIP_RESULT [ответ не показан: в нем пароли]"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"QUERY_EXECUTE [ответ не показан: в нем пароли]"_s)) << log.toStdString();
    EXPECT_TRUE(monitorPage()->toPlainText().contains(u"ZIP_RESULT [ответ не показан"_s));
    // Neither pane holds customer 1's password or customer 2's "pw2".
    for (const QString &pane : {log, monitorPage()->toPlainText()}) {
        EXPECT_FALSE(pane.contains(kSecret));
        EXPECT_FALSE(pane.contains(u"pw2"_s));
    }
    // The storefront's rows do hold the password, so its absence elsewhere is not just missing
    // data.
    EXPECT_TRUE(QJsonDocument(storeRows(u"client"_s)).toJson().contains(kSecret.toUtf8()))
        << "the storefront holds it";

    // No file under the shop, the per-user folders or Temp holds its bytes.
    window->reject();
    window.reset();
    db.close();
    // Both encodings are searched, because the secret gives different bytes in UTF-8 and in
    // Windows-1251.
    const QByteArray forms[] = {kSecret.toUtf8(), platform::Win1251::encode(kSecret)};
    for (const QString &root : QStringList{shopDir, QDir::homePath(), platform::Paths::userTempDir()}) {
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Files that cannot be opened are skipped, not failed.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QByteArray &form : forms)
                EXPECT_FALSE(bytes.contains(form)) << file.fileName().toStdString();
        }
    }
}

TEST_F(ClientCatalogue, TheMailLinkCarriesThePlainAddressOnly)
{
    seedStoreCustomers(1);
    openWindow();
    queryAll();
    trigger("ASendMail");
    // The link holds only the mailto: scheme and the bare address.
    EXPECT_EQ(opened, QStringList{u"mailto:u1@example.ru"_s});

    // The statement updates every row, and with one customer that changes only customer 1's
    // address.
    ASSERT_TRUE(clientrows::setClientEmail(db, u"a@x.ru?attach=/etc/passwd"_s));
    // Reloading makes the grid read the changed address. The current key is set again because of
    // the reload.
    grid()->gridModel()->reload();
    grid()->setCurrentKey(1);
    opened.clear();
    responder().reset();
    trigger("ASendMail");
    // An address with a "?" part opens no link and brings one message instead.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(responder().messages().size(), 1);
}

TEST_F(ClientCatalogue, TheGridKeysRunTheActionsAndEscClearsThenCloses)
{
    seedStoreCustomers(2);
    openWindow();
    queryAll();
    grid()->setFocus();
    // Delete asks first; the default answer (No) leaves everything.
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Действительно удалить выбранных покупателей?"_s});
    EXPECT_EQ(rowCount(db, u"client"_s), 2);
    EXPECT_EQ(clientrows::clientsMarkedDeleted(db), 0);
    // Enter opens the parameter dialog (rejected unseen here).
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_EQ(responder().modals().size(), 2); // the search dialog, then this one
    EXPECT_EQ(responder().modals().last().objectName, u"TFClientParam"_s);
    // Esc first clears the selection the dialog showed, then closes the window.
    EXPECT_EQ(grid()->selectedCount(), 1);
    // The first Esc only clears the selection, and the window stays visible. The second Esc closes
    // it.
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_EQ(grid()->selectedCount(), 0);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClientCatalogue, EveryToolBarActionIsInSightAtTheFirstOpening)
{
    openWindow();
    auto *bar = testsupport::child<QToolBar>(window.get(), "TBClient");
    int shownActions = 0;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget *button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << action->objectName().toStdString();
        EXPECT_TRUE(button->isVisible())
            << action->objectName().toStdString() << " is behind the overflow arrow";
        ++shownActions;
    }
    // All four non-separator actions must have a visible button, so none sits behind the overflow
    // arrow.
    EXPECT_EQ(shownActions, 4);
}

TEST_F(ClientCatalogue, IsTheProgramsOneKeptWindowMadeForItsMainWindow)
{
    // Two programs in one process, each with its main window and kept windows.
    orderstest::TestKeptWindows program;
    orderstest::TestKeptWindows other;
    const core::StorefrontServices storefront = services(menu.get());
    const auto policy = orders::sync::OrdersPolicy::vendbase(shopDir);
    QList<QPointer<QDialog>> shown;
    // Each run records the dialog it is shown and rejects it, so runCustomerCatalogue returns
    // after each dialog is closed.
    const auto run = [&](orderstest::TestKeptWindows &kept) {
        responder().onModal([&](QDialog *dialog) {
            shown << dialog;
            dialog->reject();
        });
        orders::runCustomerCatalogue(kept.registry(), core::ListWindowHost{}, shop, storefront, policy);
    };
    run(program);
    run(program);
    run(other);
    ASSERT_EQ(shown.size(), 3);
    ASSERT_TRUE(shown[0] && shown[2]);
    EXPECT_EQ(shown[0]->objectName(), u"TFClient"_s);
    // The QPointers compare the dialog objects, so a second run on the same registry reuses the
    // first catalogue.
    EXPECT_EQ(shown[1], shown[0]) << "opened again, the same catalogue with its criteria";
    EXPECT_EQ(shown[0]->parentWidget(), &program.main()) << "made for the program's main window";
    EXPECT_EQ(shown[2]->parentWidget(), &other.main()) << "another program keeps a catalogue of its own";
    program.closeAll();
    other.closeAll();
    // Each QPointer turns null once its catalogue is destroyed by closeAll().
    EXPECT_TRUE(shown[0].isNull() && shown[2].isNull()) << "closed with the shop's windows";
}

TEST(ClientParamDialog, UntickingAValueLeavesItAndNothingTickedIsACancel)
{
    responder().reset();
    // The dialog is used on its own. ask() returns the parameters, or nothing when nothing was
    // ticked.
    orders::TFClientParam dialog(nullptr);
    const QList<orders::customers::Choice> categories{{4, u"Опт"_s}};
    const QVariantMap customer{{u"proc"_s, 2.5}, {u"category_id"_s, 4}, {u"rules_allow"_s, 1}};
    const auto ok = [&] {
        QTest::mouseClick(testsupport::child<QPushButton>(&dialog, "BOk"), Qt::LeftButton);
    };

    // Shown with the customer's values and nothing ticked: OK is a cancel.
    responder().onModal([&](QDialog *) {
        EXPECT_EQ(testsupport::child<QLineEdit>(&dialog, "EProc")->text(), u"2,5"_s);
        EXPECT_EQ(testsupport::child<QComboBox>(&dialog, "DBCBDiscCat")->currentText(), u"Опт"_s);
        ok();
    });
    // OK with no ticked row returns nothing, and the result is Rejected even though OK was
    // clicked.
    EXPECT_FALSE(dialog.ask(categories, customer));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Typing ticks the row; no number counts as 0.
    responder().onModal([&](QDialog *) {
        auto *proc = testsupport::child<QLineEdit>(&dialog, "EProc");
        proc->clear();
        // The text "abc" has no number, yet it ticks the row, and the percent arrives as 0.
        QTest::keyClicks(proc, u"abc"_s);
        EXPECT_TRUE(testsupport::child<QCheckBox>(&dialog, "CBProc")->isChecked());
        ok();
    });
    std::optional<orders::customers::BulkParameters> p = dialog.ask(categories, customer);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->proc, core::Money::fromUnits(0)) << "no number counts as 0";
    EXPECT_FALSE(p->setCategory);

    // An unticked row writes nothing; a cleared category ticks its row and writes none.
    responder().onModal([&](QDialog *) {
        auto *proc = testsupport::child<QLineEdit>(&dialog, "EProc");
        QTest::keyClicks(proc, u"1"_s);
        // Unticking after typing drops the percent. Clearing the category ticks that row, with id
        // 0 and an empty name.
        testsupport::child<QCheckBox>(&dialog, "CBProc")->setChecked(false);
        QTest::mouseClick(testsupport::child<QToolButton>(&dialog, "BDiscCatClear"), Qt::LeftButton);
        ok();
    });
    p = dialog.ask(categories, customer);
    ASSERT_TRUE(p);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(p->proc.has_value());
    EXPECT_TRUE(p->setCategory);
    EXPECT_EQ(p->categoryId, 0);
    EXPECT_EQ(p->categoryName, QString());
}

TEST(ClientParamDialog, ALongCategoryNameIsShownWhole)
{
    responder().reset();
    orders::TFClientParam dialog(nullptr);
    const QList<orders::customers::Choice> categories{
        {4, u"Опт"_s}, {7, u"Постоянный покупатель с накопительной скидкой"_s}};
    const QVariantMap customer{{u"category_id"_s, 7}};
    responder().onModal([&](QDialog *) {
        // As wide as its content asks, the layout gives the box its whole width.
        EXPECT_GE(dialog.width(), dialog.sizeHint().width()) << "the category box is cut short";
        dialog.reject();
    });
    dialog.ask(categories, customer);
}

} // namespace
