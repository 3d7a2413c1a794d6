// The order file as a user drives it: the local actions on the placed
// orders, and the refresh, the sends and the note against the stand-in
// storefront, whose store holds the storefront's orders.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/orders/OrdersFixture.h"
#include "tests/orders/ui/archive/ArchiveRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/RecordingBinder.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/widgets/DataGrid.h"
#include "orders/ui/OrdersWindows.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;
using platform::Answer;
using testsupport::ScriptedReply;

namespace {

using channeltest::StoreRows;

// Each test writes its rows into `db` or the storefront's store, then opens the order file with
// openWindow() and drives it through trigger() or clicks. Everything the window shows is recorded
// by the responder.
class ArchiveOrders : public channeltest::ShopWindowFixture<orders::TFArchiveOrders>
{
protected:
    void SetUp() override
    {
        ShopWindowFixture::SetUp();
        // Shop.ini goes into the shop folder the base setup made, so nothing is written after that
        // setup failed.
        if (HasFatalFailure())
            return;
        // A fixed window that holds every order of the tests, nothing removed.
        QFile ini(shopDir + u"/Shop.ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // These dates set the refresh's range. The first request of the refresh test must start
        // with "2024-01-01;2024-12-31 23:59:59".
        ini.write("[ArchiveOrders]\nGetOrderFrom=01.01.2024\nGetOrderTo=31.12.2024\nGetOrderAutoFrom=False\n"
                  "GetOrderAutoTo=False\nGetOrderAutoClear=False\n");
        ini.close();
    }
    void openWindow()
    {
        // The window has no parent, uses the fixture's kept windows and the services bound to its
        // menu. It gets its shop before it is shown.
        window = std::make_unique<orders::TFArchiveOrders>(nullptr, kept, core::ListWindowHost{},
                                                           services(menu.get()));
        window->setShop(shop);
        window->show();
    }
    orders::ArchiveOrdersView *panel() { return window->view(); }
    core::DataGrid *orders() { return testsupport::child<core::DataGrid>(window.get(), "DBOrders"); }
    // The ASSERTs leave only this helper. A missing or disabled action records a fatal failure,
    // but the calling test carries on.
    void trigger(const QString &name)
    {
        QAction *action = panel()->action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        ASSERT_TRUE(action->isEnabled()) << name.toStdString() << " is disabled";
        action->trigger();
    }
    // The grid's keys in display order, which the tests read as newest first.
    QList<qint64> listed() { return orders()->gridModel()->keys(); }

    // The storefront's orders 1..n placed in May 2024, each with one line and an e-mail.
    void seedStoreOrders(int count)
    {
        StoreRows orders{{u"id"_s, u"code"_s, u"sid"_s, u"status"_s, u"status_was"_s, u"get_payment"_s,
                          u"payment_was"_s, u"date_time"_s, u"update_time"_s, u"total_sum"_s}};
        StoreRows lines{
            {u"id"_s, u"order_id"_s, u"store_id"_s, u"name"_s, u"price"_s, u"new_price"_s, u"how"_s}};
        StoreRows fields{{u"order_id"_s, u"field_id"_s, u"tab_name"_s, u"value_text"_s, u"absindex"_s}};
        for (int id = 1; id <= count; ++id) {
            // The day is padded to two digits: 5 becomes "05".
            const QString day = u"2024-05-%1"_s.arg(id, 2, 10, QChar(u'0'));
            orders.rows.append(QVariantList{id, u"S-%1"_s.arg(id), u"sid%1"_s.arg(id), 0, 0, 1, 1,
                                            QString(day + u" 10:00:00"_s), QString(day + u" 11:00:00"_s),
                                            100 * id});
            lines.rows.append(QVariantList{id * 10, id, 100 + id, u"Товар %1"_s.arg(id), 50, 50, 2});
            fields.rows.append(QVariantList{id, -2, u"E-mail"_s, u"c%1@example.ru"_s.arg(id), 1});
        }
        seed({{u"archive_order"_s, orders},
              {u"archive_basket"_s, lines},
              {u"archive_client_field"_s, fields}});
    }

    // A registry with no parent widget, owned by the fixture.
    platform::KeptWindows kept{nullptr};
};

TEST_F(ArchiveOrders, ARefreshDropsGhostsReloadsChangedOrdersAndPagesWithTheQuestion)
{
    seedStoreOrders(5);
    // With pages of 2, five storefront orders take three requests (2, 2 and 1). That gives the two
    // page questions and three COMPARE_ARCHIVE_ORDERS commands checked below.
    standIn().control("POST", "orders/page_size", "2");
    // Order 1 here is older than the storefront's; order 9 the storefront no longer has.
    ASSERT_TRUE(
        placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s, {{u"update_time"_s, u"2024-05-01 09:00:00"_s}}));
    // Order 9 has a basket line (90). The refresh must drop that line along with the order, as
    // lineOrderIds then lists only 1 to 5.
    ASSERT_TRUE(
        placedOrder(db, 9, 0, 1, u"2024-05-20 10:00:00"_s, {{u"update_time"_s, u"2024-05-20 10:00:00"_s}}));
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 90}, {u"order_id"_s, 9}, {u"store_id"_s, 1}}));
    openWindow();
    // Order 9, dated 2024-05-20, lists before order 1, dated 2024-05-01.
    EXPECT_THAT(listed(), testing::ElementsAre(9, 1));

    // One Yes for each of the two page questions; the third request ends the paging.
    responder().expectAnswer(Answer::Yes);
    responder().expectAnswer(Answer::Yes);
    trigger(u"ARefreshData"_s);
    EXPECT_EQ(
        responder().messageTexts(),
        (QStringList{u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?"_s,
                     u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?"_s,
                     u"Обновление заказов с сервера успешно завершено."_s}));
    EXPECT_EQ(commands(), QStringList(3, u"COMPARE_ARCHIVE_ORDERS"_s));
    EXPECT_TRUE(
        s_standIn->requests().first().part("values")->content.startsWith("2024-01-01;2024-12-31 23:59:59"));
    EXPECT_THAT(listed(), testing::ElementsAre(5, 4, 3, 2, 1)) << "newest first, the ghost gone";
    EXPECT_EQ(archiverows::lineOrderIds(db), (QVariantList{1, 2, 3, 4, 5}));
    EXPECT_EQ(rowCount(db, u"archive_client_field"_s), 5);
    // Order 1's update time becomes the storefront's 11:00 in place of the older 09:00.
    EXPECT_EQ(archiverows::orderColumn(db, 1, u"update_time"_s), u"2024-05-01 11:00:00"_s);
    EXPECT_EQ(orders()->footerText(2), u"Число заказов: 5"_s);
    // Footer 10 shows the total sum, 1500, in the locale's grouping.
    EXPECT_EQ(orders()->footerText(10), u"1 500,00"_s) << "the total's sum footer";

    // Nothing new: one request, nothing loaded.
    responder().reset();
    // The store is emptied and refilled with the same five orders, so the local rows already match
    // it.
    standIn().reset();
    seedStoreOrders(5);
    trigger(u"ARefreshData"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Обновление заказов с сервера успешно завершено."_s});
    EXPECT_EQ(rowCount(db, u"archive_order"_s), 5);
}

