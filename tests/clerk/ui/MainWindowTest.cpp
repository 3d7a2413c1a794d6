// The order desk's main window as a user meets it: the first start, the
// refresh that mirrors the catalogue before it compares the orders, the
// button states by tab, its keys, closing with unsent statuses, the table
// check and a second desk on the same tables.
#include "tests/clerk/ui/DeskFixture.h"
#include "tests/clerk/ui/DeskTableRows.h"
#include "tests/orders/ui/ToolButtonClick.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/ShortcutClashes.h"

#include "Version.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/UnitAbout.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/MessageService.h"
#include "tests/support/FindChild.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class DeskMainWindow : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite() { startStandIn(); }

    QString columnTitle(const char *grid, const QString &field) const
    {
        for (const core::db::GridColumn &column :
             testsupport::child<core::DataGrid>(main.get(), grid)->gridModel()->columns()) {
            if (column.field == field)
                return column.title;
        }
        return {};
    }
    QTabBar *tabs() const { return testsupport::child<QTabBar>(main.get(), "TCOrders"); }
    QStringList commandsSent() const
    {
        QStringList out;
        for (const testsupport::RecordedRequest &request : standIn().requests()) {
            const testsupport::RecordedPart *command = request.part("command");
            out.append(request.script + u' ' + (command ? QString::fromLatin1(command->content) : QString()));
        }
        return out;
    }
};

TEST_F(DeskMainWindow, AFirstStartShowsEmptyListsTheDefaultAddressAndBareMoneyTitles)
{
    start();
    const QString version = u"Korvex Shop Trader v5.4.0."_s + QString::number(vb::kBuildNumber);
    EXPECT_EQ(main->windowTitle(), version + u" [http://www.example.com]"_s);
    EXPECT_EQ(main->versionTitle(), version);
    // No currency before the first catalogue: the plain titles, no bare comma.
    EXPECT_EQ(columnTitle("DBOrders", u"itogo_sum"_s), u"Итого"_s);
    EXPECT_EQ(columnTitle("DBGoods", u"new_price"_s), u"Цена|Отпускная"_s);
    EXPECT_EQ(testsupport::child<core::DataGrid>(main.get(), "DBOrders")->gridModel()->rowCount(), 0);
    EXPECT_TRUE(QFileInfo(files.databaseFile).isFile());
    EXPECT_TRUE(QFileInfo(files.reportsFolder + u"/ArchiveOrderSys.html"_s).isFile()) << "templates copied";
    EXPECT_FALSE(QDir(files.reportsFolder + u"/OrderList"_s).isEmpty());
    EXPECT_EQ(QDir(files.reportsFolder).entryList({u"Agent*"_s}), QStringList{})
        << "the watch agent's are not the desk's";
    EXPECT_FALSE(main->findChild<core::TFAbout *>()->isVisible()) << "the splash is gone";
    EXPECT_EQ(responder().messageTexts(), QStringList{});
    EXPECT_EQ(main->action(u"AReportSelectOrders"_s)->text(), u"Совокупный отчет заказов"_s);
    EXPECT_EQ(main->focusWidget(), testsupport::child<QWidget>(main.get(), "DBOrders"))
        << "the list of orders takes the input focus";
}

