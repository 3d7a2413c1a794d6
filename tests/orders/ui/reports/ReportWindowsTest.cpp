// The order file's reports as a user runs them: F10 with the template picker
// and the aggregate preview, Enter and a double click with the service sheet
// of the shipped template, the template editor; the filled service sheet of a
// small fixture against a golden page.
#include "tests/orders/OrdersFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include "core/widgets/DataGrid.h"
#include "orders/reports/OrderReports.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/reports/ReportWindows.h"
#include "platform/Paths.h"
#include "platform/ReportTemplate.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/web/ReportPage.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;
using testsupport::child;

namespace {

// Each test gets a shop with report templates, three archived orders, two basket rows and one
// client field. A recording desktop opener is installed, and the archive view is shown active with
// the report actions attached.
class ReportWindows : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        shopDir = newShop();
        shop = orderstest::shopWithReportTemplates(shopDir);
        shop.database = open(shopDir);
        // Order totals are 850 and 180. Order 3 has no extra fields and adds nothing to the total
        // of the totals the F10 preview shows: 850 + 180 = 1 030,00.
        ASSERT_TRUE(placedOrder(shop.database, 1, 1, 2, u"2024-01-15 09:05:00"_s,
                                {{u"itogo_sum"_s, 800},
                                 {u"total_sum"_s, 850},
                                 {u"deliv_name"_s, u"Курьер"_s},
                                 {u"deliv_cost"_s, 50}}));
        ASSERT_TRUE(placedOrder(shop.database, 2, 3, 1, u"2024-02-03 18:30:00"_s,
                                {{u"itogo_sum"_s, 180},
                                 {u"total_sum"_s, 180},
                                 {u"partner_id"_s, 7},
                                 {u"partner_login"_s, u"друг"_s},
                                 {u"partner_sum"_s, 9}}));
        ASSERT_TRUE(placedOrder(shop.database, 3, 0, 1, u"2024-01-20 00:00:00"_s));
        // Row 11 belongs to order 1 and row 21 to order 2. Their store ids are 111 and 121 and
        // their codes G11 and G21; the names contain HTML-special characters.
        for (const auto &[id, order, name, price, how] : {std::tuple{11, 1, u"Кружка \"Утро\""_s, 400.0, 2},
                                                          std::tuple{21, 2, u"Чай <зеленый>"_s, 90.0, 2}})
            ASSERT_TRUE(insertRow(shop.database, u"archive_basket"_s,
                                  {{u"id"_s, id},
                                   {u"order_id"_s, order},
                                   {u"store_id"_s, 100 + id},
                                   {u"name"_s, name},
                                   {u"code"_s, QString(u"G"_s + QString::number(id))},
                                   {u"price"_s, price},
                                   {u"new_price"_s, price},
                                   {u"how"_s, how},
                                   {u"status"_s, 0},
                                   {u"part_proc"_s, 5},
                                   {u"part_value"_s, 4.5}}));
        // An e-mail client field on order 1, which its service sheet must show.
        ASSERT_TRUE(insertRow(shop.database, u"archive_client_field"_s,
                              {{u"order_id"_s, 1},
                               {u"field_id"_s, -2},
                               {u"tab_name"_s, u"E-mail"_s},
                               {u"value_text"_s, u"ivan@example.ru"_s},
                               {u"absindex"_s, 1}}));
        // URLs the view would open are recorded in opened instead, and true is returned as if they
        // had opened.
        platform::setDesktopOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        view = std::make_unique<orders::ArchiveOrdersView>(nullptr, kept, core::ListWindowHost{},
                                                           core::StorefrontServices());
        view->setShop(shop, orders::sync::OrdersPolicy::vendbase(shopDir));
        orders::attachReportActions(*view);
        view->resize(1000, 700);
        view->show();
        view->activateWindow();
        // Waits for activation, since the key clicks below need the view to have focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->AInitExecute();
    }
    void TearDown() override
    {
        // The view goes first, then the opener is reset, because its lambda captures this fixture
        // and must not outlive it.
        view.reset();
        platform::setDesktopOpener({});
        shop.database = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    core::DataGrid *grid() { return child<core::DataGrid>(view.get(), "DBOrders"); }
    // The text of the preview's page, once it has loaded.
    static QString pageText(QDialog *dialog)
    {
        auto *preview = qobject_cast<platform::ReportPreview *>(dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview || !preview->waitLoaded())
            return u"<not loaded>"_s;
        return qobject_cast<platform::ReportPage *>(child<QWebEngineView>(dialog, "WBReport")->page())
            ->plainText();
    }

    QString shopDir;
    core::OpenShop shop;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<orders::ArchiveOrdersView> view;
    QList<QUrl> opened;
};

