// The showcase lists driven offscreen; the best-sellers against the stand-in storefront.
#include "tests/catalog/CatalogRows.h"
#include "tests/catalog/showcase/ShowcaseRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/RecordingBinder.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/PromotionWindows.h"
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/showcase/ShowcaseWindows.h"
#include "catalog/ui/showcase/UnitShowcaseList.h"
#include "core/base/ProgramIni.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontLink.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <map>

using namespace Qt::StringLiterals;
using catalog::TFHitGoodsGet;
using catalog::TFShowcaseList;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

class ShowcaseWindowsTest : public ShopDbTest
{
protected:
    static void SetUpTestSuite() { s_standIn = new testsupport::StandIn(); }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
        testsupport::responder().reset();
        shop = newShop();
        db = open(shop);
        ASSERT_TRUE(showcaserows::threeGoods(db));
        channel = std::make_unique<core::channel::RequestChannel>();
        // The log view is built on the channel, so TearDown destroys it before the channel.
        log = std::make_unique<core::TFLogView>(*channel);
        channel->setConnectionSource([] {
            core::channel::ConnectionSettings settings;
            settings.url = s_standIn->baseUrl();
            settings.password = u"secret"_s;
            return settings;
        });
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of creation: window, log, channel, then the connection
        // handle.
        window.reset();
        log.reset();
        channel.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Opens a list window with an empty host and storefront services built on this fixture's
    // channel and log. Any window from an earlier call is replaced.
    TFShowcaseList *openList(catalog::ShowcaseList list)
    {
        window =
            std::make_unique<TFShowcaseList>(kept, core::ListWindowHost{}, list, nullptr,
                                             core::channel::storefrontServices(*channel, log.get(), nullptr));
        // The shop has to be set before show(), so the window opens on this shop's folder,
        // currency and database.
        window->setShop({.folder = shop, .baseCurrencyName = u"руб"_s, .database = db});
        window->show();
        return window.get();
    }

    QVariantList hits() { return showcaserows::hits(db); }

    // Runs "Сформировать автоматически": Yes to the warning, "Запросить" in the dialog.
    void requestHits()
    {
        // Yes answers the warning. The modal script then presses "BOk" in the request-parameters
        // dialog; it must be installed before the trigger, because the dialog runs modally inside
        // it.
        testsupport::responder().expectAnswer(platform::Answer::Yes);
        testsupport::responder().onModal([](QDialog *dialog) {
            auto *parameters = qobject_cast<TFHitGoodsGet *>(dialog);
            // An ASSERT inside the lambda returns only from the lambda, not from the test.
            ASSERT_NE(parameters, nullptr);
            child<QPushButton>(parameters, "BOk")->click();
        });
        child<QAction>(window.get(), "AGetHits")->trigger();
    }

    // Checked after every request, good or bad, so that no outcome leaves the list's actions
    // disabled.
    void expectListActionsEnabled()
    {
        EXPECT_TRUE(child<QAction>(window.get(), "AGoodsAdd")->isEnabled());
        EXPECT_TRUE(child<QAction>(window.get(), "AGetHits")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(window.get(), "BClose")->isEnabled());
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
    QString shop;
    QSqlDatabase db;
    std::unique_ptr<core::channel::RequestChannel> channel;
    std::unique_ptr<core::TFLogView> log;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<TFShowcaseList> window;
};

// Stands for the main window: the actions bound to it and the tables its list
// windows take through its list-window host.
class BindingHost : public testsupport::RecordingBinder
{
public:
    // The host parents windows to this object, records each list of tables they take, and does
    // nothing on the third callback.
    core::ListWindowHost listWindowHost() override
    {
        return {this, [this](const QStringList &tables) { taken.append(tables); }, [] {}};
    }

    void showShopOptions(int page) override { optionPages.append(page); }