TEST_F(DeskMainWindow, TheRefreshMirrorsTheCatalogueFirstThenComparesTheOrdersAllOnTheTraderScript)
{
    signInAsAnna();
    seed(u"shop_values"_s, {u"key_name"_s, u"key_value"_s}, {{u"main_base_curr"_s, u"руб."_s}});
    seed(u"store"_s, {u"id"_s, u"name"_s, u"price"_s},
         {{u"4711"_s, u"Чай"_s, u"12.5"_s}, {u"4712"_s, u"Кофе"_s, u"3"_s}});
    start();
    responder().expectAnswer(platform::Answer::Yes); // "Обнаружено изменение базы данных..."
    main->action(u"ARefreshData"_s)->trigger();

    const QStringList sent = commandsSent();
    ASSERT_GE(sent.size(), 4) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent.first(), u"/admin/trader.php GET_LAST_UPDATE"_s);
    EXPECT_EQ(sent.last(), u"/admin/trader.php COMPARE_ARCHIVE_ORDERS"_s);
    for (const QString &line : sent)
        EXPECT_TRUE(line.startsWith(u"/admin/trader.php "_s)) << line.toStdString();
    const QList<QByteArray> parts = standIn().requests().first().partNames();
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(parts.mid(0, 3), (QList<QByteArray>{"login", "code", "command"}));

    EXPECT_EQ(desktablerows::goodsIds(db()), (QStringList{u"4711"_s, u"4712"_s}));
    EXPECT_EQ(ini().read(u"Main"_s, u"ManagerID"_s), u"3"_s);
    EXPECT_EQ(columnTitle("DBOrders", u"itogo_sum"_s), u"Итого, руб."_s);
    EXPECT_EQ(main->baseCurrencyName(), u"руб."_s);
    EXPECT_TRUE(responder().messageTexts().contains(u"Обновление заказов с сервера успешно завершено."_s))
        << responder().describe().toStdString();

    // The mirror is current now: the next refresh asks no question. (The
    // stand-in keeps its store: a reset would move its watermark.)
    const qsizetype sentBefore = commandsSent().size();
    responder().reset();
    main->action(u"ARefreshData"_s)->trigger();
    ASSERT_GT(commandsSent().size(), sentBefore);
    EXPECT_EQ(commandsSent().at(sentBefore), u"/admin/trader.php GET_LAST_UPDATE"_s);
    EXPECT_FALSE(responder().messageTexts().contains(
        u"Обнаружено изменение базы данных магазина на сервере, выполнить обновление?"_s));
}

// Fault: the desk kept the base currency it read at start-up, so after a
// catalogue brought one the reports, the order editor and the customer
// catalogue still named none ("Цена," with nothing after the comma) until a
// restart. The name now has one source that follows the catalogue.
TEST_F(DeskMainWindow, TheBaseCurrencyTheCatalogueBringsReachesEveryOrderWindowWithoutARestart)
{
    signInAsAnna();
    start();
    const auto titlesOf = [](QWidget *window, const char *grid, const QStringList &fields) {
        QStringList titles;
        for (const core::db::GridColumn &column :
             testsupport::child<core::DataGrid>(window, grid)->gridModel()->columns()) {
            if (fields.contains(column.field))
                titles << column.title;
        }
        return titles;
    };
    struct Step
    {
        QString currency; // what the storefront's catalogue holds
        QStringList ordersTitles, basketTitles, customerTitles;
        QString newOrderCurrency;
    };
    const Step steps[] = {
        {u"руб."_s,
         {u"Итого, руб."_s},
         {u"Цена|Базовая, руб."_s, u"Цена|Отпускная, руб."_s, u"Скидка, руб."_s},
         {u"Скидка|Сумма, руб."_s, u"Общая сумма заказов, руб."_s},
         u"руб."_s},
        {u"грн."_s,
         {u"Итого, грн."_s},
         {u"Цена|Базовая, грн."_s, u"Цена|Отпускная, грн."_s, u"Скидка, грн."_s},
         {u"Скидка|Сумма, грн."_s, u"Общая сумма заказов, грн."_s},
         u"грн."_s},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.currency.toStdString());
        seed(u"shop_values"_s, {u"key_name"_s, u"key_value"_s}, {{u"main_base_curr"_s, step.currency}});
        responder().reset();
        responder().expectAnswer(platform::Answer::Yes); // "Обнаружено изменение базы данных..."
        main->action(u"AReGetTables"_s)->trigger();
        ASSERT_EQ(main->baseCurrencyName(), step.currency) << responder().describe().toStdString();
        EXPECT_EQ(titlesOf(main.get(), "DBOrders", {u"itogo_sum"_s}), step.ordersTitles);

        QStringList basket;
        QString newOrderCurrency;
        responder().onModal([&](QDialog *editor) {
            basket = titlesOf(editor, "DBGoods", {u"price"_s, u"new_price"_s, u"disc_suma"_s});
            newOrderCurrency = desktablerows::newestDraftCurrency(db());
            editor->reject();
        });
        main->action(u"ANewOrder"_s)->trigger();
        EXPECT_EQ(basket, step.basketTitles);
        EXPECT_EQ(newOrderCurrency, step.newOrderCurrency) << "a new order is made in the new base currency";

        QStringList customers;
        responder().onModal([&](QDialog *catalogue) {
            customers = titlesOf(catalogue, "DBClient", {u"suma"_s, u"orders_suma"_s});
            catalogue->reject();
        });
        main->action(u"AClientCat"_s)->trigger();
        EXPECT_EQ(customers, step.customerTitles);
    }
}