TEST_F(ReportWindows, F10ListsTheTemplatesAndPreviewsTheListedOrdersKeepingTheCurrentOne)
{
    // Order 3 is made current so the test can check the preview leaves it current.
    ASSERT_TRUE(grid()->setCurrentKey(3));
    QStringList listed;
    QString folderShown;
    QString page;
    // Handlers are consumed in order: this one serves the template picker, the next one serves the
    // preview it opens.
    testsupport::responder().onModal([&](QDialog *picker) {
        folderShown = child<QLineEdit>(picker, "EFRFolder")->text();
        auto *templates = child<QComboBox>(picker, "CBTemplate");
        for (int i = 0; i < templates->count(); ++i)
            listed << templates->itemText(i);
        templates->setCurrentIndex(templates->findText(u"Реестр заказов.html"_s));
        QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
    });
    testsupport::responder().onModal([&](QDialog *preview) {
        page = pageText(preview);
        preview->accept();
    });
    QTest::keyClick(grid(), Qt::Key_F10);

    EXPECT_EQ(listed, (QStringList{u"Заказы с покупателями.html"_s, u"Заказы с товарами.html"_s,
                                   u"Реестр заказов.html"_s}));
    // The folder is shown with native separators and a trailing separator.
    EXPECT_EQ(folderShown, QDir::toNativeSeparators(shopDir + u"/FR/OrderList"_s) + QDir::separator());
    // The range runs from order 1's date to order 2's, with order 3's date falling between them;
    // "всего 3" counts all three orders.
    EXPECT_TRUE(page.contains(u"Заказы с 15.01.2024 по 03.02.2024, всего 3"_s)) << page.toStdString();
    for (const QString &code : {u"A-1"_s, u"A-2"_s, u"A-3"_s})
        EXPECT_TRUE(page.contains(code)) << code.toStdString();
    EXPECT_TRUE(page.contains(u"1 030,00"_s)) << page.toStdString(); // the total of the totals
    EXPECT_EQ(grid()->currentKey(), 3);
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
    // Every queued handler was consumed.
    EXPECT_TRUE(testsupport::responder().scriptUsed());

    // A template added meanwhile shows at the next showing, an old report file never.
    testsupport::writeFile(shopDir + u"/FR/OrderList/Аналитика.html"_s, "<p>{{OrdersCount}}</p>");
    testsupport::writeFile(shopDir + u"/FR/OrderList/Старый.fr4"_s, "<xml/>");
    QStringList again;
    testsupport::responder().onModal([&](QDialog *picker) {
        auto *templates = child<QComboBox>(picker, "CBTemplate");
        for (int i = 0; i < templates->count(); ++i)
            again << templates->itemText(i);
        picker->reject();
    });
    view->action(u"AReportSelectOrders"_s)->trigger();
    EXPECT_EQ(again, (QStringList{u"Аналитика.html"_s, u"Заказы с покупателями.html"_s,
                                  u"Заказы с товарами.html"_s, u"Реестр заказов.html"_s}));
}

TEST_F(ReportWindows, PickerWithoutTemplatesKeepsOkOffAndMoreOpensTheGuidePage)
{
    // Empties the template folder so the picker has nothing to offer.
    for (const QString &name : QDir(shopDir + u"/FR/OrderList"_s).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(shopDir + u"/FR/OrderList/"_s + name));
    bool okEnabled = true;
    testsupport::responder().onModal([&](QDialog *picker) {
        okEnabled = child<QPushButton>(picker, "BOk")->isEnabled();
        // More goes through the desktop opener, so it lands in opened.
        QTest::mouseClick(child<QPushButton>(picker, "BMore"), Qt::LeftButton);
        picker->reject();
    });
    view->action(u"AReportSelectOrders"_s)->trigger();
    EXPECT_FALSE(okEnabled);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(platform::Paths::dataDir() + u"/ReportTemplates.html"_s));
    EXPECT_TRUE(QFile::exists(opened.front().toLocalFile()));
}

