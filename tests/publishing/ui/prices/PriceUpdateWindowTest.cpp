// The price update window driven as the owner drives it, against the
// stand-in: success, a failing page, a reply that cannot be taken, and the
// shared tables given back after closing from the main window only.
#include "core/base/ProgramIni.h"
#include "core/channel/ui/StorefrontLink.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/MessageService.h"
#include "publishing/ui/prices/UnitPriceUpdate.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::ScriptedReply;

namespace {

// Builds a raw reply body in the form RETURN_VALUE, newline, then <P><TABLE total=".."
// trans="..">rows</TABLE></P>. For example, page(3, 3, goodsRows(1, 3)) carries total 3, trans 3
// and three ROW elements. The tests below use trans as the number of rows in that page.
ScriptedReply page(int total, int trans, const QByteArray &rows)
{
    return ScriptedReply::raw("RETURN_VALUE\n<P><TABLE total=\"" + QByteArray::number(total) + "\" trans=\"" +
                              QByteArray::number(trans) + "\">" + rows + "</TABLE></P>");
}

// Makes one ROW for each id from first to last inclusive, each with how="42". For example,
// goodsRows(1, 3) gives ids 1, 2 and 3, and first greater than last gives an empty array.
QByteArray goodsRows(int first, int last)
{
    QByteArray rows;
    for (int id = first; id <= last; ++id)
        rows += "<ROW id=\"" + QByteArray::number(id) + "\" how=\"42\"/>";
    return rows;
}

// Stands for the main window: counts the shared tables its list windows give back.
class HostWindow : public QWidget, public core::MainWindowBinder
{
public:
    // The binder's other duties are no-ops here, because only ownerWindow, openShop and
    // listWindowHost matter to the update.
    void bind(QStringView, std::function<void()>) override {}
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return shop; }
    // The third member of the host is the callback that gives the shared tables back. Here it only
    // raises sharedTablesClosed, so each test can count how many times the window handed them
    // back.
    core::ListWindowHost listWindowHost() override
    {
        return {this, {}, [this] { ++sharedTablesClosed; }};
    }

    core::OpenShop shop;
    int sharedTablesClosed = 0; // the main window's tables given back
};

// Each test gets a new shop database with a store table, a request channel pointed at the shared
// StandIn server, a log view on that channel, and a host window standing for the main window.
class PriceUpdateWindow : public dbtest::ShopDbTest
{
protected:
    // One StandIn server serves the whole suite. It is created before the first test and deleted
    // after the last.
    static void SetUpTestSuite() { s_standIn = new testsupport::StandIn(); }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }

    void SetUp() override
    {
        // The test stops here, with the server's start error as its message, if the server never
        // came up.
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        // The StandIn server is reset for each test. The request counts asserted below rely on a
        // fresh start.
        s_standIn->reset();
        shop.folder = newShop();
        shop.database = open(shop.folder);
        // The log view takes the channel by reference, so the channel is made first.
        channel = std::make_unique<core::channel::RequestChannel>();
        log = std::make_unique<core::TFLogView>(*channel);
        // The connection source is a lambda, so the URL is read from s_standIn whenever the
        // channel asks for it.
        channel->setConnectionSource([] {
            core::channel::ConnectionSettings settings;
            settings.url = s_standIn->baseUrl();
            settings.password = u"secret"_s;
            return settings;
        });
        host.setWindowTitle(u"Главное окно"_s);
    }

    void TearDown() override
    {
        // The log goes first, then the database handle is dropped before the base class tears the
        // shop down.
        log.reset();
        shop.database = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }

    static void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Inserts store rows with ids 1 to count and how 1, inside one transaction. The updates are
    // then checked by counting the rows whose how became 42.
    void addGoods(int count)
    {
        QSqlDatabase db = shop.database;
        db.transaction();
        for (int id = 1; id <= count; ++id)
            ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store (id, name, how) VALUES (?, 'g', 1)"_s, {id}));
        db.commit();
    }

    int goodsWith42() const
    {
        return dbtest::scalar(shop.database, u"SELECT COUNT(*) FROM store WHERE how = 42"_s).toInt();
    }

    // Runs the update window, the main window's kept one, from the window
    // active now; `drive` acts in it while it is up.
    int runUpdate(const std::function<void(publishing::TFPriceUpdate *)> &drive)
    {
        // The scripted responder calls this when the update dialog turns modal. drive therefore
        // runs inside the modal loop, while the window is up.
        testsupport::responder().onModal([&](QDialog *dialog) {
            auto *window = qobject_cast<publishing::TFPriceUpdate *>(dialog);
            ASSERT_NE(window, nullptr);
            drive(window);
        });
        // Returns the dialog's result code, Accepted or Rejected. The window is run as the host's
        // kept window, with the host's list-window host.
        return publishing::runPriceUpdate(host.keptWindows(), host.listWindowHost(), shop,
                                          core::channel::storefrontServices(*channel, log.get(), nullptr));
    }

    // What the window's list-window convention says while it is up: the
    // tables it takes, and whether it was opened from the main window (1).
    static std::pair<QStringList, int> tagOf(const QWidget *window)
    {
        const core::TagConvention *tag = core::TagConvention::of(window);
        // Gives -1, with no tables, when the window carries no tag convention at all.
        return tag ? std::pair{tag->tables(), tag->tag()} : std::pair{QStringList(), -1};
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
    std::unique_ptr<core::channel::RequestChannel> channel;
    std::unique_ptr<core::TFLogView> log;
    core::OpenShop shop;
    HostWindow host;
};