TEST_F(DeskMainWindow, AWrongLoginOrPasswordIsSaidAsTheDeskWordsIt)
{
    signInAsAnna(u"wrong"_s);
    start();
    main->action(u"ARefreshData"_s)->trigger();
    EXPECT_TRUE(responder().messageTexts().contains(u"Ошибка идентификации! Проверьте логин и пароль."_s))
        << responder().describe().toStdString();
    EXPECT_TRUE(main->action(u"ARefreshData"_s)->isEnabled()) << "the actions are back after the failure";
}

// Fault: a password the storefront refused was kept until the program ended,
// so every later request failed the same way. It is forgotten at the refusal
// and asked for ("Ввод пароля") at the next request; the right one then signs
// the manager in.
TEST_F(DeskMainWindow, APasswordTheStorefrontRefusedIsAskedForAgainAtTheNextRequest)
{
    signInAsAnna(u"wrong"_s);
    start();
    main->action(u"ARefreshData"_s)->trigger();
    ASSERT_TRUE(responder().messageTexts().contains(u"Ошибка идентификации! Проверьте логин и пароль."_s))
        << responder().describe().toStdString();
    EXPECT_EQ(platform::secretStore().read(u"5.4.0/Trader/Password"_s), std::nullopt)
        << "the refused one is gone";

    responder().reset();
    responder().onModal([](QDialog *prompt) {
        EXPECT_EQ(prompt->objectName(), u"FPasswordPrompt"_s);
        testsupport::child<QLineEdit>(prompt, "EPassword")->setText(u"pw-анна"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(prompt, "BOk"), Qt::LeftButton);
    });
    responder().expectAnswer(platform::Answer::Yes); // "Обнаружено изменение базы данных..."
    main->action(u"ARefreshData"_s)->trigger();
    ASSERT_EQ(responder().modals().size(), 1) << responder().describe().toStdString();
    EXPECT_TRUE(responder().modals().first().handled);
    EXPECT_FALSE(responder().messageTexts().contains(u"Ошибка идентификации! Проверьте логин и пароль."_s))
        << responder().describe().toStdString();
    EXPECT_EQ(ini().read(u"Main"_s, u"ManagerID"_s), u"3"_s) << "signed in as anna";
}

// Fault: the refresh brings the catalogue mirror up to date first and went
// on to the orders whatever became of it, so Escape at the password prompt
// the mirror's request asked brought a second prompt and a second box from
// the orders' request. A cancelled prompt now ends the whole action: one
// prompt, one message, nothing sent, whichever way the refresh was asked for.
TEST_F(DeskMainWindow, EscapeAtThePasswordPromptEndsTheRefreshWithOnePromptAndOneMessage)
{
    ini().write(u"Connect"_s, u"ShopUrl"_s, standIn().baseUrl());
    ini().write(u"Connect"_s, u"Login"_s, u"anna"_s);
    start();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QWidget *grid = testsupport::child<QWidget>(main.get(), "DBOrders");
    const QList<std::pair<const char *, std::function<void()>>> ways{
        {"ARefreshData", [this] { main->action(u"ARefreshData"_s)->trigger(); }},
        {"Ctrl+R",
         [grid] {
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_R, Qt::ControlModifier);
         }},
        {"AReGetOrders", [this] { main->action(u"AReGetOrders"_s)->trigger(); }},
    };
    for (const auto &[way, ask] : ways) {
        SCOPED_TRACE(way);
        responder().reset();
        responder().onModal([](QDialog *prompt) {
            EXPECT_EQ(prompt->objectName(), u"FPasswordPrompt"_s);
            QTest::keyClick(testsupport::child<QLineEdit>(prompt, "EPassword"), Qt::Key_Escape);
        });
        ask();
        ASSERT_EQ(responder().modals().size(), 1) << responder().describe().toStdString();
        EXPECT_TRUE(responder().modals().first().handled);
        EXPECT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
        EXPECT_EQ(commandsSent(), QStringList{});
        EXPECT_TRUE(main->action(u"ARefreshData"_s)->isEnabled()) << "the actions are back";
    }
}