// The storefront answers in Windows-1251 without an XML declaration; read as
// UTF-8, its bytes used to land in the tables as they came. A character the
// code page lacks comes as a numeric reference and must end as that character.
TEST_F(ArchiveOrders, ARefreshStoresTheUndeclaredWindows1251ReplyAsText)
{
    seed({{u"archive_order"_s,
           StoreRows{{u"id"_s, u"code"_s, u"status"_s, u"date_time"_s, u"update_time"_s, u"deliv_name"_s},
                     {QVariantList{1, u"S-1"_s, 0, u"2024-05-01 10:00:00"_s, u"2024-05-01 11:00:00"_s,
                                   u"Иванов Пётр ✓"_s}}}},
          {u"archive_basket"_s, StoreRows{{u"id"_s, u"order_id"_s, u"store_id"_s, u"name"_s, u"how"_s},
                                          {QVariantList{10, 1, 101, u"Чай «Ёлка» № 5"_s, 1}}}},
          {u"archive_client_field"_s,
           StoreRows{{u"order_id"_s, u"field_id"_s, u"tab_name"_s, u"value_text"_s, u"absindex"_s},
                     {QVariantList{1, 7, u"Адрес"_s, u"Москва, ул. Льва Толстого"_s, 1}}}}});
    openWindow();
    trigger(u"ARefreshData"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Обновление заказов с сервера успешно завершено."_s});
    EXPECT_EQ(archiverows::orderColumn(db, 1, u"deliv_name"_s), u"Иванов Пётр ✓"_s);
    // The bytes in the table are the text's UTF-8, not the code page's.
    EXPECT_EQ(archiverows::orderColumn(db, 1, u"hex(deliv_name)"_s).toString(),
              QString::fromLatin1(u"Иванов Пётр ✓"_s.toUtf8().toHex().toUpper()));
    EXPECT_EQ(archiverows::lineName(db, 10), u"Чай «Ёлка» № 5"_s);
    EXPECT_EQ(archiverows::orderFieldValue(db, 1), u"Москва, ул. Льва Толстого"_s);
}

TEST_F(ArchiveOrders, AFailedOrUnreadableReplyChangesNothingAndGivesTheActionsBack)
{
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s));
    openWindow();
    // A raw error text, a zipped reply whose XML leaves its GHOST element unclosed, and a zipped
    // reply with well-formed XML.
    const ScriptedReply replies[] = {
        ScriptedReply::raw("SQL_ERROR no table"),
        ScriptedReply::zipResult("0123456789abcdef0123456789abcdef",
                                 "<ORDERS><GHOST><ROW id=\"1\"/></ORDERS>"),
        ScriptedReply::zipResult("0123456789abcdef0123456789abcdef",
                                 "<ORDERS><GHOST><ROW id=\"1\"/></GHOST></ORDERS>"),
    };
    for (const ScriptedReply &reply : replies) {
        // The responder is emptied for each reply, so the count of one message belongs to that
        // reply alone.
        responder().reset();
        standIn().queue(reply);
        trigger(u"ARefreshData"_s);
        EXPECT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
        EXPECT_EQ(archiverows::ordersColumn(db, u"id"_s), QVariantList{1});
        // After each failed exchange, refresh, close and both column-design actions must be
        // enabled again.
        EXPECT_TRUE(panel()->action(u"ARefreshData"_s)->isEnabled());
        EXPECT_TRUE(testsupport::child<QPushButton>(window.get(), "BClose")->isEnabled());
        for (const QString &columns : {u"AFormDesignOrder"_s, u"AFormDesignGoods"_s})
            EXPECT_TRUE(panel()->action(columns)->isEnabled())
                << columns.toStdString() << " stays on after an exchange";
    }
}