// Three goods and two queued pages: the first sets how 42 on ids 1 to 3, and the empty second page
// ends the run. The ini entry written as False shows up as an unchecked currency box.
TEST_F(PriceUpdateWindow, CompleteUpdateClosesTheWindowAndGivesTheTablesBack)
{
    addGoods(3);
    core::WriteShopIni(shop.folder, u"PriceUpdate"_s, u"False"_s, u"Currency"_s);
    s_standIn->queue({page(3, 3, goodsRows(1, 3)), page(0, 0, {})});
    activate(&host);
    std::pair<QStringList, int> tag;
    const int result = runUpdate([&](publishing::TFPriceUpdate *window) {
        tag = tagOf(window);
        EXPECT_FALSE(child<QCheckBox>(window, "CBCurrency")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(window, "CBHow")->isChecked());
        QTest::mouseClick(child<QPushButton>(window, "BOk"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The tag is 1 because the host window was active when the update opened, and the window takes
    // the store_add table.
    EXPECT_EQ(tag, (std::pair{QStringList{u"store_add"_s}, 1}));
    EXPECT_EQ(goodsWith42(), 3);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Обновление данных с сервера успешно завершено!"_s});
    // One give-back, counted through the callback from HostWindow::listWindowHost, because the run
    // came from the main window.
    EXPECT_EQ(host.sharedTablesClosed, 1);
    // Two requests, one for each queued page, so nothing was asked again after the empty page.
    EXPECT_EQ(s_standIn->requests().size(), 2);
}

// The first page brings 500 of 1000 rows and the second gets HTTP 500. The rows already written
// stay written, and the window stays open with both buttons usable for another try.
TEST_F(PriceUpdateWindow, FailingSecondPageKeepsTheFirstAndTheWindowOpen)
{
    addGoods(1000);
    core::WriteShopIni(shop.folder, u"PriceUpdate"_s, u"False"_s, u"Currency"_s);
    ScriptedReply broken = ScriptedReply::raw("x");
    broken.status = 500;
    s_standIn->queue({page(1000, 500, goodsRows(1, 500)), broken});
    // Opened from the upload window: the tables stay open for it.
    QDialog upload(&host);
    upload.setWindowTitle(u"Отправка данных"_s);
    activate(&upload);
    bool openAfterFailure = false, buttonsEnabled = false;
    std::pair<QStringList, int> tag;
    const int result = runUpdate([&](publishing::TFPriceUpdate *window) {
        tag = tagOf(window);
        QTest::mouseClick(child<QPushButton>(window, "BOk"), Qt::LeftButton);
        // Read right after the click returns, when the failing second page has already been
        // handled.
        openAfterFailure = window->isVisible();
        buttonsEnabled = child<QPushButton>(window, "BOk")->isEnabled() &&
                         child<QPushButton>(window, "BCancel")->isEnabled();
        // The failure leaves the window open, so the test rejects it itself to end the modal run.
        window->reject();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_TRUE(buttonsEnabled);
    EXPECT_EQ(goodsWith42(), 500);
    EXPECT_EQ(tag, (std::pair{QStringList{u"store_add"_s}, 0}));
    EXPECT_EQ(host.sharedTablesClosed, 0) << "the tables stay open for the upload window";
    // The dialog lives on the stack; it is hidden so that no later code sees it shown.
    upload.hide();
}

// A page claiming 7 rows in total but transferring 0 must not be asked for again in a loop. The
// test expects one request, one error message naming trans=0, and the window left usable.
TEST_F(PriceUpdateWindow, ReplyThatDoesNotMoveOnIsReportedNotRepeated)
{
    addGoods(1);
    core::WriteShopIni(shop.folder, u"PriceUpdate"_s, u"False"_s, u"Currency"_s);
    s_standIn->queue(page(7, 0, {}));
    bool buttonsEnabled = false;
    runUpdate([&](publishing::TFPriceUpdate *window) {
        QTest::mouseClick(child<QPushButton>(window, "BOk"), Qt::LeftButton);
        buttonsEnabled = window->isVisible() && child<QPushButton>(window, "BOk")->isEnabled();
        window->reject();
    });
    EXPECT_TRUE(buttonsEnabled);
    EXPECT_EQ(s_standIn->requests().size(), 1);
    const auto &messages = testsupport::responder().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(messages[0].text.contains(u"trans=0"_s)) << messages[0].text.toStdString();
}

} // namespace