// Fault: with no order listed the report button stayed enabled for the
// template editor in its drop-down, and a click on the button itself did
// nothing at all. The click opens the drop-down, its own report greyed.
TEST_F(DeskMainWindow, AClickOnTheReportButtonWithNoOrderOpensItsDropDown)
{
    start();
    auto *button = testsupport::child<QToolButton>(main.get(), "TBReportOrderSys");
    ASSERT_FALSE(main->action(u"AReportOrderSys"_s)->isEnabled());
    EXPECT_EQ(orderstest::dropDownOfClick(button),
              (QStringList{u"AReportOrderSys (off)"_s, u"AEditReportSys"_s}));
    EXPECT_TRUE(responder().modals().isEmpty()) << responder().describe().toStdString();
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

TEST_F(DeskMainWindow, DeleteActsOnlyOnTheLocalTabsAndAnEmptyListOffersOnlyRefreshAndNew)
{
    start();
    ASSERT_TRUE(desktablerows::addPlacedOrder(db(), 1));
    ASSERT_TRUE(desktablerows::addDraftsToSend(db(), {u"D-1"_s}));
    struct Case
    {
        int tab;
        bool deleteOn;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        tabs()->setCurrentIndex(c.tab);
        EXPECT_EQ(main->action(u"ASetStatusDel"_s)->isEnabled(), c.deleteOn) << "tab " << c.tab;
        EXPECT_TRUE(main->action(u"ACopyOrder"_s)->isEnabled()) << "tab " << c.tab;
    }
    tabs()->setCurrentIndex(2); // no preliminary orders
    for (const QString &name : {u"ASetStatusDel"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"AArchiveUpdate"_s})
        EXPECT_FALSE(main->action(name)->isEnabled()) << name.toStdString();
    EXPECT_TRUE(main->action(u"ARefreshData"_s)->isEnabled());
    EXPECT_TRUE(main->action(u"ANewOrder"_s)->isEnabled());
    EXPECT_FALSE(main->findChild<QPushButton *>(u"BClose"_s)->isVisible())
        << "a main window has no close button";
}

// Fault guarded against: a double click on the goods of an order that has
// none opened the order editor as "Редактировать заказ" does; it edits the
// order only from a line of its goods.
TEST_F(DeskMainWindow, ADoubleClickOnTheGoodsEditsTheOrderOnlyWhenItHasLines)
{
    start();
    ASSERT_TRUE(desktablerows::addDraftsToSend(db(), {u"D-empty"_s, u"D-lines"_s}));
    ASSERT_TRUE(desktablerows::addDraftLine(db(), u"D-lines"_s, 4711));
    tabs()->setCurrentIndex(1); // "Заказы на отправку"
    auto *orders = testsupport::child<core::DataGrid>(main.get(), "DBOrders");
    auto *goods = testsupport::child<core::DataGrid>(main.get(), "DBGoods");
    struct Case
    {
        QString code;
        int lines;
        QStringList opened;
    };
    for (const Case &c : {Case{u"D-empty"_s, 0, {}}, Case{u"D-lines"_s, 1, {u"TFOrderEdit"_s}}}) {
        SCOPED_TRACE(c.code.toStdString());
        responder().reset();
        ASSERT_TRUE(orders->setCurrentKey(desktablerows::draftId(db(), c.code)));
        ASSERT_EQ(goods->gridModel()->rowCount(), c.lines);
        ASSERT_TRUE(main->action(u"ACopyOrder"_s)->isEnabled()) << "the order could be edited";
        // Where the first line stands, or would stand, beside the frozen code.
        const QPoint firstLine(goods->columnViewportPosition(1) + 4, 4);
        // A user's double click: the press and release of the first click come first.
        QTest::mouseClick(goods->viewport(), Qt::LeftButton, {}, firstLine);
        QTest::mouseDClick(goods->viewport(), Qt::LeftButton, {}, firstLine);
        QStringList opened;
        for (const testsupport::RecordedModal &modal : responder().modals())
            opened << modal.objectName;
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(responder().messageTexts(), QStringList{});
    }
}

TEST_F(DeskMainWindow, TheFunctionKeysReachTheirActionsAndEscClosesNothing)
{
    start();
    QList<QUrl> opened;
    platform::setDesktopOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    int pickerRuns = 0;
    main->setGoodsSelect([&pickerRuns] { ++pickerRuns; });
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QWidget *grid = testsupport::child<QWidget>(main.get(), "DBOrders");
    grid->setFocus();

    QTest::keyClick(grid, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(u"/help.html"_s)) << opened[0].toString().toStdString();
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_FALSE(responder().modals().isEmpty());
    EXPECT_EQ(responder().modals().last().className, u"orders::TFClient"_s);
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(pickerRuns, 1);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(main->isVisible());
    QTest::keyClick(grid, Qt::Key_F12);
    EXPECT_FALSE(main->isVisible());
    platform::setDesktopOpener({});
}

TEST_F(DeskMainWindow, ClosingWithUnsentStatusesAsksAndCancelKeepsTheDeskRunning)
{
    signInAsAnna();
    start();
    ASSERT_TRUE(desktablerows::addPlacedOrder(db(), 3));
    responder().expectAnswer(platform::Answer::Cancel);
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(responder().messageTexts().contains(
        u"Были установлены новые статусы для заказов, передать их на сервер?"_s));
    responder().expectAnswer(platform::Answer::No);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(standIn().requests().isEmpty()) << "No sends nothing";
}

// A window of the desk with work in it: closing asks whether to let it go,
// and No keeps it open.
class WindowWithWork : public QDialog
{
public:
    static inline const QString kQuestion = u"Закрыть окно без сохранения?"_s;
    using QDialog::QDialog;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (platform::Messages::askYesNo(this, kQuestion))
            QDialog::closeEvent(event);
        else
            event->ignore();
    }
};