TEST_F(ArchiveOrders, StatusPaymentDeleteAndResetWorkOnTheSelectionThroughTheNoteDialog)
{
    // The second argument of placedOrder lands in status, as the first read below shows: 0, 1, 3,
    // 3, 4 for orders 1 to 5.
    const int confirmed[] = {0, 1, 3, 3, 4};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(placedOrder(db, i + 1, confirmed[i], 1, u"2024-05-0%1 10:00:00"_s.arg(i + 1)));
    openWindow();
    orders()->selection()->selectAll();
    // Cancelling the notification dialog changes nothing.
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    trigger(u"ASetStatusExecuted"_s);
    EXPECT_EQ(archiverows::ordersColumn(db, u"status"_s), (QVariantList{0, 1, 3, 3, 4}));

    // This time the dialog gets a two-line note, leaves the e-mail box unchecked and confirms.
    responder().onModal([](QDialog *dialog) {
        testsupport::child<QPlainTextEdit>(dialog, "MSendNote")->setPlainText(u"Собран\nупакован"_s);
        testsupport::child<QCheckBox>(dialog, "CBSendEmail")->setChecked(false);
        QTest::mouseClick(testsupport::child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    trigger(u"ASetStatusExecuted"_s);
    // Each selected order but the one in status 4 moves to 3.
    EXPECT_EQ(archiverows::ordersColumn(db, u"status"_s), (QVariantList{3, 3, 3, 3, 4}));
    // The note keeps the line breaks it will be sent with.
    EXPECT_EQ(archiverows::orderColumn(db, 1, u"send_note || send_email"_s), u"Собран\r\nупакован0"_s);
    EXPECT_EQ(orders()->selectedCount(), 5) << "the selection stays";

    // One done order alone: no status action; its payment still changes.
    orders()->selectKeys({4});
    orders()->setCurrentKey(4);
    EXPECT_FALSE(panel()->action(u"ASetStatusAccept"_s)->isEnabled());
    // The payment dialog is accepted as it stands, which moves get_payment from 1 to 2.
    responder().onModal([](QDialog *dialog) { dialog->accept(); });
    trigger(u"ASetPaymentAccept"_s);
    EXPECT_EQ(archiverows::orderColumn(db, 4, u"get_payment"_s), 2);

    // Delete marks the order; it stays listed until sent; reset brings it back.
    trigger(u"ASetStatusDel"_s);
    EXPECT_EQ(archiverows::orderColumn(db, 4, u"status"_s), 5);
    EXPECT_TRUE(listed().contains(4));
    trigger(u"AResetStatus"_s);
    // The reset puts back both fields: status 5 returns to 3 and get_payment 2 returns to 1.
    EXPECT_EQ(archiverows::orderColumn(db, 4, u"status || '/' || get_payment"_s), u"3/1"_s);
}

// Fault: after scrolling down, the two frozen picture columns ("Статус
// заказа", "Статус оплаты") stood about half a row below the other columns,
// so a picture lined up between two orders and a manager read the wrong
// order's status. Each row of the frozen columns stands where the row stands
// in the grid, to the pixel, at every step down and after paging back.
TEST_F(ArchiveOrders, TheFrozenPictureColumnsScrollWithTheirRows)
{
    const int count = 80;
    // The dates go back one minute per id, so order 1 is newest and the rows run 1 to 80 from the
    // top. Status id % 5 and payment 1 + id % 2 mix the pictures.
    for (int id = 1; id <= count; ++id)
        ASSERT_TRUE(placedOrder(db, id, id % 5, 1 + id % 2,
                                QDateTime(QDate(2024, 5, 1), QTime(0, 0))
                                    .addSecs(60 * (count - id))
                                    .toString(u"yyyy-MM-dd hh:mm:ss"_s)));
    openWindow();
    // A fixed size makes 80 rows overflow the viewport, so Down presses have to scroll.
    window->resize(1100, 640);
    // The resize and the layout are applied before any geometry is read.
    QCoreApplication::processEvents();
    core::DataGrid *grid = orders();
    auto *frozen = grid->findChild<QTableView *>(u"frozenColumns"_s);
    ASSERT_NE(frozen, nullptr);
    ASSERT_TRUE(frozen->isVisible());
    QAbstractItemModel *model = grid->model();
    grid->setFocus();
    grid->selection()->setCurrentRow(0);

    // For each row in view, the top of its column-2 cell and the top of its frozen column-0 cell
    // are mapped into grid coordinates and compared. Rows outside the viewport are skipped.
    const auto misplacedRows = [&] {
        QStringList misplaced;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QRect own = grid->visualRect(model->index(row, 2));
            if (own.bottom() < 0 || own.top() > grid->viewport()->height())
                continue;
            const int ownTop = grid->viewport()->mapTo(grid, own.topLeft()).y();
            const int frozenTop =
                frozen->viewport()->mapTo(grid, frozen->visualRect(model->index(row, 0)).topLeft()).y();
            if (ownTop != frozenTop)
                misplaced << u"row %1: %2 against %3"_s.arg(row).arg(frozenTop).arg(ownTop);
        }
        return misplaced;
    };
    bool scrolled = false;
    // 79 presses move the current row from 0 to 79, the last, and the alignment is checked after
    // each one.
    for (int step = 1; step < count; ++step) {
        QTest::keyClick(grid, Qt::Key_Down);
        // Set once the scroll bar leaves 0, proving the presses scrolled and did not just move
        // within the view.
        scrolled = scrolled || grid->verticalScrollBar()->value() > 0;
        const QStringList misplaced = misplacedRows();
        ASSERT_TRUE(misplaced.isEmpty())
            << "after " << step << " presses: " << misplaced.join(u"; "_s).toStdString();
    }
    EXPECT_TRUE(scrolled) << "the list was long enough to scroll";
    // The last order, now current, is shown whole above the footer: the
    // scroll range counts the rows that fit between the filter row and it.
    const QRect last = grid->visualRect(grid->currentIndex());
    EXPECT_EQ(grid->currentIndex().row(), count - 1);
    EXPECT_TRUE(grid->viewport()->rect().contains(last))
        << "the current row " << last.top() << ".." << last.bottom() << " beyond a viewport of "
        << grid->viewport()->height();
    // A jump through the scroll bar itself, then a page up, must keep the rows aligned as well.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    EXPECT_EQ(misplacedRows(), QStringList());
    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_EQ(misplacedRows(), QStringList());
}

// Fault: a screen reader read nothing in the order file's picture columns
// ("Статус заказа", "Статус оплаты"). Each picture cell is named by its status.
TEST_F(ArchiveOrders, ThePictureCellsAreReadOutAsTheStatusTheyShow)
{
    for (int id = 1; id <= 5; ++id)
        ASSERT_TRUE(placedOrder(db, id, id % 5, 1 + id % 2, u"2024-05-0%1 10:00:00"_s.arg(6 - id)));
    openWindow();
    core::DataGrid *grid = orders();
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    // Columns are found by field name, so the checks do not depend on column order.
    const int statusColumn = grid->gridModel()->columnOf(u"status"_s);
    const int paymentColumn = grid->gridModel()->columnOf(u"get_payment"_s);
    QStringList read;
    for (const qint64 key : {qint64(1), qint64(2), qint64(3), qint64(4), qint64(5)}) {
        // Rows are looked up by key, because the grid sorts by date and order 1, the newest, is
        // not first by id.
        const int row = int(grid->gridModel()->keys().indexOf(key));
        ASSERT_GE(row, 0);
        QAccessibleInterface *status = table->tableInterface()->cellAt(row, statusColumn);
        QAccessibleInterface *payment = table->tableInterface()->cellAt(row, paymentColumn);
        ASSERT_TRUE(status && payment);
        read << status->text(QAccessible::Name) + u" / "_s + payment->text(QAccessible::Name);
    }
    EXPECT_EQ(read, (QStringList{u"Принят к выполнению / Оплата принята"_s,
                                 u"В процессе доставки / Оплата не принята"_s, u"Выполнен / Оплата принята"_s,
                                 u"Аннулирован / Оплата не принята"_s, u"Новый / Оплата принята"_s}));
}

// Fault: the customer grid cut its heading "Контактные данные" at the field
// column's width. A heading row spans the grid; a field row keeps its columns.
TEST_F(ArchiveOrders, AHeadingAmongTheCustomersFieldsReadsAcrossTheGrid)
{
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s));
    ASSERT_TRUE(placedOrder(db, 2, 0, 1, u"2024-05-02 10:00:00"_s));
    // Each entry gives an order, a field id (also used as absindex), a name and whether the row is
    // a heading (isfolder 1).
    const std::tuple<qint64, qint64, const char16_t *, bool> fields[] = {{1, 1, u"Контактные данные", true},
                                                                         {1, 2, u"Телефон", false},
                                                                         {1, 3, u"Доставка", true},
                                                                         {1, 4, u"Адрес", false},
                                                                         {2, 2, u"Телефон", false}};
    for (const auto &[order, field, name, heading] : fields)
        ASSERT_TRUE(insertRow(db, u"archive_client_field"_s,
                              {{u"order_id"_s, order},
                               {u"field_id"_s, field},
                               {u"tab_name"_s, QString::fromUtf16(name)},
                               {u"absindex"_s, field},
                               {u"isfolder"_s, heading ? 1 : 0}}));
    openWindow();
    auto *customer = testsupport::child<core::DataGrid>(window.get(), "DBClient");
    const auto spans = [customer] {
        QList<int> out;
        for (int row = 0; row < customer->model()->rowCount(); ++row)
            out << customer->columnSpan(row, 0);
        return out;
    };
    ASSERT_TRUE(orders()->setCurrentKey(1));
    // Order 1's rows in absindex order: the two headings span both columns, and the two fields
    // keep one column each.
    EXPECT_EQ(spans(), (QList<int>{2, 1, 2, 1}));
    ASSERT_TRUE(orders()->setCurrentKey(2));
    EXPECT_EQ(spans(), (QList<int>{1})) << "the next order's rows keep no span of the last";
}

