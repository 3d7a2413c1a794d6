// The upload window driven offscreen against the stand-in storefront.
#include "publishing/ui/upload/UnitDataTransfer.h"

#include "core/base/ProgramIni.h"
#include "core/channel/ui/StorefrontLink.h"
#include "core/channel/ui/UnitLogView.h"
#include "platform/SecretStore.h"
#include "platform/Zip.h"
#include "platform/ui/KeptWindow.h"
#include "publishing/ui/prices/UnitPriceUpdate.h"
#include "publishing/upload/Snapshots.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/publishing/pricelist/PriceListFixture.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;
using testsupport::child;

namespace {

class DataTransferWindow : public dbtest::ShopDbTest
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
        // Each test gets an empty in-memory secret store, which TearDown removes again.
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        m_shop.folder = newShop();
        QDir(m_shop.folder).mkpath(u"Files"_s);
        // Each place file is created empty by opening it for writing, and closed when the QFile
        // leaves scope.
        for (const char *name : {"PlacesAdvert.txt", "PlacesFilters.txt", "PlacesTextBlock.txt",
                                 "PlacesNews.txt", "PlacesVoting.txt"}) {
            QFile file(QDir(m_shop.folder).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A small picture in Files gives the run a file to send.
        QFile picture(m_shop.folder + u"/Files/store1.jpg"_s);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("jpeg");
        picture.close();
        // This is a virtual hook, so the price-step fixture can fill the shop. A fatal failure
        // inside it ends SetUp before the window is built.
        m_db = openShopDb();
        if (HasFatalFailure())
            return;
        m_channel = std::make_unique<core::channel::RequestChannel>();
        m_log = std::make_unique<core::TFLogView>(*m_channel);
        m_channel->setConnectionSource([] {
            core::channel::ConnectionSettings settings;
            settings.url = s_standIn->baseUrl();
            settings.password = u"secret"_s;
            return settings;
        });
        m_window = std::make_unique<publishing::TFDataTransfer>(
            nullptr, m_kept, host(), core::channel::storefrontServices(*m_channel, m_log.get(), nullptr));
        // The database is put into the shop record only after it is open, and before the window
        // gets the shop.
        m_shop.database = m_db;
        m_window->setShop(m_shop);
        m_window->plan()->setInterval(0);
    }

    void TearDown() override
    {
        // The window goes before the log view it reports through. The snapshots are detached while
        // the database is still open, and every copy of the database handle is dropped before the
        // base fixture closes the connection.
        m_window.reset();
        m_log.reset();
        if (m_db.isOpen())
            detachSnapshots(m_db);
        m_db = QSqlDatabase();
        m_shop.database = QSqlDatabase();
        platform::setSecretStore(nullptr);
        ShopDbTest::TearDown();
    }

    virtual QSqlDatabase openShopDb() { return open(m_shop.folder); }

    // Clicks "Запуск" and waits for the run to end.
    void runToEnd()
    {
        // The click starts the run, and the wait allows up to 30 seconds for it to end. A failure
        // returns only from this helper.
        QTest::mouseClick(child<QPushButton>(m_window.get(), "BGoAll"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->isRunning(); }, 30000));
    }

    std::vector<RowImage> rows() const
    {
        std::vector<RowImage> images;
        // There is one image for each of the kPlanRows plan rows, in plan order.
        for (int row = 0; row < kPlanRows; ++row)
            images.push_back(m_window->plan()->rowImage(row));
        return images;
    }

    // After a run ends, starting, closing and the records field are enabled and abort is disabled.
    void expectIdleButtons() const
    {
        EXPECT_TRUE(child<QPushButton>(m_window.get(), "BGoAll")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(m_window.get(), "BClose")->isEnabled());
        EXPECT_TRUE(child<QSpinBox>(m_window.get(), "SEDoRec")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(m_window.get(), "BAbortAll")->isEnabled());
    }

    static testsupport::StandIn *s_standIn;
    core::OpenShop m_shop;
    QSqlDatabase m_db;
    std::unique_ptr<core::channel::RequestChannel> m_channel;
    std::unique_ptr<core::TFLogView> m_log;
    // Plays the main window: the price update window the upload opens is its
    // kept window, made over its list-window host, which records the tables
    // opened through it.
    core::ListWindowHost host()
    {
        // The host wraps m_mainWindow, and its callback adds each table list it is given to
        // m_tablesOpened.
        return {&m_mainWindow, [this](const QStringList &tables) { m_tablesOpened += tables; }, {}};
    }
    QStringList m_tablesOpened;
    QWidget m_mainWindow;
    // m_mainWindow is declared before m_kept, so it already exists when its address is taken here.
    platform::KeptWindows m_kept{&m_mainWindow};
    std::unique_ptr<publishing::TFDataTransfer> m_window;
};