    QList<QStringList> taken;
    QList<int> optionPages; // the pages the shop options were opened on
};

// One row per main-window action: the action's name, the object name of the dialog it must show,
// and the tables that window takes.
struct BoundList
{
    const char *action;
    const char *window; // object name
    QStringList tables;
};

// Binds the showcase and promotion windows onto the recording host's actions. The area reads
// host.shop through a reference, so it sees the shop as it is when each action runs.
class BoundListWindowsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        host.shop.folder = newShop();
        host.shop.database = open(host.shop.folder);
        area =
            std::make_unique<catalog::SectionArea>([this]() -> const core::OpenShop & { return host.shop; });
        catalog::bindShowcaseWindows(host, *area);
        catalog::bindPromotions(host, *area);
    }
    void TearDown() override
    {
        area.reset();
        // Clearing the shop releases its database handle before the base teardown.
        host.shop = {};
        ShopDbTest::TearDown();
    }

    BindingHost host;
    std::unique_ptr<catalog::SectionArea> area;
};

class BoundListWindows : public BoundListWindowsTest, public testing::WithParamInterface<BoundList>
{
};

// Each window the actions open is the program's kept window, made for the main
// window, and takes its tables through the main window's host.
TEST_P(BoundListWindows, AreKeptForTheMainWindowAndTakeTheirTablesThroughItsHost)
{
    QPointer<QDialog> first;
    // The action is run twice. Since the window is kept, the second run must show the very same
    // dialog object as the first.
    for (int run = 0; run < 2; ++run) {
        testsupport::responder().onModal([&](QDialog *dialog) {
            EXPECT_EQ(dialog->objectName(), QLatin1String(GetParam().window));
            EXPECT_EQ(dialog->parentWidget(), &host);
            if (!first)
                first = dialog;
            EXPECT_EQ(dialog, first.data()) << "opened again, the same window";
            // Rejecting closes the modal dialog, so the action call returns.
            dialog->reject();
        });
        ASSERT_TRUE(host.actions.contains(QLatin1String(GetParam().action)));
        host.actions[QLatin1String(GetParam().action)]();
        // Confirms that a modal dialog actually opened on this run.
        EXPECT_TRUE(testsupport::responder().scriptUsed());
    }
    // Every opening takes the tables once, so two runs leave two identical entries.
    EXPECT_EQ(host.taken, (QList<QStringList>{GetParam().tables, GetParam().tables}));
}

// Each instance is named after its action, for example
// "MainWindowActions/BoundListWindows.ANewGoods/…".
INSTANTIATE_TEST_SUITE_P(
    MainWindowActions, BoundListWindows,
    testing::Values(BoundList{"ANewGoods", "TFNewGoods", {u"store_new"_s}},
                    BoundList{"AGiftGoods", "TFGiftGoods", {u"store_gift"_s}},
                    BoundList{"ACurrency", "TFCurrency", {u"currency"_s}},
                    BoundList{"AProvider", "TFProvider", {u"provider"_s}},
                    BoundList{"SetParamToGoods", "TFSetParam", {u"store_param"_s}},
                    BoundList{"SetDiscountToGoods", "TFSetDiscount", {u"store_disc"_s}},
                    BoundList{"DiscountManager", "TFDiscManager", {u"discount"_s}},
                    BoundList{"ACategory", "TFCategory", {u"category"_s}},
                    BoundList{
                        "AConf", "TFConf", {u"conf"_s, u"conf_unit"_s, u"conf_topic"_s, u"conf_store"_s}}),
    [](const testing::TestParamInfo<BoundList> &info) { return std::string(info.param.action); });

// "Общие настройки" of the currencies opens the frame's shop options on their
// first page, as the main window's own action does.
TEST_F(BoundListWindowsTest, TheCurrenciesOpenTheShopOptionsOnTheirFirstPage)
{
    testsupport::responder().onModal([&](QDialog *dialog) {
        ASSERT_EQ(dialog->objectName(), u"TFCurrency"_s);
        child<QPushButton>(dialog, "BOptions")->click();
        dialog->reject();
    });
    host.actions[u"ACurrency"_s]();
    EXPECT_TRUE(testsupport::responder().scriptUsed());
    // The currencies' options button asks the host for options page 0, exactly once.
    EXPECT_EQ(host.optionPages, QList<int>{0});
}