TEST_F(ArchiveOrders, AnOrdersLinesShowTheirGoodsStatusInTheCataloguesColours)
{
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s));
    // Statuses 0 and 10 expect an invalid QColor, that is, no foreground colour set.
    const std::pair<int, QColor> lines[] = {{0, QColor()},
                                            {1, QColor(152, 0, 0)},
                                            {2, QColor(152, 152, 0)},
                                            {3, QColor(0, 152, 0)},
                                            {10, QColor()}}; // a gift
    // The line id and store_id are both 100 + status, so each status gets its own line.
    for (const auto &[status, colour] : lines)
        ASSERT_TRUE(insertRow(db, u"archive_basket"_s,
                              {{u"id"_s, 100 + status},
                               {u"order_id"_s, 1},
                               {u"store_id"_s, 100 + status},
                               {u"status"_s, status}}));
    openWindow();
    ASSERT_TRUE(orders()->setCurrentKey(1));
    core::db::SqlGridModel *goods = testsupport::child<core::DataGrid>(window.get(), "DBGoods")->gridModel();
    ASSERT_EQ(goods->rowCount(), int(std::size(lines)));
    // Rows are matched to `lines` by position, so the goods grid must list them in this order.
    for (int row = 0; row < goods->rowCount(); ++row) {
        const QColor colour = goods->index(row, 1).data(Qt::ForegroundRole).value<QColor>();
        EXPECT_EQ(colour, lines[row].second) << "status " << lines[row].first;
    }
}