testsupport::StandIn *DataTransferWindow::s_standIn = nullptr;

// Short names keep the expected row lists readable.
constexpr RowImage A = RowImage::Aborted, D = RowImage::Done, S = RowImage::Skipped;

TEST_F(DataTransferWindow, SuccessClosesTheWindowAndKeepsUpdateMode)
{
    // The pack size is stored before the window is shown, so showing it reads 320.
    core::WriteShopIni(m_shop.folder, u"DataTransfer"_s, u"320"_s, u"PackSize"_s);
    m_window->show();
    EXPECT_EQ(child<QSlider>(m_window.get(), "TBLine")->value(),
              2); // 320 KB is 2.5 positions: halves go to even
    EXPECT_EQ(child<QSpinBox>(m_window.get(), "SESize")->value(), 320); // not overwritten through the bar
    EXPECT_TRUE(child<QRadioButton>(m_window.get(), "RBFull")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(m_window.get(), "CBPriceListUpdate")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(m_window.get(), "CBAutoPriceList")->isEnabled());

    // The run succeeds, the window closes, and exactly one completion message appears.
    runToEnd();
    // A full reload has no last run to check: that row is greyed, not ticked.
    EXPECT_EQ(rows(), (std::vector<RowImage>{S, D, D, D, D, D, D, D, D, D, D}));
    auto *plan = child<QTreeWidget>(m_window.get(), "TVPlan");
    EXPECT_TRUE(plan->topLevelItem(0)->isDisabled());
    EXPECT_FALSE(plan->topLevelItem(1)->isDisabled());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{completedText()});
    EXPECT_EQ(testsupport::responder().messages().first().caption, u"Отправка данных"_s);
    // LoadType 1 is what a successful full run writes here.
    EXPECT_EQ(core::ReadShopIni(m_shop.folder, u"DataTransfer"_s, u"LoadType"_s), u"1"_s);
    EXPECT_EQ(core::ReadShopIni(m_shop.folder, u"DataTransfer"_s, u"PackSize"_s), u"320"_s);
    // Nothing is left in Temp after success.
    EXPECT_EQ(QDir(m_shop.folder + u"/Temp"_s).entryList(QDir::Files), QStringList());
}

TEST_F(DataTransferWindow, TrackBarSetsTheSizesOnlyWhileNoSizeHasTheFocus)
{
    m_window->show();
    // Focus moves only inside the active window, so the test waits for activation before moving
    // focus around.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    child<QSlider>(m_window.get(), "TBLine")->setFocus();
    // With the bar focused, position 4 sets the pack size to 512 and the record count to 1500.
    child<QSlider>(m_window.get(), "TBLine")->setValue(4);
    EXPECT_EQ(child<QSpinBox>(m_window.get(), "SESize")->value(), 512);
    EXPECT_EQ(child<QSpinBox>(m_window.get(), "SEDoRec")->value(), 1500);
    // Typing a size moves the bar, and the bar leaves the typed value alone.
    child<QSpinBox>(m_window.get(), "SESize")->setFocus();
    // A typed size moves the bar to the matching position, which is 4 for 448.
    child<QSpinBox>(m_window.get(), "SESize")->setValue(448);
    EXPECT_EQ(child<QSlider>(m_window.get(), "TBLine")->value(), 4);
    child<QSpinBox>(m_window.get(), "SEDoRec")->setFocus();
    // While a size field has focus, moving the bar changes neither size.
    child<QSlider>(m_window.get(), "TBLine")->setValue(1);
    EXPECT_EQ(child<QSpinBox>(m_window.get(), "SESize")->value(), 448);
    EXPECT_EQ(child<QSpinBox>(m_window.get(), "SEDoRec")->value(), 1500);
    // Written back when the window closes.
    m_window->close();
    EXPECT_EQ(core::ReadShopIni(m_shop.folder, u"DataTransfer"_s, u"PackSize"_s), u"448"_s);
}

