// The price windows driven as the owner drives them: the price update against
// the stand-in (success, a failing page, a reply that cannot be taken, the
// shared tables after closing), the price list builds from the main window and
// from the upload, and the list editor.
#include "core/channel/ui/UnitLogView.h"
#include "core/base/ProgramIni.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/shopdb/ShopFolder.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/ListWindow.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/MessageService.h"
#include "publishing/pricelist/PriceListTexts.h"
#include "publishing/ui/PriceWindows.h"
#include "publishing/ui/prices/UnitPriceUpdate.h"
#include "publishing/ui/templates/UnitPlaceCode.h"
#include "tests/publishing/pricelist/PriceListFixture.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::ScriptedReply;

namespace {

// Builds one scripted server reply: a RETURN_VALUE line, then a TABLE whose total and trans
// attributes carry the counts; page(1000, 500, rows) is the first half of a thousand goods.
ScriptedReply page(int total, int trans, const QByteArray &rows)
{
    return ScriptedReply::raw("RETURN_VALUE\n<P><TABLE total=\"" + QByteArray::number(total) + "\" trans=\"" +
                              QByteArray::number(trans) + "\">" + rows + "</TABLE></P>");
}

// Rows for ids first to last, each setting how to 42, which goodsWith42 counts afterwards.
QByteArray goodsRows(int first, int last)
{
    QByteArray rows;
    for (int id = first; id <= last; ++id)
        rows += "<ROW id=\"" + QByteArray::number(id) + "\" how=\"42\"/>";
    return rows;
}

// Each test opens a fresh shop in a TDMMain with its own registry file, points the log's
// connection at the StandIn server, and swaps the list-window host and desktop opener so nothing
// real is launched.
class PriceWindowsTest : public dbtest::ShopDbTest
{
protected:
    // One server serves the whole suite; SetUp resets its queued replies and recorded requests
    // before each test.
    static void SetUpTestSuite() { s_standIn = new testsupport::StandIn(); }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }

    void SetUp() override
    {
        // A server that failed to start stops the test and shows its start error.
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
        module = std::make_unique<TDMMain>(nullptr, u"prices-test"_s);
        module->setRegistryFile(testsupport::freshDir(u"registry"_s) + u"/shop_reestr.db"_s);
        shop.folder = newShop();
        module->openShop(shop.folder);
        module->openStartupTables();
        // The tables open after startup are kept so tests can check that the update gives back
        // exactly this set.
        startup = module->openTableNames();
        log = std::make_unique<TFLogView>();
        log->setConnectionSource([] {
            core::channel::ConnectionSettings settings;
            settings.url = s_standIn->baseUrl();
            settings.password = u"secret"_s;
            return settings;
        });
        host.setWindowTitle(u"Главное окно"_s);
        // The host's callback closes the shared tables, which is how a window run from the main
        // window hands them back.
        core::setListWindowHost(&host, [this] { module->closeSharedTables(); });
        // Opened URLs are recorded and reported as success instead of starting another program.
        platform::setDesktopOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    // The hooks are cleared before the log and module go, so nothing keeps pointing at them; the
    // shop is closed before the module is destroyed.
    void TearDown() override
    {
        platform::setDesktopOpener({});
        core::setListWindowHost(nullptr, {});
        log.reset();
        module->closeShop();
        module.reset();
        dbtest::ShopDbTest::TearDown();
    }

    static void activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Inserts goods 1 to count in one transaction with how = 1, so a later count of how = 42 shows
    // exactly which rows the update changed.
    void addGoods(int count)
    {
        QSqlDatabase db = module->Database();
        db.transaction();
        for (int id = 1; id <= count; ++id)
            ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store (id, name, how) VALUES (?, 'g', 1)"_s, {id}));
        db.commit();
    }

    int goodsWith42() const
    {
        return dbtest::scalar(module->Database(), u"SELECT COUNT(*) FROM store WHERE how = 42"_s).toInt();
    }

    // Runs the update window from `from`; `drive` acts in it while it is up.
    int runUpdate(QWidget *from, const std::function<void(TFPriceUpdate *)> &drive)
    {
        // The handler runs while the update window is modal, so drive acts on the live dialog; the
        // return value is the dialog's result.
        testsupport::responder().onModal([&](QDialog *dialog) {
            auto *window = qobject_cast<TFPriceUpdate *>(dialog);
            ASSERT_NE(window, nullptr);
            drive(window);
        });
        return publishing::runPriceUpdate(from, shop, log.get(), nullptr);
    }

    static inline testsupport::StandIn *s_standIn = nullptr;
    std::unique_ptr<TDMMain> module;
    std::unique_ptr<TFLogView> log;
    core::OpenShop shop;
    QStringList startup;
    QWidget host;
    QList<QUrl> opened;
};

TEST_F(PriceWindowsTest, CompleteUpdateClosesTheWindowAndGivesTheTablesBack)
{
    addGoods(3);
    // Currency is switched off in the shop ini, so the window opens with CBCurrency unchecked.
    core::WriteShopIni(shop.folder, u"PriceUpdate"_s, u"False"_s, u"Currency"_s);
    // Three rows, then an empty page that ends the update: exactly two requests.
    s_standIn->queue({page(3, 3, goodsRows(1, 3)), page(0, 0, {})});
    activate(&host);
    bool storeAddWhileShown = false;
    const int result = runUpdate(&host, [&](TFPriceUpdate *window) {
        // store_add is open while the window is shown; once it closes, the open tables must match
        // the startup set again.
        storeAddWhileShown = module->table(u"store_add").isOpen();
        EXPECT_FALSE(window->CBCurrency->isChecked());
        EXPECT_TRUE(window->CBHow->isChecked());
        QTest::mouseClick(window->BOk, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(storeAddWhileShown);
    EXPECT_EQ(goodsWith42(), 3);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Обновление данных с сервера успешно завершено!"_s});
    EXPECT_EQ(module->openTableNames(), startup);
    EXPECT_EQ(s_standIn->requests().size(), 2);
}

TEST_F(PriceWindowsTest, FailingSecondPageKeepsTheFirstAndTheWindowOpen)
{
    addGoods(1000);
    core::WriteShopIni(shop.folder, u"PriceUpdate"_s, u"False"_s, u"Currency"_s);
    ScriptedReply broken = ScriptedReply::raw("x");
    broken.status = 500;
    // The first page brings 500 of 1000 goods; the second answers with HTTP status 500.
    s_standIn->queue({page(1000, 500, goodsRows(1, 500)), broken});
    // Opened from the upload window: the tables stay open for it.
    QDialog upload(&host);
    upload.setWindowTitle(u"Отправка данных"_s);
    activate(&upload);
    bool openAfterFailure = false, buttonsEnabled = false;
    const int result = runUpdate(&upload, [&](TFPriceUpdate *window) {
        QTest::mouseClick(window->BOk, Qt::LeftButton);
        // Read right after the click: a failed page leaves the window shown with both buttons
        // usable, and reject ends it.
        openAfterFailure = window->isVisible();
        buttonsEnabled = window->BOk->isEnabled() && window->BCancel->isEnabled();
        window->reject();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(openAfterFailure);
    EXPECT_TRUE(buttonsEnabled);
    // The 500 rows from the first page stay applied after the second page fails.
    EXPECT_EQ(goodsWith42(), 500);
    // Run from the upload dialog rather than the main host, the update leaves store_add open.
    EXPECT_TRUE(module->table(u"store_add").isOpen());
    upload.hide();
}

TEST_F(PriceWindowsTest, ReplyThatDoesNotMoveOnIsReportedNotRepeated)
{
    addGoods(1);
    core::WriteShopIni(shop.folder, u"PriceUpdate"_s, u"False"_s, u"Currency"_s);
    // Total 7 with trans 0 cannot move on, so one request is made and a single error message
    // naming trans=0 is expected.
    s_standIn->queue(page(7, 0, {}));
    bool buttonsEnabled = false;
    runUpdate(&host, [&](TFPriceUpdate *window) {
        QTest::mouseClick(window->BOk, Qt::LeftButton);
        buttonsEnabled = window->isVisible() && window->BOk->isEnabled();
        window->reject();
    });
    EXPECT_TRUE(buttonsEnabled);
    EXPECT_EQ(s_standIn->requests().size(), 1);
    const auto &messages = testsupport::responder().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(messages[0].text.contains(u"trans=0"_s)) << messages[0].text.toStdString();
}

// The builds as the main window and the upload start them.
TEST_F(PriceWindowsTest, PriceListBuildsShowPackOrOpenTheWorkbook)
{
    // Fills the database and shop folder with the goods the workbooks are built from.
    pricelisttest::fillShop(module->Database(), shop.folder);
    const QString zip = QDir(shop.folder).filePath(u"Files/price.zip"_s);
    struct Case
    {
        const char *what;
        int type;
        bool pack, interactive;
        QString entry;   // in price.zip, empty: no archive
        QString message; // the one message, empty: none
        QString opened;  // the workbook opened, empty: none
    };
    const QString created =
        u"Прайс-лист магазина создан! Для размещения его на сервере выполните операцию отправки данных."_s;
    // type picks the workbook and pack whether it goes into price.zip; from the upload a zip is
    // made even with Pack off, and from the main window without Pack the workbook is opened from
    // the user temp folder instead.
    const Case cases[] = {
        {"main window, Pack", 2, true, true, u"PLParam1.xlsx"_s, created, {}},
        {"upload, Pack off", 1, false, false, u"PLInfo1.xlsx"_s, {}, {}},
        {"main window, no Pack", 0, false, true, {}, {}, u"PLSimple1.xlsx"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no archive, no opened URLs and no recorded messages, so a case
        // cannot pass on the previous one's results.
        QFile::remove(zip);
        opened.clear();
        testsupport::responder().reset();
        // The options are saved to the shop folder before the build starts.
        publishing::pricelist::PriceListOptions{c.type, c.pack, true}.save(shop.folder);
        QList<int> maxima;
        // The progress callback records each maximum; the last one must be -1.
        publishing::PriceListContext context{&host, shop.folder, [&](int, int maximum) { maxima << maximum; }};
        publishing::BuildPriceList(context, c.interactive);
        if (c.entry.isEmpty()) {
            EXPECT_FALSE(QFile::exists(zip));
        } else {
            const auto reader = platform::Zip::Reader::fromFile(zip);
            ASSERT_EQ(reader.entries().size(), 1);
            EXPECT_EQ(reader.entries()[0].name, c.entry);
        }
        EXPECT_EQ(testsupport::responder().messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty())
            EXPECT_EQ(testsupport::responder().messages()[0].kind, platform::MessageKind::Warning);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toLocalFile(), QDir(platform::Paths::userTempDir()).filePath(c.opened));
            // The opened workbook must hold a row with A and L-1 from the filled shop.
            EXPECT_GT(pricelisttest::readWorkbook(opened[0].toLocalFile()).findRow({u"A"_s, u"L-1"_s}), 0);
        }
        ASSERT_FALSE(maxima.isEmpty());
        EXPECT_EQ(maxima.last(), -1); // the progress bar is hidden again
    }
}

class PlaceCodeTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        // The folder is prepared from the data folder, so the lists start with their shipped
        // entries, three for news.
        folder = testsupport::freshDir(u"placecode"_s);
        core::prepareShopFolder(folder, platform::Paths::dataDir());
        window = std::make_unique<TFPlaceCode>(nullptr);
        window->setShopFolder(folder);
        window->show();
    }

    QString file(const QString &name) const
    {
        // Gives the file's text, or an empty string when it cannot be opened.
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Typed key by key (the edit's limits apply); QTest types Latin letters
    // only, so a Russian caption is set as a paste would.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        // Any character at or above 128 sends the whole text through insert instead of key clicks.
        bool latin = true;
        for (QChar ch : text)
            latin = latin && ch.unicode() < 128;
        if (latin)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }

    QString folder;
    std::unique_ptr<TFPlaceCode> window;
};

TEST_F(PlaceCodeTest, EveryChangeRewritesTheListInOrder)
{
    TFPlaceCode::Half &places = window->Places;
    // Choosing a list loads it and shows its name, followed by a space, in the label.
    places.items->button(3)->click(); // "Новостей"
    EXPECT_EQ(places.label->text(), u"Новостей "_s);
    const QString before = file(u"PlacesNews.txt"_s);
    ASSERT_EQ(places.list->count(), 3);

    type(places.code, u"bottom"_s);
    type(places.caption, u"Низ страницы"_s);
    QTest::mouseClick(places.add, Qt::LeftButton);
    // Add appends the new entry as the file's last line and leaves the earlier lines untouched.
    EXPECT_EQ(file(u"PlacesNews.txt"_s), before + u"bottom=Низ страницы\n"_s);

    places.list->setCurrentRow(0);
    EXPECT_EQ(places.code->text(), u"left"_s);
    type(places.caption, u"Слева"_s);
    QTest::mouseClick(places.save, Qt::LeftButton);
    // Save rewrites the selected entry where it stands, so left stays first and right follows.
    EXPECT_TRUE(file(u"PlacesNews.txt"_s).startsWith(u"left=Слева\nright="_s));

    places.list->setCurrentRow(1);
    QTest::mouseClick(places.remove, Qt::LeftButton);
    // Removing row 1 drops right and keeps the others in their order.
    EXPECT_EQ(file(u"PlacesNews.txt"_s), u"left=Слева\ncenter=Центр первой страницы\nbottom=Низ страницы\n"_s);
    // Nothing selected after a delete: empty edits, no saving or deleting.
    EXPECT_TRUE(places.code->text().isEmpty());
    EXPECT_TRUE(places.caption->text().isEmpty());
    EXPECT_FALSE(places.save->isEnabled());
    EXPECT_FALSE(places.remove->isEnabled());
    EXPECT_TRUE(places.add->isEnabled());
}

TEST_F(PlaceCodeTest, CodesKeepTheirLimitsAndNeverHoldEquals)
{
    // The folder code keeps 20 characters and the place code 15, and '=' is dropped because it
    // separates code from caption in a list line.
    const std::tuple<TFPlaceCode::Half *, QString, QString> cases[] = {
        {&window->Dir, u"a_very_long_folder_name_x"_s, u"a_very_long_folder_n"_s},
        {&window->Places, u"a_very_long_key_name"_s, u"a_very_long_key"_s},
        {&window->Places, u"left=right"_s, u"leftright"_s},
    };
    for (const auto &[half, typed, kept] : cases) {
        type(half->code, typed);
        EXPECT_EQ(half->code->text(), kept);
    }
}

// What the main window offers the subsystems, recording the reloads asked of it.
class RecordingBinder : public core::MainWindowBinder
{
public:
    // Handlers are stored by name so the test can run the one it wants.
    void bind(QStringView name, std::function<void()> handler) override { handlers[name.toString()] = handler; }
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return &owner; }
    const core::OpenShop &openShop() const override { return shop; }
    TFLogView *requestLog() override { return nullptr; }
    QMenu *serverMenu() override { return nullptr; }
    void reloadSectionOptions() override
    {
        calls << u"options"_s;
        // Reads PlacesAdvert.txt at the moment of the reload, capturing what had been written by
        // then.
        lastPlacesAdvert = publishing::templates::readPlaceList(QDir(shop.folder).filePath(u"PlacesAdvert.txt"_s));
    }
    void reloadSectionPage() override { calls << u"page"_s; }
    void showProgress(int, int) override {}

    QWidget owner;
    core::OpenShop shop;
    std::map<QString, std::function<void()>> handlers;
    QStringList calls;
    QStringList lastPlacesAdvert;
};

TEST(PlaceCodeBinding, ClosingReloadsTheOptionListsAndThenTheSectionPage)
{
    RecordingBinder binder;
    binder.shop.folder = testsupport::freshDir(u"placecode-main"_s);
    core::prepareShopFolder(binder.shop.folder, platform::Paths::dataDir());
    publishing::bindPriceWindows(binder);
    // bindPriceWindows registers three handlers with the binder.
    EXPECT_EQ(binder.handlers.size(), 3u);
    testsupport::responder().onModal([&binder](QDialog *dialog) {
        auto *window = qobject_cast<TFPlaceCode *>(dialog);
        ASSERT_NE(window, nullptr);
        window->Places.items->button(1)->click(); // "Рекламных групп"
        window->Places.code->setText(u"top"_s);
        window->Places.caption->setText(u"Верх"_s);
        QTest::mouseClick(window->Places.add, Qt::LeftButton);
        // Adding an entry triggers no reload; the reloads come only on closing.
        EXPECT_TRUE(binder.calls.isEmpty());
        QTest::mouseClick(window->BClose, Qt::LeftButton);
    });
    // Runs the place-code window modally, where the onModal handler above drives it.
    binder.handlers.at(u"APlaceCode"_s)();
    // The option lists are reloaded before the section page.
    EXPECT_EQ(binder.calls, (QStringList{u"options"_s, u"page"_s}));
    ASSERT_FALSE(binder.lastPlacesAdvert.isEmpty());
    // The new entry is already the file's last line when options reload, so the list was written
    // before the reload.
    EXPECT_EQ(binder.lastPlacesAdvert.last(), u"top=Верх"_s);
}

} // namespace