TEST_F(ArchiveOrders, LinksOpenOnlyForPlacedOrdersAndAWebAddress)
{
    // The sid "a&b c" has to reach the links percent-encoded as a%26b%20c.
    ASSERT_TRUE(placedOrder(db, 15, 0, 1, u"2024-05-01 10:00:00"_s, {{u"sid"_s, u"a&b c"_s}}));
    // A draft in folder 2, listed on tab 2, where the link actions must be off.
    ASSERT_TRUE(insertRow(db, u"draft_order"_s, {{u"id"_s, 1}, {u"folder"_s, 2}}));
    openWindow();
    trigger(u"AInvoiceOrder"_s);
    trigger(u"AOrderDublicate"_s);
    EXPECT_EQ(opened, (QStringList{connection.url + u"/invoice.php?order_id=15&order_sid=a%26b%20c"_s,
                                   connection.url + u"/basket.php?double_id=15&double_sid=a%26b%20c"_s}));
    // A user name and password typed into the address stay out of the browser.
    const QString plain = connection.url;
    // The address now carries a user and password. The link must open on the plain address,
    // without them.
    connection.url = u"http://manager:pa/ss@"_s + QUrl(plain).authority() + QUrl(plain).path();
    trigger(u"AInvoiceOrder"_s);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.last(), plain + u"/invoice.php?order_id=15&order_sid=a%26b%20c"_s);
    // The last link is dropped, so after the next trigger a size of 2 shows that nothing opened.
    opened.removeLast();
    // A file address opens nothing and gives one message instead.
    connection.url = u"file:///etc"_s;
    trigger(u"AInvoiceOrder"_s);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(responder().messages().size(), 1);
    testsupport::child<QTabBar>(window.get(), "TCOrders")->setCurrentIndex(2);
    EXPECT_EQ(listed(), QList<qint64>{1});
    EXPECT_FALSE(panel()->action(u"AInvoiceOrder"_s)->isEnabled());
    EXPECT_FALSE(panel()->action(u"AOrderDublicate"_s)->isEnabled());
}