TEST_F(ShowcaseWindowsTest, BestSellersComeFromTheStorefrontInItsOrderWithoutRepeats)
{
    // The ini holds the date as dd.MM.yyyy, and the request sends it as yyyy.MM.dd: 15.04.2024
    // becomes date=2024.04.15.
    core::WriteShopIni(shop, u"HitGoods"_s, u"15.04.2024"_s, u"Date"_s);
    // The earlier hit 5 must be replaced by the storefront's answer, not merged with it.
    ASSERT_TRUE(showcaserows::addHits(db, {5}));
    s_standIn->control("POST", "hit_goods", "7,3,7");
    openList(catalog::ShowcaseList::HitsGoods);
    requestHits();

    const auto requests = s_standIn->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].script, u"/admin/hit_goods.php"_s);
    ASSERT_NE(requests[0].part("command"), nullptr);
    EXPECT_EQ(requests[0].part("command")->content, QByteArray("GET_HIT_GOODS"));
    ASSERT_NE(requests[0].part("values"), nullptr);
    EXPECT_EQ(requests[0].part("values")->content,
              QByteArray("date=2024.04.15&type=0&from_date=True&how=50"));
    EXPECT_EQ(hits(), (QVariantList{7, 3}));
    EXPECT_EQ(child<core::DataGrid>(window.get(), "DBGoods")->gridModel()->keys(), (QList<qint64>{7, 3}));
    expectListActionsEnabled();
    // Running the request stores its from-date setting back in the shop's ini as "True".
    EXPECT_EQ(core::ReadShopIni(shop, u"HitGoods"_s, u"FromDate"_s), u"True"_s);

    // No to the warning sends nothing.
    testsupport::responder().expectAnswer(platform::Answer::No);
    child<QAction>(window.get(), "AGetHits")->trigger();
    EXPECT_EQ(s_standIn->requests().size(), 1);
}

TEST_F(ShowcaseWindowsTest, TheRequestTakesTheSettingsOfTheShopOpenNow)
{
    core::WriteShopIni(shop, u"HitGoods"_s, u"15.04.2024"_s, u"Date"_s);
    s_standIn->control("POST", "hit_goods", "7");
    openList(catalog::ShowcaseList::HitsGoods);
    requestHits();
    // Another shop is opened; the window is kept for the program's run.
    const QString other = newShop();
    core::WriteShopIni(other, u"HitGoods"_s, u"01.02.2023"_s, u"Date"_s);
    // The kept window is switched to another shop, so the next request reads that shop's ini:
    // 01.02.2023 goes out as date=2023.02.01.
    window->setShop({.folder = other, .baseCurrencyName = u"руб"_s, .database = db});
    requestHits();
    const auto requests = s_standIn->requests();
    ASSERT_EQ(requests.size(), 2);
    ASSERT_NE(requests[1].part("values"), nullptr);
    EXPECT_EQ(requests[1].part("values")->content,
              QByteArray("date=2023.02.01&type=0&from_date=True&how=50"));
    window.reset();
}

