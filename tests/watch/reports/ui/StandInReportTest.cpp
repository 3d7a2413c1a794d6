// A report from start to end through the real window: statistics polled from
// the stand-in storefront, the report offered only for the kind that arrived,
// a curve drawn by a click, and the page with its curve saved as PDF and printed.
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/web/ReportPage.h"
#include "platform/ui/ReportPreview.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/watch/ui/WatchFixture.h"
#include "watch/WatchSettings.h"
#include "watch/ui/reports/ReportDrillDown.h"

#include <QAction>
#include <QEventLoop>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

const QByteArray kReplyName = "d41d8cd98f00b204e9800998ecf8427e";

// Returns -1 when the file cannot be opened, so a missing file is told apart from a PDF with no
// images.
int imagesIn(const QString &pdfPath)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(u"/Subtype\\s*/Image"_s)));
}

class WatchStandInReport : public watchtest::WatchFixture
{
protected:
    static void SetUpTestSuite() { s_standIn = new testsupport::StandIn(testsupport::StandInOptions{}); }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }
    void SetUp() override
    {
        if (s_shippedData.isEmpty())
            s_shippedData = platform::Paths::dataDir();
        WatchFixture::SetUp();
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
        const int shop = addShop({u"Чайная"_s, s_standIn->baseUrl(), true, u"secret"_s});
        shopDir = folders.value(shop);
        const QString name = u"AgentVisitorDomen.html"_s;
        QFile shipped(s_shippedData + u"/FR/"_s + name);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        // Only the domain visits template is copied, the one report this test opens.
        testsupport::writeFile(shopDir + u"/FR/"_s + name, shipped.readAll());
        // Opening files on the desktop is replaced by a function that does nothing and reports
        // success; TearDown puts the default back.
        platform::setDesktopOpener([](const QUrl &) { return true; });
    }
    void TearDown() override
    {
        platform::setDesktopOpener({});
        WatchFixture::TearDown();
    }

    QAction *report(const char *name) const { return child<QAction>(main.get(), name); }

    static testsupport::StandIn *s_standIn;
    static QString s_shippedData;
    QString shopDir;
};

testsupport::StandIn *WatchStandInReport::s_standIn = nullptr;
QString WatchStandInReport::s_shippedData;

TEST_F(WatchStandInReport, PolledDomainsDrawACurveThatTheSavedAndPrintedPagesCarry)
{
    // Only the second kind, visitors by domain, is asked for, so only its report can become
    // enabled.
    watch::writeStatKinds(shopDir, {false, true, false, false, false, false, false, false});
    start();
    pickShop(0);
    timer("TTimeLog")->stop();
    s_standIn->queue(testsupport::ScriptedReply::zipResult(kReplyName, R"(<R><VISITOR_DOMEN_DAY>
        <r isday="2024-03-04" domen="ya.ru" how="5"/><r isday="2024-03-05" domen="ya.ru" how="8"/>
        <r isday="2024-03-05" domen="a&amp;b.ru" how="2"/></VISITOR_DOMEN_DAY></R>)"));
    // The poll is called directly rather than waiting for its timer, then the timer is stopped so
    // no second poll runs.
    main->TTimeStatTimer();
    timer("TTimeStat")->stop();
    // Only the kind that arrived is offered; the visits report stays disabled.
    ASSERT_TRUE(report("AVisitorDomen")->isEnabled());
    EXPECT_FALSE(report("AVisitor")->isEnabled());

    const QString saved = shopDir + u"/domains.pdf"_s;
    const QString printed = shopDir + u"/printed.pdf"_s;
    QStringList titles;
    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *preview = qobject_cast<platform::ReportPreview *>(dialog);
        ASSERT_TRUE(preview->waitLoaded());
        auto *view = child<QWebEngineView>(preview, "WBReport");
        // The link of "a&b.ru", found by its text as the user finds it.
        QVariantList box;
        {
            // done is read by QTRY_VERIFY_WITH_TIMEOUT, which spins the event loop until the
            // script's callback sets it.
            auto result = std::make_shared<QVariant>();
            bool done = false;
            view->page()->runJavaScript(
                uR"((function(){var l=document.getElementsByTagName('a');for(var i=0;i<l.length;++i)
if(l[i].textContent==='a&b.ru'){l[i].scrollIntoView({block:'center'});var r=l[i].getBoundingClientRect();
return [r.left+r.width/2,r.top+r.height/2];}return null;})())"_s,
                QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
                    *result = value;
                    done = true;
                });
            QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
            box = result->toList();
        }
        ASSERT_EQ(box.size(), 2);
        auto *drill = child<watch::ReportDrillDown>(preview, "ReportDrillDown");
        QSignalSpy answered(drill, &watch::ReportDrillDown::clickHandled);
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {},
                          QPoint(int(box.at(0).toDouble()), int(box.at(1).toDouble())));
        // The drill-down answers every handled click, so waiting on it tells when the drawing is
        // finished.
        ASSERT_TRUE(answered.wait(20000));
        EXPECT_TRUE(answered.first().first().toBool());
        // The escaped "a&amp;b.ru" in the reply arrives as the plain title "a&b.ru".
        titles = drill->charts().find(u"ChartDay#0"_s)->visibleTitles();

        // The next file dialog is answered with this path, so saving writes the PDF there.
        testsupport::responder().queueFileName(saved);
        QTest::mouseClick(child<QPushButton>(preview, "BSavePdf"), Qt::LeftButton);
        // The print dialog opens modally from the Print button, so its handler is set before the
        // click.
        testsupport::responder().onModal([&](QDialog *printDialog) {
            auto *print = qobject_cast<QPrintDialog *>(printDialog);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(printed);
            print->printer()->setResolution(150); // a draft is enough to see the curve is there
            printDialog->done(QDialog::Accepted);
        });
        QTest::mouseClick(child<QPushButton>(preview, "BPrint"), Qt::LeftButton);
        // Accepting ends the preview, letting trigger() return so the files can be checked.
        preview->accept();
    });
    report("AVisitorDomen")->trigger();

    EXPECT_EQ(titles, QStringList{u"a&b.ru"_s});
    // Both the saved and the printed PDF must carry at least one image, the drawn curve.
    EXPECT_GE(imagesIn(saved), 1);
    EXPECT_GE(imagesIn(printed), 1);
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});
}

} // namespace