TEST_F(ArchiveOrders, StatusChangesGoToTheStorefrontAndTheMarkedOrderGoes)
{
    seedStoreOrders(2);
    // Order 1 is marked for deletion (status 5); order 2 has a payment change (get_payment 2).
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s, {{u"status"_s, 5}}));
    ASSERT_TRUE(placedOrder(db, 2, 0, 1, u"2024-05-02 10:00:00"_s, {{u"get_payment"_s, 2}}));
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 10}, {u"order_id"_s, 1}, {u"store_id"_s, 1}}));
    openWindow();
    trigger(u"AArchiveUpdate"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Обновление статусов заказов выполнено."_s});
    // The status request's data is compared byte for byte.
    EXPECT_EQ(s_standIn->requests().last().someData, QByteArray("1=5;:2=2;:1=;:1=1;"));
    // The marked order leaves the local table along with its basket line, and the store is left
    // with one order.
    EXPECT_EQ(archiverows::ordersColumn(db, u"id"_s), QVariantList{2});
    EXPECT_EQ(rowCount(db, u"archive_basket"_s), 0);
    // The sent payment is recorded as the one the storefront has.
    EXPECT_EQ(archiverows::orderColumn(db, 2, u"payment_was"_s), 2);
    EXPECT_EQ(storeTable(u"archive_order"_s).value(u"rows"_s).toArray().size(), 1);
}

TEST_F(ArchiveOrders, ThePendingTestDecidesWhetherTheWindowCloses)
{
    // Status 1 against status_was 0 leaves a change unsent, which is what the close asks about.
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s, {{u"status"_s, 1}}));
    openWindow();
    responder().expectAnswer(Answer::Cancel);
    window->reject();
    EXPECT_TRUE(window->isVisible()) << "Cancel keeps the window";
    // Yes with a send that fails keeps it too.
    standIn().queue(ScriptedReply::raw("SQL_ERROR no"));
    responder().expectAnswer(Answer::Yes);
    window->reject();
    EXPECT_TRUE(window->isVisible());
    // The failed send leaves status_was at 0.
    EXPECT_EQ(archiverows::soleOrderColumn(db, u"status_was"_s), 0);
    responder().expectAnswer(Answer::No);
    window->reject();
    EXPECT_FALSE(window->isVisible()) << "No closes without sending";
    // Only the Yes answer sent anything; Cancel and No sent no command.
    EXPECT_EQ(commands(), QStringList{u"UPDATE_ORDERS_ARCHIVE"_s});
}