TEST_F(ShowcaseWindowsTest, BadRepliesLeaveTheListAndItsActions)
{
    ASSERT_TRUE(showcaserows::addHits(db, {5, 3}));
    openList(catalog::ShowcaseList::HitsGoods);
    // Three unusable replies: a body that is not a document, an id that is not a number, and a PHP
    // error. Each must leave hits {5, 3} untouched and end with an error message.
    const QByteArray replies[] = {
        "RETURN_VALUE\nnot a document",
        "RETURN_VALUE\n<R><GOODS><I id=\"7\"/><I id=\"seven\"/></GOODS></R>",
        "PHP_ERROR the statistics are off",
    };
    for (const QByteArray &reply : replies) {
        // The responder is reset for every reply, so the last recorded message belongs to that
        // reply's round.
        testsupport::responder().reset();
        s_standIn->queue(testsupport::ScriptedReply::raw(reply));
        requestHits();
        EXPECT_EQ(hits(), (QVariantList{5, 3})) << reply.constData();
        expectListActionsEnabled();
        const auto &messages = testsupport::responder().messages();
        ASSERT_FALSE(messages.isEmpty()) << reply.constData();
        EXPECT_EQ(messages.last().kind, platform::MessageKind::Error) << reply.constData();
    }
    // A reply without "GOODS" empties the list, as the storefront means it.
    s_standIn->queue(testsupport::ScriptedReply::raw("RETURN_VALUE\n<R/>"));
    // A well-formed reply without a "GOODS" element is an empty result, not an error, and it
    // clears the list.
    requestHits();
    EXPECT_TRUE(hits().isEmpty());
}

TEST_F(ShowcaseWindowsTest, TheStandInRefusesValuesOutsideTheirForms)
{
    const QString values[] = {
        u"date=15.04.2024&type=0&from_date=True&how=50"_s, u"date=2024.04.15&type=2&from_date=True&how=50"_s,
        u"date=2024.04.15&type=0&from_date=true&how=50"_s, u"date=2024.04.15&type=0&from_date=True&how=30"_s,
        u"date=2024.04.15&type=0&from_date=True"_s,
    };
    channel->setConnectionSource([] {
        core::channel::ConnectionSettings settings;
        settings.url = s_standIn->baseUrl();
        settings.password = u"secret"_s;
        return settings;
    });
    for (const QString &value : values) {
        core::channel::Request request;
        request.scriptPath = u"/admin/hit_goods.php"_s;
        request.fields.command = u"GET_HIT_GOODS"_s;
        request.fields.values = value;
        request.silent = true;
        EXPECT_EQ(channel->send(request).errorCode, QString(core::channel::kPhpError)) << value.toStdString();
    }
    // With twelve ids available and how=10, the reply carries only ten, counted by their "id="
    // attributes.
    s_standIn->control("POST", "hit_goods", "1,2,3,4,5,6,7,8,9,10,11,12");
    core::channel::Request request;
    request.scriptPath = u"/admin/hit_goods.php"_s;
    request.fields.command = u"GET_HIT_GOODS"_s;
    request.fields.values = u"date=2024.04.15&type=1&from_date=False&how=10"_s;
    const core::channel::Reply reply = channel->send(request);
    ASSERT_TRUE(reply.ok()) << reply.logText.toStdString();
    EXPECT_EQ(reply.answerBytes.count("id="), 10);
}