// Fault: closing the desk asked only the orders panel's question: the windows
// showing were not closed first, so a window's own question was never asked
// and the order search did not keep its place.
TEST_F(DeskMainWindow, ClosingClosesTheShowingWindowsFirstAndOneThatStaysOpenKeepsTheDesk)
{
    const QString statusQuestion = u"Были установлены новые статусы для заказов, передать их на сервер?"_s;
    signInAsAnna();
    start();
    ASSERT_TRUE(desktablerows::addPlacedOrder(db(), 3));
    tabs()->setCurrentIndex(1);
    tabs()->setCurrentIndex(0); // the placed orders listed again, with the new one
    main->action(u"AOrderSearch"_s)->trigger();
    auto *search = testsupport::child<QWidget>(main.get(), "TFOrderSearch");
    ASSERT_TRUE(search->isVisible());
    search->move(123, 77);
    auto *work = new WindowWithWork(main.get());
    work->show();

    responder().expectAnswer(platform::Answer::No);
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(work->isVisible());
    EXPECT_EQ(responder().messageTexts(), QStringList{WindowWithWork::kQuestion})
        << "the desk asks nothing of its own while a window stays open";

    responder().reset();
    responder().expectAnswer(platform::Answer::Yes);
    responder().expectAnswer(platform::Answer::No);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(responder().messageTexts(), (QStringList{WindowWithWork::kQuestion, statusQuestion}));
    EXPECT_EQ(ini().read(u"ArchiveOrders"_s, u"OrderSearchLeft"_s), u"123"_s);
    EXPECT_EQ(ini().read(u"ArchiveOrders"_s, u"OrderSearchTop"_s), u"77"_s);
}

// Fault: the layout was saved at the end and never read back at the start.
TEST_F(DeskMainWindow, TheWindowOpensWhereItWasLeft)
{
    start();
    main->showNormal();
    main->setGeometry(40, 50, 900, 640);
    main->close();
    ASSERT_FALSE(main->isVisible());
    main.reset();
    start();
    EXPECT_EQ(main->size(), QSize(900, 640));
}