// Closing the order file while its refresh waits for the storefront used to be
// refused without a word until the refresh ended. The refresh stops: the pages
// before stay, the reply under way is not written, and the window closes then.
TEST_F(ArchiveOrders, ClosingDuringARefreshStopsItAndThenCloses)
{
    seedStoreOrders(3);
    // With pages of 1, three orders would take three requests; the close comes as the second
    // starts.
    standIn().control("POST", "orders/page_size", "1");
    openWindow();
    int attempts = 0;
    bool visibleAfterClose = false;
    QObject::connect(requestChannel.get(), &core::channel::RequestChannel::attemptStarted, window.get(), [&] {
        if (++attempts == 2) {
            window->reject(); // as the close box or Esc while the second page is asked for
            visibleAfterClose = window->isVisible();
        }
    });
    // The one Yes answers the question after page 1, which leads to the second request.
    responder().expectAnswer(Answer::Yes);
    trigger(u"ARefreshData"_s);
    EXPECT_TRUE(visibleAfterClose) << "the window waits for the refresh to stop";
    EXPECT_EQ(commands(), QStringList(2, u"COMPARE_ARCHIVE_ORDERS"_s)) << "no page asked after the close";
    EXPECT_EQ(
        responder().messageTexts(),
        QStringList{u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?"_s});
    // Page 1 is written before the close, and page 2's reply is not written.
    EXPECT_EQ(archiverows::ordersColumn(db, u"id"_s), QVariantList{1}) << "page 1 kept, page 2 not written";
    EXPECT_EQ(archiverows::lineOrderIds(db), QVariantList{1});
    // The close completes later in the event loop, so the check retries until the window is
    // hidden.
    QTRY_VERIFY(!window->isVisible());
}

TEST_F(ArchiveOrders, DraftsToSendAreAnsweredOneByOneInTheReplysOrder)
{
    // The storefront's catalogue holds only item 100, so draft 2's item 999 cannot be found there.
    seed({{u"store"_s, {{u"id"_s, u"name"_s, u"how"_s}, {{100, u"Стол"_s, 5}}}}});
    // Draft 1 (newer) is fine; draft 2 names goods the storefront lacks.
    ASSERT_TRUE(insertRow(db, u"draft_order"_s,
                          {{u"id"_s, 1},
                           {u"folder"_s, 1},
                           {u"order_id"_s, 0},
                           {u"code"_s, u"Ч-1"_s},
                           {u"date_time"_s, u"2024-05-03 10:00:00"_s}}));
    ASSERT_TRUE(insertRow(
        db, u"draft_basket"_s,
        {{u"id"_s, 1}, {u"order_id"_s, 1}, {u"store_id"_s, 100}, {u"name"_s, u"Стол"_s}, {u"how"_s, 2}}));
    ASSERT_TRUE(insertRow(db, u"draft_order"_s,
                          {{u"id"_s, 2},
                           {u"folder"_s, 1},
                           {u"order_id"_s, 0},
                           {u"code"_s, u"Ч-2"_s},
                           {u"date_time"_s, u"2024-05-02 10:00:00"_s}}));
    ASSERT_TRUE(insertRow(
        db, u"draft_basket"_s,
        {{u"id"_s, 2}, {u"order_id"_s, 2}, {u"store_id"_s, 999}, {u"name"_s, u"Шкаф"_s}, {u"how"_s, 1}}));
    openWindow();
    // Tab 1 lists the drafts of folder 1, the ones AArchiveUpdate sends.
    testsupport::child<QTabBar>(window.get(), "TCOrders")->setCurrentIndex(1);
    trigger(u"AArchiveUpdate"_s);
    ASSERT_EQ(responder().messages().size(), 2) << responder().describe().toStdString();
    // The messages come in the reply's order: first draft 1 becomes W-1, then draft 2's error.
    EXPECT_EQ(responder().messages().at(0).text, u"Добавлен новый заказ, присвоен код \"W-1\"."_s);
    EXPECT_EQ(
        responder().messages().at(1).text,
        u"Ошибка формирования заказа! Товар \"Шкаф\" отсутствует!\nКод заказа: \"Ч-2\", от 2024-05-02 10:00:00."_s);
    // Draft 1 moves to the placed orders under code W-1 with its line; draft 2 stays a draft.
    EXPECT_EQ(archiverows::draftIds(db), QVariantList{2});
    EXPECT_EQ(archiverows::ordersColumn(db, u"code"_s), QVariantList{u"W-1"_s});
    EXPECT_EQ(archiverows::lineNames(db), QVariantList{u"Стол"_s});
    // Tab 1 now lists only draft 2.
    EXPECT_THAT(listed(), testing::ElementsAre(2));
}

TEST_F(ArchiveOrders, TheInternalNoteIsStoredHereAsTheStorefrontSavedIt)
{
    seedStoreOrders(1);
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s));
    openWindow();
    responder().onModal([](QDialog *dialog) {
        testsupport::child<QPlainTextEdit>(dialog, "MNote")->setPlainText(u"позвонить\nдо обеда"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(dialog, "BSave"), Qt::LeftButton);
    });
    // The button opens the note dialog; the script types two lines there and saves.
    QTest::mouseClick(testsupport::child<QToolButton>(window.get(), "BInsideNoteSave"), Qt::LeftButton);
    // Sent with CR LF line breaks, and the row holds the text that was sent.
    EXPECT_EQ(archiverows::soleOrderColumn(db, u"inside_note"_s), u"позвонить\r\nдо обеда"_s);
    const QJsonArray stored = storeTable(u"archive_order"_s).value(u"rows"_s).toArray();
    const QJsonArray columns = storeTable(u"archive_order"_s).value(u"columns"_s).toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).toArray().at(columns.toVariantList().indexOf(u"inside_note"_s)).toString(),
              u"позвонить\r\nдо обеда"_s);
    // The request's values carry the order's id, 1.
    EXPECT_EQ(s_standIn->requests().last().part("values")->content, QByteArray("1"));
    // The window's note field shows LF breaks even though the row holds CR LF.
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(window.get(), "DBMInsideNote")->toPlainText(),
              u"позвонить\nдо обеда"_s);
}

