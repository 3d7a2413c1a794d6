/*
 * Runs the goods export actions against a host window that counts page saves and records progress
 * reports. Each test scripts the responder in the order the action asks: a section pick, a file
 * name, and yes/no answers. It then runs an action and checks the messages, the files written, and
 * that the main window is enabled again. The archive export asks for a section first, while the
 * catalogue export goes straight to the file dialog.
 */
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/UnitTopicSelect.h"
#include "exchange/kx5/Kx5Reader.h"
#include "exchange/ui/ExchangeWindows.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using testsupport::child;
using testsupport::responder;

namespace {

// The main window as the export actions see it: the open shop, the progress
// bar and the open section page.
class HostWindow : public QWidget, public core::MainWindowBinder
{
public:
    void bind(QStringView, std::function<void()>) override {}
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return this; }
    const core::OpenShop &openShop() const override { return shop; }
    void saveOpenSectionPage() override { ++pageSaves; }
    // Every (done, total) pair is kept. `enabledWhileRunning` stays true only if each report with
    // a non-negative total came while the host was disabled; a total of -1 is accepted either way.
    // For example, (5, 10) arriving while the host is enabled turns it false for good.
    void showProgress(qint64 done, qint64 total) override
    {
        progress.append({done, total});
        enabledWhileRunning = enabledWhileRunning && (total < 0 || !isEnabled());
    }

    core::OpenShop shop;
    int pageSaves = 0;
    QList<std::pair<qint64, qint64>> progress;
    bool enabledWhileRunning = true; // false once a report came while the window was enabled
};

// Picks the section with this id in "Выбор раздела" and presses OK.
void pickSection(int id)
{
    // BuildTree is called first so that the section tree has items to search. The item whose
    // IdRole equals `id` is made current and selected. If no item matches, OK is still pressed
    // with whatever was current.
    responder().onModal([id](QDialog *dialog) {
        auto *picker = qobject_cast<core::TFTopicSelect *>(dialog);
        ASSERT_NE(picker, nullptr);
        picker->BuildTree();
        auto *sections = child<QTreeWidget>(picker, "TVTopic");
        for (QTreeWidgetItemIterator it(sections); *it; ++it) {
            if ((*it)->data(0, core::TFTopicSelect::IdRole).toInt() == id) {
                sections->setCurrentItem(*it);
                (*it)->setSelected(true);
            }
        }
        QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
    });
}

class ExportActions : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        const QString folder = newShop();
        // The host uses the database returned by the fixture filler, not the handle from `open`
        // directly.
        const exchangetest::FixtureShop fixture = exchangetest::fillFixtureShop(folder, open(folder));
        host.shop.folder = folder;
        host.shop.database = fixture.db;
        out = testsupport::freshDir(u"actions"_s);
    }
    void TearDown() override
    {
        host.shop = {};
        dbtest::ShopDbTest::TearDown();
    }

    HostWindow host;
    QString out;
};

TEST_F(ExportActions, Kx5ExportAsksItsQuestionsAndReportsTheEnd)
{
    testsupport::writeFile(out + u"/goods.xml"_s, "an older export");
    // The responses are queued in the order the action asks: the picker, the file name, "Yes" to
    // replacing the existing file, then "Yes" to including source pictures.
    pickSection(3);
    responder().queueFileName(out + u"/goods.xml"_s);
    responder().expectAnswer(Answer::Yes); // replace the file
    responder().expectAnswer(Answer::Yes); // with source pictures
    exchange::AGoodsExportExecute(host, host.keptWindows());

    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Файл с таким именем уже существует перезаписать?"_s,
                           u"Экспортировать вместе с исходными файлами изображений?"_s,
                           u"Экспорт данных завершен"_s}))
        << responder().describe().toStdString();
    EXPECT_EQ(responder().messages().last().kind, platform::MessageKind::Information);
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    EXPECT_EQ(responder().fileDialogs().at(0).request.caption, u"Экспортировать архив товаров"_s);
    EXPECT_EQ(host.pageSaves, 1);
    // The main window was disabled while the rows were counted, and is back.
    EXPECT_TRUE(host.enabledWhileRunning);
    EXPECT_TRUE(host.isEnabled());
    ASSERT_FALSE(host.progress.isEmpty());
    // The last progress report has total -1, and the exported file shows section 3 and the
    // pictures flag set.
    EXPECT_EQ(host.progress.last().second, -1);

    const exchange::kx5::Kx5File file = exchange::kx5::readKx5File(out + u"/goods.xml"_s);
    EXPECT_EQ(file.goodsList.text("with_base_file"), u"True"_s);
    EXPECT_EQ(file.topics.at(0).attributes.text("id"), u"3"_s);
    EXPECT_EQ(file.root.text("generate"), exchange::exportVersionTitle());
    EXPECT_TRUE(exchange::exportVersionTitle().startsWith(u"Korvex Shop v5.4.0."_s));
}

TEST_F(ExportActions, CancellingOrDecliningWritesNothing)
{
    // The picker closed without a section.
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    exchange::AGoodsExportExecute(host, host.keptWindows());
    EXPECT_TRUE(responder().fileDialogs().isEmpty());

    // The save dialog cancelled.
    pickSection(3);
    // An empty file name stands for a cancelled save dialog, and it adds no message.
    responder().queueFileName(QString());
    exchange::AGoodsExportExecute(host, host.keptWindows());

    // An existing file the user keeps: neither export touches it.
    testsupport::writeFile(out + u"/goods.xml"_s, "kept");
    responder().queueFileName(out + u"/goods.xml"_s);
    responder().expectAnswer(Answer::No);
    // The catalogue action takes no kept-windows argument and opens no section picker. Answering
    // "No" leaves the old file as it was, creates no picture folder, and sends no progress.
    exchange::AGoodsExportKX6Execute(host);

    EXPECT_EQ(responder().messageTexts(), QStringList{u"Файл с таким именем уже существует перезаписать?"_s});
    EXPECT_EQ(testsupport::readFile(out + u"/goods.xml"_s), "kept");
    EXPECT_FALSE(QFile::exists(out + u"/files_goods.xml"_s));
    EXPECT_TRUE(host.progress.isEmpty());
}

TEST_F(ExportActions, Kx6ExportWritesTheCatalogue)
{
    responder().queueFileName(out + u"/all.xml"_s);
    exchange::AGoodsExportKX6Execute(host);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Экспорт данных завершен"_s});
    EXPECT_TRUE(testsupport::readFile(out + u"/all.xml"_s).contains("<KX6 version=\"6.1\""));
    // The pictures go into a folder named "files_" followed by the chosen file name, next to the
    // catalogue.
    EXPECT_TRUE(QFile::exists(out + u"/files_all.xml/store1.jpg"_s));
    EXPECT_TRUE(host.isEnabled());
}

TEST_F(ExportActions, AFailureIsShownAndTheWindowComesBack)
{
    // A file where the picture folder must go.
    testsupport::writeFile(out + u"/files_all.xml"_s, "in the way");
    responder().queueFileName(out + u"/all.xml"_s);
    exchange::AGoodsExportKX6Execute(host);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages().at(0).kind, platform::MessageKind::Error);
    EXPECT_TRUE(responder().messages().at(0).text.contains(u"files_all.xml"_s));
    EXPECT_FALSE(QFile::exists(out + u"/all.xml"_s));
    EXPECT_TRUE(host.isEnabled());
}

} // namespace