TEST_F(DataTransferWindow, AbortDuringStepFiveFinishesThePacketsAndStaysOpen)
{
    m_window->show();
    bool closedMeanwhile = false;
    // The handler acts once row 5 turns Running. It clicks abort and then tries to close the
    // window both ways, recording whether the window got hidden.
    QObject::connect(m_window->plan(), &UploadPlan::rowImageChanged, m_window.get(),
                     [&](int row, RowImage image) {
                         if (row != 5 || image != RowImage::Running)
                             return;
                         QTest::mouseClick(child<QPushButton>(m_window.get(), "BAbortAll"), Qt::LeftButton);
                         // Closing is refused while the run goes on, by the title bar or by Esc.
                         m_window->close();
                         QTest::keyClick(m_window.get(), Qt::Key_Escape);
                         closedMeanwhile = !m_window->isVisible();
                     });
    runToEnd();
    // Row 5 still finishes as Done, because its packets are completed, while row 4 and every row
    // after 5 end Aborted.
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_TRUE(m_window->isVisible());
    // No row is left running: the header of the steps cut short is aborted with them.
    EXPECT_EQ(rows(), (std::vector<RowImage>{S, D, D, D, A, D, A, A, A, A, A}));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{abortedText()});
    expectIdleButtons();
    // The packets were completed and stay for the next run.
    EXPECT_FALSE(QDir(m_shop.folder + u"/Temp"_s).entryList({u"Data*"_s}, QDir::Files).isEmpty());
    // The abort comes before any step that talks to the storefront, so no request was made.
    EXPECT_TRUE(s_standIn->requests().isEmpty());
}

TEST_F(DataTransferWindow, FailingDirectoryListingAbortsFromStepSix)
{
    // The first request, the directory listing, gets an error, which ends the run from step six
    // on.
    s_standIn->queue(testsupport::ScriptedReply::raw("PHP_ERROR listing failed"));
    m_window->show();
    runToEnd();
    EXPECT_EQ(rows(), (std::vector<RowImage>{S, D, D, D, A, D, A, A, A, A, A}));
    EXPECT_EQ(testsupport::responder().messageTexts(),
              (QStringList{u"Ошибка при выполнении скрипта: listing failed"_s, abortedText()}));
    expectIdleButtons();
    // Nothing is sent after the failed listing.
    ASSERT_EQ(s_standIn->requests().size(), 1);
}

} // namespace

namespace {

// The two steps before a run: the price update and the price list. Both work
// on the shop the window was given, through its connection.
class DataTransferPriceSteps : public DataTransferWindow
{
protected:
    // The price-list fixture data is added, so the price update and price list have goods and
    // currencies to work on.
    QSqlDatabase openShopDb() override
    {
        QSqlDatabase db = open(m_shop.folder);
        pricelisttest::fillShop(db, m_shop.folder);
        return db;
    }