TEST_F(ArchiveOrders, TheExportWritesTheFilteredListAfterAskingToReplaceAFile)
{
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(
            placedOrder(db, id, 0, 1, u"2024-05-0%1 10:00:00"_s.arg(id), {{u"code"_s, u"K-%1"_s.arg(id)}}));
    openWindow();
    // The filter leaves only K-2, so the export writes one order.
    orders()->filterEdit(u"code"_s)->setText(u"K-2"_s);
    QTemporaryDir folder;
    const QString file = folder.filePath(u"orders.xml"_s);
    // An empty file at the chosen path makes the export ask whether to replace it.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // The file dialog gets this path, and the replace question gets Yes.
    responder().queueFileName(file);
    responder().expectAnswer(Answer::Yes);
    trigger(u"AExportXML"_s);
    EXPECT_EQ(responder().messageTexts(), (QStringList{u"Файл с таким именем уже существует перезаписать?"_s,
                                                       u"Экспорт данных завершен!"_s}));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("<KX5 version=\"2.1\""));
    EXPECT_EQ(bytes.count("<Order "), 1);
    EXPECT_TRUE(bytes.contains("code=\"K-2\""));
}

// Fault guarded against: a double click on the goods of an order that has
// none opened the order editor; it edits the order (an edit copy of a placed
// one) only from a line of its goods.
TEST_F(ArchiveOrders, ADoubleClickOnTheGoodsEditsTheOrderOnlyWhenItHasLines)
{
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s));
    ASSERT_TRUE(placedOrder(db, 2, 0, 1, u"2024-05-02 10:00:00"_s));
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 10}, {u"order_id"_s, 2}, {u"store_id"_s, 7}}));
    // The order file is opened as "Картотека заказов" (F10) opens it.
    testsupport::RecordingBinder host;
    host.shop = shop;
    host.services = services(menu.get());
    orders::bindMainWindow(host);
    ASSERT_TRUE(host.actions.contains(u"AArchiveOrders"_s));

    struct Case
    {
        qint64 order;
        int lines;
        QStringList editors;
    };
    // The order file runs modally, so every check happens inside this script. Rejecting closes the
    // file, which ends the modal run.
    responder().onModal([&](QDialog *file) {
        auto *list = testsupport::child<core::DataGrid>(file, "DBOrders");
        auto *goods = testsupport::child<core::DataGrid>(file, "DBGoods");
        // Order 1 has no lines and must open nothing; order 2 has one line and must open the order
        // editor.
        for (const Case &c : {Case{1, 0, {}}, Case{2, 1, {u"TFOrderEdit"_s}}}) {
            SCOPED_TRACE(c.order);
            ASSERT_TRUE(list->setCurrentKey(c.order));
            ASSERT_EQ(goods->gridModel()->rowCount(), c.lines);
            // Only the modals opened after this point count for this case.
            const qsizetype before = responder().modals().size();
            // Where the first line stands, or would stand, beside the frozen
            // code; the press and release of the first click come first.
            const QPoint firstLine(goods->columnViewportPosition(1) + 4, 4);
            QTest::mouseClick(goods->viewport(), Qt::LeftButton, {}, firstLine);
            QTest::mouseDClick(goods->viewport(), Qt::LeftButton, {}, firstLine);
            QStringList opened;
            for (const testsupport::RecordedModal &modal : responder().modals().mid(before))
                opened << modal.objectName;
            EXPECT_EQ(opened, c.editors);
        }
        file->reject();
    });
    // Runs the registered action, which opens the order file as a modal and so starts the script
    // above.
    host.actions[u"AArchiveOrders"_s]();
    // Confirms that the script ran, so the checks inside it were made.
    EXPECT_TRUE(responder().scriptUsed());
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

} // namespace