TEST_F(ReportWindows, EnterAndDoubleClickPreviewTheServiceSheetWithThePartnerPartOnlyForAPartnersOrder)
{
    QStringList pages;
    auto record = [&](QDialog *preview) {
        pages << pageText(preview);
        preview->accept();
    };
    ASSERT_TRUE(grid()->setCurrentKey(1));
    testsupport::responder().onModal(record);
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(grid()->setCurrentKey(2));
    testsupport::responder().onModal(record);
    QRect cell;
    // Finds the current row's first visible cell, then clicks it before double-clicking it.
    for (int column = 0; cell.isEmpty() && column < grid()->model()->columnCount(); ++column)
        cell = grid()->visualRect(grid()->model()->index(grid()->currentRow(), column));
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());

    ASSERT_EQ(pages.size(), 2) << testsupport::responder().describe().toStdString()
                               << pages.value(0).left(100).toStdString();
    EXPECT_TRUE(pages.at(0).contains(u"Заказ A-1 от 15.01.2024 09:05"_s)) << pages.at(0).toStdString();
    EXPECT_TRUE(pages.at(0).contains(u"Кружка \"Утро\""_s));
    EXPECT_TRUE(pages.at(0).contains(u"ivan@example.ru"_s));
    EXPECT_FALSE(pages.at(0).contains(u"Партнер"_s));
    EXPECT_TRUE(pages.at(1).contains(u"Заказ A-2"_s)) << pages.at(1).toStdString();
    EXPECT_TRUE(pages.at(1).contains(u"друг (ID 7)"_s));
    EXPECT_TRUE(pages.at(1).contains(u"Вознаграждение партнера: 9,00 руб."_s));
    EXPECT_TRUE(pages.at(0).contains(u"Korvex Shop v5.4.0."_s));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());

    // The order desk's reports carry the desk's own title at their foot.
    view->setShop(shop, orders::sync::OrdersPolicy::vendclerk(shopDir + u"/Vendclerk.ini"_s, shopDir));
    view->AInitExecute();
    ASSERT_TRUE(grid()->setCurrentKey(1));
    testsupport::responder().onModal(record);
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_EQ(pages.size(), 3) << testsupport::responder().describe().toStdString();
    EXPECT_TRUE(pages.at(2).contains(u"Korvex Shop Trader v5.4.0."_s)) << pages.at(2).toStdString();
}

TEST_F(ReportWindows, ServiceSheetOfTheShippedTemplateFillsToTheGoldenPage)
{
    // The grid's report source, with order 2, the partner's order, made current.
    orders::reports::ReportSource source = view->grid().reportSource();
    source.currentOrder = 2;
    const platform::ReportData data = orders::reports::serviceSheetData(
        shop.database, source, {.currency = u"руб."_s, .softName = u"Korvex Shop v5.4.0.1"_s});
    const QString filled = platform::fillReportTemplate(
        platform::readReportTemplate(orders::reports::serviceSheetPath(shopDir + u"/FR"_s)), data);
    // With VB_UPDATE_GOLDEN set, the golden page is rewritten from this output before the
    // comparison, so that run passes.
    const QString goldenPath = QStringLiteral(REPORT_WINDOWS_GOLDEN_DIR) + u"/service-sheet.html"_s;
    if (qEnvironmentVariableIsSet("VB_UPDATE_GOLDEN"))
        testsupport::writeFile(goldenPath, filled.toUtf8());
    // Compared as lists of lines, so a failure shows the lines that differ.
    EXPECT_EQ(filled.split(u'\n'), QString::fromUtf8(testsupport::readFile(goldenPath)).split(u'\n'));
}

TEST_F(ReportWindows, EditingTheServiceTemplateShowsItsSourceAndAMissingTemplateIsReported)
{
    QString source;
    testsupport::responder().onModal([&](QDialog *editor) {
        source = child<QPlainTextEdit>(editor, "MSource")->toPlainText();
        editor->reject();
    });
    view->action(u"AEditReportSys"_s)->trigger();
    EXPECT_TRUE(source.contains(u"{{#ArchiveOrder}}"_s)) << source.left(200).toStdString();

    // With the shipped service template deleted, the report action gives a message with its native
    // path and a final period.
    ASSERT_TRUE(QFile::remove(shopDir + u"/FR/ArchiveOrderSys.html"_s));
    view->action(u"AReportOrderSys"_s)->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Не найден шаблон отчета "_s +
                          QDir::toNativeSeparators(shopDir + u"/FR/ArchiveOrderSys.html"_s) + u'.'});
}

} // namespace