TEST_F(ShowcaseWindowsTest, GiftRangesAreSavedAndTheRowFollowed)
{
    ASSERT_TRUE(showcaserows::addThreeGifts(db));
    openList(catalog::ShowcaseList::GiftGoods);
    // The label shows the base currency padded with two spaces on each side.
    EXPECT_EQ(child<QLabel>(window.get(), "LBaseCurr")->text(), u"  руб  "_s);
    EXPECT_EQ(child<core::DataGrid>(window.get(), "DBGoods")->gridModel()->columns().at(4).subTitle(),
              u"от, руб"_s);
    // The grid opens with good 3 as its current row, so the sum fields show that row's range.
    ASSERT_EQ(child<core::DataGrid>(window.get(), "DBGoods")->currentKey(), 3);
    // Sums are shown with a comma decimal separator and two decimals.
    EXPECT_EQ(child<QLineEdit>(window.get(), "EStartSum")->text(), u"0,00"_s);
    child<QLineEdit>(window.get(), "EStartSum")->setText(u"1000,5"_s);
    // Text that is not a number is stored as 0 for the end sum.
    child<QLineEdit>(window.get(), "EEndSum")->setText(u"abc"_s);
    // Return in the start field saves both sums for the current row.
    QTest::keyClick(child<QLineEdit>(window.get(), "EStartSum"), Qt::Key_Return);
    EXPECT_EQ(showcaserows::giftStart(db, 3), 1000.5);
    EXPECT_EQ(showcaserows::giftEnd(db, 3), 0.0);
    // After saving, the rows come back in the order 5, 7, 3. The cursor and the selection stay on
    // good 3 rather than on a row position.
    EXPECT_EQ(child<core::DataGrid>(window.get(), "DBGoods")->gridModel()->keys(), (QList<qint64>{5, 7, 3}));
    EXPECT_EQ(child<core::DataGrid>(window.get(), "DBGoods")->currentKey(), 3);
    EXPECT_EQ(child<core::DataGrid>(window.get(), "DBGoods")->selectedKeys(), QList<qint64>{3});
    // The saved 1000.5 is shown again with two decimals, as "1000,50".
    EXPECT_EQ(child<QLineEdit>(window.get(), "EStartSum")->text(), u"1000,50"_s);

    // Delete with nothing selected offers the row under the cursor.
    child<core::DataGrid>(window.get(), "DBGoods")->selection()->clearSelection();
    // With the selection cleared, the delete action offers the current row (good 3); Yes removes
    // it and leaves 5 and 7.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(window.get(), "AGoodsDel")->trigger();
    EXPECT_EQ(showcaserows::gifts(db), (QVariantList{5, 7}));

    // The shop's base currency changed: the label and both sum titles follow,
    // and a status outside the four known ones shows no text.
    ASSERT_TRUE(catalogrows::setGoodsStatus(db, 5, 9));
    // The window is hidden, given the same shop with USD as base currency, and shown again, so the
    // label and both sum titles are rebuilt.
    window->reject();
    window->setShop({.folder = shop, .baseCurrencyName = u"USD"_s, .database = db});
    window->show();
    EXPECT_EQ(child<QLabel>(window.get(), "LBaseCurr")->text(), u"  USD  "_s);
    const core::db::SqlGridModel *model = child<core::DataGrid>(window.get(), "DBGoods")->gridModel();
    EXPECT_EQ(model->columns().at(4).subTitle(), u"от, USD"_s);
    EXPECT_EQ(model->columns().at(5).subTitle(), u"до, USD"_s);
    ASSERT_EQ(model->keys().first(), 5);
    EXPECT_EQ(model->index(0, 3).data().toString(), QString());
}

TEST_F(ShowcaseWindowsTest, NewGoodsMoveAndDeleteOnlyTheSelection)
{
    ASSERT_TRUE(showcaserows::addNewGoods(db, {3, 5, 7}));
    openList(catalog::ShowcaseList::NewGoods);
    // The cursor starts on the first row, which leaves Up disabled.
    ASSERT_EQ(child<core::DataGrid>(window.get(), "DBGoods")->currentRow(), 0);
    EXPECT_FALSE(child<QAction>(window.get(), "AGoodsUp")->isEnabled());
    child<QAction>(window.get(), "AGoodsDown")->trigger();
    child<QAction>(window.get(), "AGoodsDown")->trigger();
    // Two moves down carry good 3 from first to last: {3,5,7} becomes {5,3,7}, then {5,7,3}.
    EXPECT_EQ(showcaserows::newGoods(db), (QVariantList{5, 7, 3}));
    // On the last row, Down is disabled.
    EXPECT_FALSE(child<QAction>(window.get(), "AGoodsDown")->isEnabled());

    child<core::DataGrid>(window.get(), "DBGoods")->selection()->clearSelection();
    child<QAction>(window.get(), "AGoodsDel")->trigger();
    // Unlike the gifts list, deleting new goods with nothing selected asks nothing and removes no
    // row.
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());
    EXPECT_EQ(rowCount(db, u"store_new"_s), 3);
}

} // namespace