    // Reads one value from the shop database the window works on.
    QVariant local(const QString &sql) const { return dbtest::scalar(m_db, sql); }
};

TEST_F(DataTransferPriceSteps, PriceUpdateTakesBackThePricesChangedOnTheStorefront)
{
    m_window->show();
    runToEnd();
    ASSERT_EQ(testsupport::responder().messageTexts(), QStringList{completedText()});

    // The storefront's owner changes a price, a state and a rate there.
    QJsonObject tables = QJsonDocument::fromJson(s_standIn->control("GET", "store/tables")).object();
    // Sets the named column in each row whose id matches, using the column's place in the column
    // list, and writes the rows back into the table.
    const auto change = [&tables](const QString &table, const QString &id, const QString &column,
                                  const QString &value) {
        QJsonObject t = tables[table].toObject();
        const QJsonArray columns = t[u"columns"_s].toArray();
        QJsonArray rows = t[u"rows"_s].toArray();
        for (int r = 0; r < rows.size(); ++r) {
            QJsonArray row = rows[r].toArray();
            if (row[0].toString() == id)
                row[columns.toVariantList().indexOf(column)] = value;
            rows[r] = row;
        }
        t[u"rows"_s] = rows;
        tables[table] = t;
    };
    change(u"store"_s, u"10"_s, u"price"_s, u"123.45"_s);
    change(u"store"_s, u"11"_s, u"active"_s, u"0"_s);
    change(u"currency"_s, u"2"_s, u"multiplex"_s, u"31.5"_s);
    // Only the store and currency tables are seeded back with the changes.
    const QJsonObject seed{{u"store"_s, tables[u"store"_s]}, {u"currency"_s, tables[u"currency"_s]}};
    s_standIn->control("POST", "store/seed", QJsonDocument(QJsonObject{{u"tables"_s, seed}}).toJson());

    testsupport::responder().reset();
    bool ran = false;
    // The update window runs modally. The handler checks that it is the kept one and confirms it
    // with OK; a failed ASSERT leaves only the handler.
    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *window = qobject_cast<publishing::TFPriceUpdate *>(dialog);
        ASSERT_NE(window, nullptr);
        // The program's one update window, the one its main window opens too.
        EXPECT_EQ(window, m_kept.existing<publishing::TFPriceUpdate>());
        QTest::mouseClick(child<QPushButton>(window, "BOk"), Qt::LeftButton);
        ran = true;
    });
    m_window->show();
    child<QCheckBox>(m_window.get(), "CBPriceListUpdate")->setChecked(true);
    runToEnd();
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_tablesOpened, QStringList{u"store_add"_s}) << "through the host the upload was made over";
    EXPECT_EQ(testsupport::responder().messageTexts(),
              (QStringList{u"Обновление данных с сервера успешно завершено!"_s, completedText()}));
    EXPECT_EQ(local(u"SELECT price FROM store WHERE id = 10"_s).toDouble(), 123.45);
    EXPECT_EQ(local(u"SELECT active FROM store WHERE id = 11"_s).toInt(), 0);
    // Item 12 was not changed on the storefront, so it stays active.
    EXPECT_EQ(local(u"SELECT active FROM store WHERE id = 12"_s).toInt(), 1);
    EXPECT_EQ(local(u"SELECT multiplex FROM currency WHERE id = 2"_s).toDouble(), 31.5);
    // The second run is an update: its check of the last run is ticked too.
    EXPECT_EQ(rows(), std::vector<RowImage>(kPlanRows, D));
    EXPECT_FALSE(child<QTreeWidget>(m_window.get(), "TVPlan")->topLevelItem(0)->isDisabled());
    // The upload took the channel back from the update window.
    EXPECT_EQ(m_log->StatusButton, child<QToolButton>(m_window.get(), "TBServer"));
    // The checked box is stored in the shop ini as "True".
    EXPECT_EQ(core::ReadShopIni(m_shop.folder, u"DataTransfer"_s, u"PriceListUpdate"_s), u"True"_s);
}

TEST_F(DataTransferPriceSteps, PriceListBoxBuildsPriceZipAndTheRunSendsIt)
{
    m_window->show();
    // With this box set, the run first builds price.zip in Files and then sends it with the other
    // files.
    child<QCheckBox>(m_window.get(), "CBAutoPriceList")->setChecked(true);
    runToEnd();
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{completedText()});
    const QString zip = m_shop.folder + u"/Files/price.zip"_s;
    ASSERT_TRUE(QFile::exists(zip));
    const auto reader = platform::Zip::Reader::fromFile(zip);
    ASSERT_EQ(reader.entries().size(), 1);
    EXPECT_EQ(reader.entries()[0].name, u"PLSimple1.xlsx"_s);
    QFile local(zip);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    QByteArray sent;
    const QJsonArray files =
        QJsonDocument::fromJson(s_standIn->control("GET", "store/files?content=1")).array();
    for (const QJsonValue &file : files) {
        if (file[u"name"_s].toString() == u"price.zip"_s)
            sent = QByteArray::fromBase64(file[u"content"_s].toString().toLatin1());
    }
    EXPECT_EQ(sent, local.readAll());
}

TEST_F(DataTransferPriceSteps, AFailedPriceListSendsNothingAndLeavesTheWindowIdle)
{
    // Without the report folder the price list cannot be built, so the run never starts.
    ASSERT_TRUE(QDir(m_shop.folder + u"/XLReport"_s).removeRecursively());
    m_window->show();
    child<QCheckBox>(m_window.get(), "CBAutoPriceList")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(m_window.get(), "BGoAll"), Qt::LeftButton);
    EXPECT_FALSE(m_window->isRunning());
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages()[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(s_standIn->requests().isEmpty());
    EXPECT_FALSE(QFile::exists(m_shop.folder + u"/Files/price.zip"_s));
    expectIdleButtons();
}

} // namespace