// Fault: every exit said "removeDatabase: connection ... is still in use": the
// tables' connection was closed while the orders panel and the kept windows
// still held it.
TEST_F(DeskMainWindow, TheDeskClosesItsTablesConnectionLast)
{
    start();
    main->action(u"AClientCat"_s)->setEnabled(true);
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    main->AClientCatExecute(); // a kept window on the tables
    testsupport::QtWarnings warnings;
    main->close();
    main.reset();
    EXPECT_EQ(warnings.containing(u"still in use"_s), QStringList{});
}

// Fault: "Выход" during the mirror closed the window while the reload went on
// unseen; now the reload stops, rolls back, and then the window closes.
TEST_F(DeskMainWindow, ClosingDuringTheMirrorStopsItAndLeavesTheTablesAsTheyWere)
{
    signInAsAnna();
    ini().write(u"Options"_s, u"RecordPerSession"_s, u"1"_s);
    seed(u"store"_s, {u"id"_s, u"name"_s}, {{u"4711"_s, u"Чай"_s}});
    start();
    responder().expectAnswer(platform::Answer::Yes);
    main->action(u"AGetTables"_s)->trigger();
    ASSERT_EQ(desktablerows::goodsIds(db()), QStringList{u"4711"_s});

    seed(u"store"_s, {u"id"_s, u"name"_s},
         {{u"4712"_s, u"Кофе"_s}, {u"4713"_s, u"Сахар"_s}, {u"4714"_s, u"Соль"_s}});
    int parts = 0;
    QObject::connect(&main->storefront().channel(), &core::channel::RequestChannel::logLine, main.get(),
                     [&](const QString &line) {
                         // "Выход" while the second part is on its way.
                         if (line.contains(u"GET_TABLE_DATA"_s) && ++parts == 2)
                             main->action(u"AClose"_s)->trigger();
                     });
    responder().expectAnswer(platform::Answer::Yes);
    main->action(u"AReGetTables"_s)->trigger();
    EXPECT_EQ(parts, 2) << "nothing asked after the stop";
    EXPECT_EQ(desktablerows::goodsIds(db()), QStringList{u"4711"_s}) << "the reload rolled back";
    EXPECT_TRUE(main->isVisible()) << "the window waits for the mirror to end";
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible()) << "and closes then";
}

TEST_F(DeskMainWindow, TheTableCheckRunsInProcessAndTheDeskStartsAgainOnItsTables)
{
    start();
    ASSERT_TRUE(desktablerows::addDraftsToSend(db(), {u"D-1"_s}));
    main->ADBUtilExecute();
    ASSERT_TRUE(db().isOpen()) << "connected again";
    const QStringList drafts = desktablerows::draftCodes(db());
    ASSERT_FALSE(drafts.isEmpty());
    EXPECT_EQ(drafts.first(), u"D-1"_s);
    EXPECT_EQ(tabs()->currentIndex(), 0) << "the start-up pass ran again";
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

// Fault: connecting again after the table check said "removeDatabase:
// connection ... is still in use": the orders view and the windows kept for
// the desk still held the tables' connection when it was closed.
TEST_F(DeskMainWindow, TheTableCheckConnectsAgainOnlyAfterEveryListAndWindowLetGoOfTheTables)
{
    start();
    ASSERT_TRUE(desktablerows::addPlacedOrder(db(), 1));
    main->action(u"AClientCat"_s)->setEnabled(true);
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    main->AClientCatExecute(); // a kept window on the tables
    const testsupport::QtWarnings warnings;
    main->ADBUtilExecute();
    EXPECT_EQ(warnings.containing(u"still in use"_s), QStringList{});
    ASSERT_TRUE(db().isOpen()) << "connected again";
    EXPECT_EQ(testsupport::child<core::DataGrid>(main.get(), "DBOrders")->gridModel()->rowCount(), 1)
        << "the orders listed again on the new connection";
    responder().reset();
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    main->AClientCatExecute();
    EXPECT_EQ(responder().messageTexts(), QStringList{}) << "the kept window works on the new connection";
}

// Fault: the table check deletes the windows the desk owns, the order file's
// dialogs among them, which the order file still pointed at: its next
// "Параметры получения заказов" or status change ended the program.
TEST_F(DeskMainWindow, TheOrderFilesDialogsOpenAgainAfterTheTableCheck)
{
    start();
    ASSERT_TRUE(desktablerows::addPlacedOrder(db(), 1));
    main->ADBUtilExecute(); // lists the order
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "made" : "after the next check");
        if (round == 1)
            main->ADBUtilExecute();
        responder().reset();
        for (const QString &name : {u"AOrderGetParam"_s, u"ASetStatusAccept"_s}) {
            ASSERT_TRUE(main->action(name)->isEnabled()) << name.toStdString();
            main->action(name)->trigger();
        }
        QStringList shown;
        for (const testsupport::RecordedModal &modal : responder().modals())
            shown << modal.objectName;
        EXPECT_EQ(shown, (QStringList{u"TFOrdersGetParam"_s, u"TFOrderSendNote"_s}));
    }
}

