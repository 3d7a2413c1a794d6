// The order search window as a user drives it beside the order file: the
// first showing, the boxes that tick themselves, a search that narrows the
// list of placed orders, its place on the screen, its reports button, and
// the order desk's window without the manager.
#include "tests/orders/OrdersFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "orders/ui/archive/ArchiveOrderActions.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/search/SearchWindows.h"
#include "orders/ui/search/UnitOrderSearch.h"
#include "platform/IniFile.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;
using testsupport::child;
using testsupport::responder;

namespace {

// Each test gets a new shop holding three placed orders, their basket rows and two managers. The
// order file opens only through openArchive, and the search window is looked up as its child each
// time, never owned here.
class OrderSearchWindow : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shop.folder = newShop();
        shop.database = open(shop.folder);
        db = shop.database;
        // Order 1 is the only one with a manager (id 3), so choosing that manager lists only order
        // 1. The codes A-1, C-2 and B-3 sorted descending give keys 2, 3, 1.
        ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-03-12 10:00:00"_s,
                                {{u"code"_s, u"A-1"_s}, {u"manager_id"_s, 3}}));
        ASSERT_TRUE(placedOrder(db, 2, 1, 2, u"2024-03-13 10:00:00"_s, {{u"code"_s, u"C-2"_s}}));
        ASSERT_TRUE(placedOrder(db, 3, 0, 1, u"2024-03-14 10:00:00"_s, {{u"code"_s, u"B-3"_s}}));
        // Basket codes differ in case: "ab-1" and "AB-3" both match a goods-code search for "ab",
        // so that search lists orders 3 and 1 and leaves out order 2 with "cd-2".
        for (const auto &[id, order, code] :
             {std::tuple{1, 1, "ab-1"}, std::tuple{2, 2, "cd-2"}, std::tuple{3, 3, "AB-3"}})
            ASSERT_TRUE(insertRow(db, u"archive_basket"_s,
                                  {{u"id"_s, id},
                                   {u"order_id"_s, order},
                                   {u"store_id"_s, id},
                                   {u"code"_s, QString::fromLatin1(code)},
                                   {u"name"_s, u"Товар"_s},
                                   {u"how"_s, 1}}));
        // Two managers, so the first test expects the manager combo to hold exactly 2 entries.
        ASSERT_TRUE(insertRow(db, u"manager"_s, {{u"id"_s, 3}, {u"name"_s, u"Ольга"_s}, {u"pos"_s, 1}}));
        ASSERT_TRUE(insertRow(db, u"manager"_s, {{u"id"_s, 4}, {u"name"_s, u"Павел"_s}, {u"pos"_s, 2}}));
        menu = std::make_unique<QMenu>();
    }
    // The window goes first, so the search window and grid are destroyed while the connection
    // still exists. Both copies of the handle are then emptied, so no QSqlDatabase refers to the
    // connection when the base tear-down runs.
    void TearDown() override
    {
        window.reset();
        menu.reset();
        db = QSqlDatabase();
        shop.database = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // The search is attached before setShop, so it takes part in the shop being applied. With
    // byManager false, the shop is applied again under the order desk's policy with manager search
    // off. The fixed geometry keeps the placement test's expected position stable.
    void openArchive(bool byManager = true)
    {
        window = std::make_unique<orders::TFArchiveOrders>(nullptr, kept, core::ListWindowHost{},
                                                           core::StorefrontServices());
        orders::attachOrderSearch(*window->view());
        window->setShop(shop);
        if (!byManager) {
            // The order desk's switches, on the same panel.
            orders::sync::OrdersPolicy desk = orders::sync::OrdersPolicy::vendbase(shop.folder);
            desk.searchByManager = false;
            window->view()->setShop(shop, desk);
        }
        window->setGeometry(100, 100, 900, 600);
        window->show();
    }
    // The action toggles the window: a second trigger hides it and a third shows it again, as the
    // first test checks.
    orders::TFOrderSearch *openSearch()
    {
        QAction *action = window->view()->action(u"AOrderSearch"_s);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        return child<orders::TFOrderSearch>(window.get(), "TFOrderSearch");
    }
    // Keys come back in grid order, so each comparison checks the sort as well as which orders are
    // listed.
    QList<qint64> listed() { return child<core::DataGrid>(window.get(), "DBOrders")->gridModel()->keys(); }
    template <class W> W *in(orders::TFOrderSearch *search, const char *name)
    {
        return child<W>(search, name);
    }
    // Text goes in through key events, as a user types it, not through setText, so the handlers
    // that tick boxes run. An empty text is sent as Delete on the selected text, which clears the
    // box.
    void type(orders::TFOrderSearch *search, const char *name, const QString &text)
    {
        auto *edit = in<QLineEdit>(search, name);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    core::OpenShop shop;
    QSqlDatabase db;
    std::unique_ptr<QMenu> menu;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<orders::TFArchiveOrders> window;
};

// A filter set beforehand leaves only order 2. Opening the search for the first time must drop
// that filter and list all three orders again.
TEST_F(OrderSearchWindow, FirstShowingResetsEveryCriterionAndSearches)
{
    openArchive();
    // A narrowed list beforehand: the first showing's search lists every order again.
    window->view()->grid().setPlacedFilter({u"archive_order.id = ?"_s, {2}});
    ASSERT_EQ(listed(), QList<qint64>{2});
    orders::TFOrderSearch *search = openSearch();
    ASSERT_TRUE(search->isVisible());
    EXPECT_TRUE(search->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(listed(), (QList<qint64>{3, 2, 1}));
    // Amounts are shown with a decimal comma, so an empty sum reads "0,00".
    EXPECT_EQ(in<QLineEdit>(search, "EOrderSum")->text(), u"0,00"_s);
    EXPECT_EQ(in<QLineEdit>(search, "EOrderDelta")->text(), u"0,00"_s);
    EXPECT_EQ(in<QComboBox>(search, "CBOrderDeltaProc")->currentIndex(), -1);
    EXPECT_EQ(in<QDateEdit>(search, "DTOrderDateStart")->date(), QDate::currentDate());
    EXPECT_EQ(in<QDateEdit>(search, "DTOrderDateEnd")->date(), QDate::currentDate());
    for (const char *name :
         {"CBOrderCode", "CBOrderSum", "CBOrderDateStart", "CBOrderDateEnd", "CBGoodsCode", "CBGoodsName",
          "CBProvider", "CBClientField", "CBClientID", "CBPartnerID", "CBManagerID"})
        EXPECT_FALSE(in<QCheckBox>(search, name)->isChecked()) << name;
    // Every payment and status box starts ticked, so the first search leaves out no order on
    // payment or status.
    for (const char *name : {"CBPayment1", "CBPayment2", "CBStatus", "CBStatus0", "CBStatus1", "CBStatus2",
                             "CBStatus3", "CBStatus4"})
        EXPECT_TRUE(in<QCheckBox>(search, name)->isChecked()) << name;
    EXPECT_EQ(in<QComboBox>(search, "DBManager")->count(), 2);

    // The criteria stay between showings; only the first one resets.
    type(search, "EOrderCode", u"b-"_s);
    // Return in the code box runs the search. "b-" matches only B-3, so the match ignores case.
    QTest::keyClick(in<QLineEdit>(search, "EOrderCode"), Qt::Key_Return);
    EXPECT_EQ(listed(), QList<qint64>{3});
    // Hiding and showing again keeps the typed code, because only the first showing resets the
    // criteria.
    window->view()->action(u"AOrderSearch"_s)->trigger();
    EXPECT_FALSE(search->isVisible());
    window->view()->action(u"AOrderSearch"_s)->trigger();
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(in<QLineEdit>(search, "EOrderCode")->text(), u"b-"_s);
    // No message box may have been raised at any point in the test.
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

TEST_F(OrderSearchWindow, BoxesTickThemselvesAsTheUserFillsIn)
{
    openArchive();
    orders::TFOrderSearch *search = openSearch();
    auto ticked = [&](const char *name) { return in<QCheckBox>(search, name)->isChecked(); };

    type(search, "EOrderCode", u"A"_s);
    EXPECT_TRUE(ticked("CBOrderCode"));
    type(search, "EOrderCode", QString());
    EXPECT_FALSE(ticked("CBOrderCode"));

    // The percent list works from the sum. Picking 10% of 1000,00 writes 100,00 into the delta
    // box. Setting the sum to 0 clears the percent and unticks the sum box, while a delta of 5
    // alone ticks it again.
    type(search, "EOrderSum", u"1000,00"_s);
    EXPECT_TRUE(ticked("CBOrderSum"));
    auto *percents = in<QComboBox>(search, "CBOrderDeltaProc");
    percents->setCurrentIndex(1);
    emit percents->activated(1);
    EXPECT_EQ(percents->currentText(), u"10%"_s);
    EXPECT_EQ(in<QLineEdit>(search, "EOrderDelta")->text(), u"100,00"_s);
    type(search, "EOrderSum", u"0"_s);
    EXPECT_EQ(percents->currentIndex(), -1);
    EXPECT_FALSE(ticked("CBOrderSum"));
    type(search, "EOrderDelta", u"5"_s);
    EXPECT_TRUE(ticked("CBOrderSum"));

    // Setting the start date ticks only the start box; the end date stays unticked.
    in<QDateEdit>(search, "DTOrderDateStart")->setDate(QDate(2024, 3, 12));
    EXPECT_TRUE(ticked("CBOrderDateStart"));
    EXPECT_FALSE(ticked("CBOrderDateEnd"));

    // The click at (6, 6) lands on the box's indicator. Unticking the overall status box unticks
    // all five single statuses.
    QTest::mouseClick(in<QCheckBox>(search, "CBStatus"), Qt::LeftButton, {}, QPoint(6, 6));
    for (const char *name : {"CBStatus0", "CBStatus1", "CBStatus2", "CBStatus3", "CBStatus4"})
        EXPECT_FALSE(ticked(name)) << name;

    // Dropping the leading "E" gives the box's name, so "EClientID" maps to "CBClientID". Digits
    // tick the box and letters untick it.
    for (const char *name : {"EClientID", "EPartnerID"}) {
        const std::string box = std::string("CB") + (name + 1);
        type(search, name, u"12"_s);
        EXPECT_TRUE(ticked(box.c_str())) << name;
        type(search, name, u"abc"_s);
        EXPECT_FALSE(ticked(box.c_str())) << name;
    }
    type(search, "EClientField", u"Ivan"_s);
    EXPECT_TRUE(ticked("CBClientField"));

    auto *managers = in<QComboBox>(search, "DBManager");
    managers->setCurrentIndex(0);
    emit managers->activated(0);
    EXPECT_TRUE(ticked("CBManagerID"));

    // Reset unticks the filled-in criteria, ticks the statuses again and returns to the first tab.
    QTest::mouseClick(in<QPushButton>(search, "BReset"), Qt::LeftButton);
    for (const char *name : {"CBOrderSum", "CBOrderDateStart", "CBClientField", "CBManagerID"})
        EXPECT_FALSE(ticked(name)) << name;
    EXPECT_TRUE(ticked("CBStatus3"));
    EXPECT_EQ(child<QTabWidget>(search, "PCSearch")->currentIndex(), 0);
}

// Descending by code, C-2, B-3, A-1, gives 2, 3, 1. The goods search keeps that order, lists 3 and
// 1, and leaves the current row on order 1.
TEST_F(OrderSearchWindow, SearchNarrowsTheListInItsSortAndATabChangeEndsIt)
{
    openArchive();
    auto *grid = child<core::DataGrid>(window.get(), "DBOrders");
    grid->gridModel()->setSort(u"code"_s, Qt::DescendingOrder);
    ASSERT_EQ(listed(), (QList<qint64>{2, 3, 1}));
    ASSERT_TRUE(grid->setCurrentKey(1));
    orders::TFOrderSearch *search = openSearch();
    child<QTabWidget>(search, "PCSearch")->setCurrentIndex(1);
    type(search, "EGoodsCode", u"ab"_s);
    QTest::mouseClick(in<QPushButton>(search, "BSearch"), Qt::LeftButton);
    EXPECT_EQ(listed(), (QList<qint64>{3, 1}));
    EXPECT_EQ(grid->currentKey(), 1);

    // A draft tab closes the window; tab 0 again lists every order.
    auto *tabs = child<QTabBar>(window.get(), "TCOrders");
    // Moving to another tab hides the search. Coming back to tab 0 lists every order in the same
    // sort.
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(search->isVisible());
    tabs->setCurrentIndex(0);
    EXPECT_EQ(listed(), (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

TEST_F(OrderSearchWindow, ManagerCriterionOnlyWhereTheProgramHasManagers)
{
    openArchive();
    orders::TFOrderSearch *search = openSearch();
    auto *managers = in<QComboBox>(search, "DBManager");
    // The manager is chosen by name and the activated signal is emitted by hand, as a user's pick
    // would emit it, so the box ticks before the search runs.
    managers->setCurrentIndex(managers->findText(u"Ольга"_s));
    emit managers->activated(managers->currentIndex());
    QTest::mouseClick(in<QPushButton>(search, "BSearch"), Qt::LeftButton);
    EXPECT_EQ(listed(), QList<qint64>{1});
    search->close();
    window.reset();

    // The order desk's tables hold no managers: its search never reads them,
    // neither when it opens nor when it comes back after a report.
    ASSERT_TRUE(dbtest::exec(db, u"DROP TABLE manager"_s));
    responder().reset();
    openArchive(false);
    search = openSearch();
    EXPECT_EQ(search->findChild<QCheckBox *>(u"CBManagerID"_s), nullptr);
    EXPECT_EQ(search->findChild<QComboBox *>(u"DBManager"_s), nullptr);
    // Without the manager controls, the gathered criteria carry no manager id.
    EXPECT_FALSE(search->criteria().managerId.has_value());
    EXPECT_EQ(listed(), (QList<qint64>{3, 2, 1}));
    // A report action that does nothing lets the reports button finish with no report window. The
    // search must be visible again afterwards.
    window->view()->bindAction(u"AReportSelectOrders"_s, [] {});
    QTest::mouseClick(in<QPushButton>(search, "BReports"), Qt::LeftButton);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

TEST_F(OrderSearchWindow, PlaceIsKeptInShopIniAndAnUnreachableOneIsIgnored)
{
    // The place is read from and written to Shop.ini in the shop folder, under the ArchiveOrders
    // section.
    const platform::IniFile ini(shop.folder + u"/Shop.ini"_s);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        QString left, top;
        bool stored; // the stored place is used
    };
    // The first place lies inside the primary screen's available area and is used as stored. A
    // place at -5000 is on no screen, so it and the missing place both fall back to the default.
    const QList<Case> cases{
        {"a place on the screen", QString::number(screen.x() + 20), QString::number(screen.y() + 30), true},
        {"a place off every screen", u"-5000"_s, u"-5000"_s, false},
        {"no place stored", QString(), QString(), false},
    };
    for (const Case &test : cases) {
        ini.removeSection(u"ArchiveOrders"_s);
        if (!test.left.isEmpty()) {
            ini.write(u"ArchiveOrders"_s, u"OrderSearchLeft"_s, test.left);
            ini.write(u"ArchiveOrders"_s, u"OrderSearchTop"_s, test.top);
        }
        openArchive();
        orders::TFOrderSearch *search = openSearch();
        // By default below the order file's tool bar, whose buttons it would cover.
        const auto *bar = child<QToolBar>(window.get(), "TBArchive");
        const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        // By default the right edges line up and the top sits just under the tool bar. For
        // example, with a window frame right of 1009 and a search frame 300 wide, the search's
        // left is 1009 + 1 - 300 = 710.
        const QPoint expected =
            test.stored ? QPoint(test.left.toInt(), test.top.toInt())
                        : QPoint(window->frameGeometry().right() + 1 - search->frameGeometry().width(),
                                 barOnScreen.bottom() + 1);
        EXPECT_EQ(search->pos(), expected) << test.name;
        if (!test.stored) {
            EXPECT_FALSE(search->frameGeometry().intersects(barOnScreen)) << test.name;
        }
        window.reset();
    }

    // Closing (Esc) writes the place, as does the order file closing it.
    openArchive();
    orders::TFOrderSearch *search = openSearch();
    search->move(screen.x() + 40, screen.y() + 50);
    // Esc in an edit box closes the window, and closing writes its current place to the ini.
    QTest::keyClick(in<QLineEdit>(search, "EOrderCode"), Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(ini.read(u"ArchiveOrders"_s, u"OrderSearchLeft"_s), QString::number(screen.x() + 40));
    EXPECT_EQ(ini.read(u"ArchiveOrders"_s, u"OrderSearchTop"_s), QString::number(screen.y() + 50));
    window->view()->action(u"AOrderSearch"_s)->trigger();
    ASSERT_TRUE(search->isVisible());
    // Closing the order file also hides its search window.
    window->reject();
    EXPECT_FALSE(search->isVisible());
}

TEST_F(OrderSearchWindow, ReportsRunWithTheWindowHidden)
{
    openArchive();
    bool hiddenMeanwhile = false;
    orders::TFOrderSearch *search = nullptr;
    // The search pointer is assigned only after this binding, so the lambda checks it for null.
    // The flag records whether the window was hidden while the report ran.
    window->view()->bindAction(u"AReportSelectOrders"_s,
                               [&] { hiddenMeanwhile = search && !search->isVisible(); });
    window->view()->actions().ARefreshButtonExecute();
    search = openSearch();
    QTest::mouseClick(in<QPushButton>(search, "BReports"), Qt::LeftButton);
    EXPECT_TRUE(hiddenMeanwhile);
    // Once the report action returns, the search window is shown again.
    EXPECT_TRUE(search->isVisible());
}

} // namespace