TEST_F(DeskMainWindow, AFailedTableCheckIsShownAndTheDeskStillStartsAgain)
{
    start();
    ASSERT_TRUE(desktablerows::addDraftsToSend(db(), {u"D-1"_s, u"D-2"_s}));
    {
        // A statement still reading keeps the rebuild from running.
        const auto reading = desktablerows::draftsBeingRead(db());
        ASSERT_TRUE(reading);
        main->ADBUtilExecute();
    }
    ASSERT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
    EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Error);
    ASSERT_TRUE(db().isOpen()) << "connected again after the failure";
    EXPECT_EQ(desktablerows::draftCount(db()).toInt(), 2);
    EXPECT_TRUE(main->action(u"ARefreshData"_s)->isEnabled());
}

TEST_F(DeskMainWindow, ASecondDeskOnTheSameTablesIsRefusedWithTheDatabaseMessage)
{
    start();
    core::Program secondProgram(clerk::programOptions());
    clerk::TFMain second(secondProgram, files);
    second.setSplashDelay(0);
    QSignalSpy started(&second, &clerk::TFMain::started);
    second.show();
    ASSERT_TRUE(started.wait(5000));
    EXPECT_TRUE(responder().messageTexts().contains(u"База данных магазина уже открыта другой программой."_s))
        << responder().describe().toStdString();
    EXPECT_TRUE(db().isOpen()) << "the first desk keeps its tables";
}

TEST_F(DeskMainWindow, TheAboutBoxSaysWhatTheDeskIs)
{
    start();
    auto *about = main->findChild<core::TFAbout *>();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->windowTitle(), u"О программе"_s);
    EXPECT_EQ(testsupport::child<QLabel>(about, "LVersion")->text(), u"5.4.0"_s);
    EXPECT_EQ(testsupport::child<QLabel>(about, "LEdition")->text(), QString::number(vb::kBuildNumber));
    EXPECT_TRUE(testsupport::child<QPlainTextEdit>(about, "MNotice")
                    ->toPlainText()
                    .startsWith(u"Korvex Shop Trader"_s))
        << testsupport::child<QPlainTextEdit>(about, "MNotice")->toPlainText().toStdString();
}

// A key two actions answer in one window runs neither: the desk's window and
// every window its menus open answer each key with one action.
TEST_F(DeskMainWindow, NoKeyIsTakenTwiceInTheDeskOrAnyWindowItsActionsOpen)
{
    start();
    QList<QAction *> openers;
    for (const QString &name : {u"ALogView"_s, u"AConnectParam"_s, u"AAbout"_s, u"AGoodsSelect"_s,
                                u"AClientCat"_s, u"AOrderSearch"_s, u"AOrderGetParam"_s}) {
        openers.append(main->action(name));
        EXPECT_NE(openers.last(), nullptr) << name.toStdString();
    }
    int checked = 0;
    const QStringList clashes = testsupport::shortcutClashesThrough(main.get(), openers, &checked);
    EXPECT_GE(checked, 4) << "the windows were reached";
    EXPECT_EQ(clashes, QStringList{}) << clashes.join(u'\n').toStdString();
}

} // namespace
