// Vendwatch's reports through the real main window offscreen: each report
// button previews its template, clicks on the page's drawing links draw
// curves that the PDF carries, clicks that cannot draw say nothing, a missing
// template shows an empty page, designer buttons work while the reports wait
// for their data; and the phrase/domain picker.
#include "core/shopdb/ShopFolder.h"
#include "platform/ui/ReportEditor.h"
#include "platform/ui/web/ReportPage.h"
#include "platform/ui/ReportPreview.h"
#include "tests/watch/reports/SeededCache.h"
#include "tests/watch/reports/ui/ReportRows.h"
#include "tests/watch/ui/WatchFixture.h"
#include "watch/StatCache.h"
#include "watch/WatchSettings.h"
#include "watch/reports/StatReports.h"
#include "watch/stats/StatKinds.h"
#include "watch/ui/reports/ReportDrillDown.h"
#include "watch/ui/reports/UnitRepDomenKeyword.h"

#include <QAction>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "core/widgets/DataGrid.h"

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

QString g_shippedData; // the program's own data folder, before the fixture replaces it

// The script runs in the application world, apart from the page's own scripts; the call blocks on
// a local event loop until the script's answer arrives or 20 seconds pass, and returns an invalid
// QVariant on timeout.
QVariant runPageScript(QWebEnginePage *page, const QString &script)
{
    // The answer is held in shared storage captured by the callback, so a callback that fires
    // after a timeout still writes into live memory and not into a finished stack frame.
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [result](const QVariant &value) {
        *result = {true, value};
    });
    QEventLoop loop;
    QTimer tick;
    // Polling the flag, rather than quitting from the callback, also ends the loop when the answer
    // arrived before exec() started.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (result->first)
            loop.quit();
    });
    tick.start(10);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return result->second;
}

// With VB_WATCH_SHOT_DIR set (a run under Xvfb with "-platform xcb"), the
// window as the user sees it is kept as a picture of the window alone.
void shot(QWidget *window, const QString &name)
{
    // Without the variable the function returns at once, so ordinary runs take no pictures.
    const QString dir = qEnvironmentVariable("VB_WATCH_SHOT_DIR");
    if (dir.isEmpty())
        return;
    window->raise();
    // Gives the raised window time to be painted before its contents are captured.
    QTest::qWait(600);
    QProcess::execute(u"xwd"_s, {u"-id"_s, QString::number(window->winId()), u"-out"_s, dir + u'/' + name + u".xwd"_s});
}

class WatchReports : public watchtest::WatchFixture
{
protected:
    void SetUp() override
    {
        // Read only on the first SetUp, before WatchFixture::SetUp points the data folder
        // elsewhere.
        if (g_shippedData.isEmpty())
            g_shippedData = platform::Paths::dataDir();
        WatchFixture::SetUp();
        testsupport::responder().reset();
        addShop({u"Чайная"_s, u"http://127.0.0.1:9/"_s, true, u"secret"_s});
        // The shop just added is the only one, so its folder is the first.
        shopDir = folders.first();
        // The shop's "FR" as Vendbase's opening of the shop makes it.
        for (const QString &name : QDir(g_shippedData + u"/FR"_s).entryList({u"Agent*.html"_s}, QDir::Files))
            testsupport::writeFile(shopDir + u"/FR/"_s + name,
                                   [&] {
                                       // Each shipped Agent*.html template is copied byte for byte
                                       // into the shop's FR folder.
                                       QFile file(g_shippedData + u"/FR/"_s + name);
                                       file.open(QIODevice::ReadOnly);
                                       return file.readAll();
                                   }());
        // The window must be started and the shop picked before the timers and the cache below
        // exist to be used.
        start();
        pickShop(0);
        // No poll runs in these tests: the reports read what the test put in the cache.
        timer("TTimeStat")->stop();
        timer("TTimeLog")->stop();
        // Seeding comes after start because the cache belongs to the running main window.
        watchtest::seedStatCache(main->cache().database());
    }

    QAction *reportAction(int kind) const
    {
        // Report actions are found by object name: "A" followed by the kind's key.
        return child<QAction>(main.get(), QString(u"A"_s + watch::statKindKeys().at(kind)).toUtf8().constData());
    }

    // The drill-down of the preview showing.
    static watch::ReportDrillDown *drillOf(QDialog *preview)
    {
        return child<watch::ReportDrillDown>(preview, "ReportDrillDown");
    }

    // Enabled as the poll enables a kind once its data has arrived.
    void dataArrived(int kind) { reportAction(kind)->setEnabled(true); }

    static platform::ReportPage *pageOf(QDialog *preview)
    {
        // The view's page is cast to ReportPage, which gives access to its plain text and PDF
        // output.
        return qobject_cast<platform::ReportPage *>(child<QWebEngineView>(preview, "WBReport")->page());
    }

    // Clicks the link the template wrote with this "report:" address as a user
    // does, and waits for the answer.
    static bool clickLink(QDialog *preview, watch::ReportDrillDown *drill, const QString &href)
    {
        // The link is looked up by an href ending in "/" or ":" plus the address without its
        // 7-character "report:" prefix.
        auto *view = child<QWebEngineView>(preview, "WBReport");
        // The script scrolls the link to the middle of the view and returns its centre in page
        // pixels, or null when the template has no such link.
        const QVariantList box =
            runPageScript(view->page(),
                          uR"((function(){var a=document.querySelector('a[href$="/%1"], a[href$=":%1"]');if(!a)return null;
a.scrollIntoView({block:'center'});var r=a.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})())"_s
                              .arg(href.mid(7)))
                .toList();
        EXPECT_EQ(box.size(), 2) << "no link " << href.toStdString();
        if (box.size() != 2)
            return false;
        // The spy is attached before the click, so an answer that comes at once is not missed.
        QSignalSpy answered(drill, &watch::ReportDrillDown::clickHandled);
        const double zoom = view->zoomFactor();
        // Page pixels are scaled by the zoom to widget pixels: a link centre at 100 at zoom 1.5 is
        // clicked at 150.
        const QPoint at(int(box.at(0).toDouble() * zoom), int(box.at(1).toDouble() * zoom));
        // The web view takes input through its focus proxy when it has one, so the click goes
        // there.
        QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        EXPECT_TRUE(answered.wait(20000)) << "the click on " << href.toStdString() << " was not answered";
        // The first clickHandled signal's first argument says whether the click drew.
        return !answered.isEmpty() && answered.first().first().toBool();
    }

    // Both a missing element (null) and an image without src come back as an empty string.
    static QString imageSource(QDialog *preview, const QString &name, int ordinal = 0)
    {
        return runPageScript(pageOf(preview),
                             u"(function(){var i=document.getElementsByName('%1')[%2];return i?(i.getAttribute('src')||''):null;})()"_s
                                 .arg(name)
                                 .arg(ordinal))
            .toString();
    }

    static int pdfImages(const QByteArray &pdf)
    {
        // Counts image objects in the PDF text; Latin-1 keeps every byte as one character, so the
        // pattern sees the raw file.
        return int(QString::fromLatin1(pdf).count(QRegularExpression(u"/Subtype\\s*/Image"_s)));
    }

    QString shopDir;
};

TEST_F(WatchReports, EachReportButtonPreviewsItsTemplateWithTheProgramTitle)
{
    // Each of the eight report kinds is marked as having data, shown, read and closed in turn.
    for (int kind = 0; kind < 8; ++kind) {
        dataArrived(kind);
        QString text;
        QString caption;
        // The handler runs while the preview is shown modally; trigger() returns only after the
        // handler accepts it.
        testsupport::responder().onModal([&](QDialog *preview) {
            caption = preview->windowTitle();
            ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
            text = pageOf(preview)->plainText();
            preview->accept();
        });
        reportAction(kind)->trigger();
        const QString title = QString::fromUtf16(watch::statKinds()[size_t(kind)].report);
        SCOPED_TRACE(title.toStdString());
        // The window caption must end with the kind's report title.
        EXPECT_TRUE(caption.endsWith(title)) << caption.toStdString();
        EXPECT_TRUE(text.contains(u"Korvex Shop Agent v5.4.0"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Чайная"_s));
    }
    // No message box appeared for any of the eight reports.
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});
}

TEST_F(WatchReports, VisitsReportShowsViewsPerVisitorWithTwoDecimals)
{
    dataArrived(0);
    QString text;
    testsupport::responder().onModal([&](QDialog *preview) {
        ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
        text = pageOf(preview)->plainText();
    });
    reportAction(0)->trigger();
    // Plain text keeps table cells tab-separated; 1,50 is 30 / 20 and 2,50 is 400 / 160.
    EXPECT_TRUE(text.contains(u"04.03.2024\t20\t30\t1,50"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"02.2024\t160\t400\t2,50"_s)) << text.toStdString();
}

TEST_F(WatchReports, ClicksDrawCurvesThatThePdfCarriesAndClearingHidesThem)
{
    dataArrived(1);
    QStringList titles;
    int imagesBefore = -1;
    int imagesAfter = -1;
    QString source;
    QStringList afterClear;
    testsupport::responder().onModal([&](QDialog *preview) {
        ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
        const QPageLayout layout = qobject_cast<platform::ReportPreview *>(preview)->pageLayout();
        // Before any click the chart image has no picture, so the PDF carries no image.
        imagesBefore = pdfImages(pageOf(preview)->pdf(layout));
        watch::ReportDrillDown *drill = drillOf(preview);
        // Three domain clicks fill three of the five slots of the day chart.
        for (const char *domain : {"site1.ru", "site4.ru", "site6.ru"})
            EXPECT_TRUE(clickLink(preview, drill, u"report:MVisitorDomenDay?tag=%1"_s.arg(QLatin1String(domain))));
        const watch::reports::ChartSeries *chart = drill->charts().find(u"ChartDay#0"_s);
        ASSERT_NE(chart, nullptr);
        titles = chart->visibleTitles();
        // Scrolling back to the top lets the picture start at the page's head.
        runPageScript(pageOf(preview), u"window.scrollTo(0, 0)"_s);
        shot(preview, u"domain-report-three-curves"_s);
        // Drawing sets the chart image's src to a PNG data URL, which is what the PDF then
        // carries.
        source = imageSource(preview, u"ChartDay"_s);
        imagesAfter = pdfImages(pageOf(preview)->pdf(layout));
        EXPECT_TRUE(clickLink(preview, drill, u"report:MVisitorDomenDayClear"_s));
        afterClear = chart->visibleTitles();
        // After clearing, the next draw would use slot 0 again.
        EXPECT_EQ(chart->counter(), 0);
    });
    reportAction(1)->trigger();
    EXPECT_EQ(titles, (QStringList{u"site1.ru"_s, u"site4.ru"_s, u"site6.ru"_s}));
    EXPECT_TRUE(source.startsWith(u"data:image/png;base64,"_s)) << source.left(60).toStdString();
    EXPECT_EQ(imagesBefore, 0);
    EXPECT_GE(imagesAfter, 1);
    EXPECT_TRUE(afterClear.isEmpty());
    // A new showing starts with no curves.
    testsupport::responder().onModal([&](QDialog *preview) {
        ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
        EXPECT_EQ(drillOf(preview)->charts().find(u"ChartDay#0"_s), nullptr);
    });
    reportAction(1)->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});
}

TEST_F(WatchReports, ClicksThatCannotDrawSayNothingAndChangeNothing)
{
    // A template of the shop's own whose goods link has an unsafe tag and
    // whose domain link has no chart beside it.
    testsupport::writeFile(shopDir + u"/FR/AgentTopGoods.html"_s,
                           "<html><body><section><img name=\"ChartDay\" alt=\"\" style=\"width:300px;height:200px\">"
                           "<a href=\"report:MTopGoodsDay?tag=5%20OR%201%3D1\">unsafe</a> "
                           "<a href=\"report:MTopGoodsDay?tag=77\">none</a> "
                           "<a href=\"report:MTopGoodsDay?tag=5\">good</a></section>"
                           "<section><a href=\"report:MTopGoodsWeek?tag=5\">no chart</a></section></body></html>");
    dataArrived(4);
    struct Case
    {
        QString href;
        bool draws;
    };
    // The cases run in order, so the three refused clicks all happen before the one that draws.
    const Case cases[] = {
        {u"report:MTopGoodsDay?tag=5%20OR%201%3D1"_s, false},
        {u"report:MTopGoodsDay?tag=77"_s, false},
        {u"report:MTopGoodsWeek?tag=5"_s, false}, // no "ChartWeek" in its section
        {u"report:MTopGoodsDay?tag=5"_s, true},
    };
    QList<bool> drawn;
    QString sourceBeforeGood;
    testsupport::responder().onModal([&](QDialog *preview) {
        ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
        for (const Case &c : cases) {
            if (c.draws)
                sourceBeforeGood = imageSource(preview, u"ChartDay"_s);
            drawn << clickLink(preview, drillOf(preview), c.href);
        }
    });
    reportAction(4)->trigger();
    EXPECT_EQ(drawn, (QList<bool>{false, false, false, true}));
    // An empty src means none of the refused clicks put a picture in the chart.
    EXPECT_EQ(sourceBeforeGood, QString()); // the failed clicks left the picture alone
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});
    // The seeded day table still has its 3 rows, so the tag text never ran as a statement.
    EXPECT_EQ(reportrows::cachedTopGoodsDayRows(main->cache().database()), 3);
}

TEST_F(WatchReports, KeywordAndDomainLinkDrawsThePairChosenInThePicker)
{
    dataArrived(2);
    QStringList titles;
    testsupport::responder().onModal([&](QDialog *preview) {
        ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
        watch::ReportDrillDown *drill = drillOf(preview);
        // The picker opens modally from inside the click, so its handler must be set before
        // clicking the link.
        testsupport::responder().onModal([&](QDialog *picker) {
            // RBStep1 picks the weekly step, as the picker test below shows by its stored "week".
            QTest::mouseClick(child<QRadioButton>(picker, "RBStep1"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(picker, "BOk"), Qt::LeftButton);
        });
        EXPECT_TRUE(clickLink(preview, drill, u"report:MKeywordDomen"_s));
        // Cancelled: nothing drawn.
        testsupport::responder().onModal([&](QDialog *picker) { picker->reject(); });
        // A cancelled picker answers the click with false and draws nothing.
        EXPECT_FALSE(clickLink(preview, drill, u"report:MKeywordDomen"_s));
        // The chart holds only the pair chosen by the first click; the cancelled one added no
        // title.
        if (const watch::reports::ChartSeries *chart = drill->charts().find(u"ChartKeywordDomen#0"_s))
            titles = chart->visibleTitles();
    });
    reportAction(2)->trigger();
    EXPECT_EQ(titles, QStringList{u"yandex.ru : купить чайник"_s});
}

// Escape closes the preview also while its page has the keyboard, as it
// does with the focus on the preview's buttons.
TEST_F(WatchReports, EscapeWhileThePageHasTheFocusClosesThePreview)
{
    dataArrived(0);
    bool closedByEscape = false;
    testsupport::responder().onModal([&](QDialog *preview) {
        ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
        // The preview as the user has it: the active window, the page holding the keyboard.
        preview->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
        auto *view = child<QWebEngineView>(preview, "WBReport");
        QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
        surface->setFocus();
        ASSERT_TRUE(surface->hasFocus());
        QSignalSpy finished(preview, &QDialog::finished);
        QTest::keyClick(surface, Qt::Key_Escape);
        // finished may already have been emitted during the key click, so the spy is checked
        // before waiting.
        closedByEscape = !finished.isEmpty() || finished.wait(20000);
    });
    reportAction(0)->trigger();
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});
}

TEST_F(WatchReports, MissingTemplateShowsAnEmptyPageWithoutAMessage)
{
    // Removing the template of kind 5 leaves the preview with nothing to load.
    ASSERT_TRUE(QFile::remove(watch::reports::reportTemplatePath(shopDir, 5)));
    dataArrived(5);
    QString text = u"unread"_s;
    testsupport::responder().onModal([&](QDialog *preview) {
        ASSERT_TRUE(qobject_cast<platform::ReportPreview *>(preview)->waitLoaded());
        text = pageOf(preview)->plainText();
    });
    reportAction(5)->trigger();
    // The page is shown with no text and no message box is raised.
    EXPECT_EQ(text.trimmed(), QString());
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});
}

TEST_F(WatchReports, ReportsWaitForTheirDataWhileDesignerButtonsWork)
{
    // Before any data arrives, all eight report actions stay disabled.
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_FALSE(reportAction(kind)->isEnabled()) << kind;
    QString source;
    bool isEditor = false;
    testsupport::responder().onModal([&](QDialog *editor) {
        // The dialog is matched by its class name.
        isEditor = editor->inherits("platform::ReportEditor");
        source = child<QPlainTextEdit>(editor, "MSource")->toPlainText();
    });
    QTest::mouseClick(child<QToolButton>(main.get(), "BDesignOrderKeyword"), Qt::LeftButton);
    EXPECT_TRUE(isEditor);
    // The designer shows the template source with its link address still holding the {{tag}}
    // placeholder.
    EXPECT_TRUE(source.contains(u"report:MOrderKeywordWeek?tag={{tag}}"_s));
    EXPECT_FALSE(main->announcer().isShowing()); // hidden to the tray first
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});
}

TEST_F(WatchReports, PickerListsPhrasesBySumAndTheDomainsOfTheCurrentPhrase)
{
    // The picker is tested on its own, reading the seeded cache of the running window.
    watch::TFRepDomenKeyword dialog;
    dialog.setCache(main->cache().database());
    auto *phrases = child<core::DataGrid>(&dialog, "DBKeyword");
    auto *domains = child<core::DataGrid>(&dialog, "DBDomen");
    // Reads the first column of every row of a grid's model.
    const auto column = [](core::DataGrid *grid) {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << grid->model()->index(row, 0).data().toString();
        return texts;
    };
    dialog.show();
    EXPECT_EQ(column(phrases), (QStringList{u"кофе"_s, u"купить чайник"_s})); // by day: 7, then 1
    EXPECT_EQ(column(domains), (QStringList{u"yandex.ru"_s, u"mail.ru"_s}));
    QTest::mouseClick(child<QRadioButton>(&dialog, "RBStep1"), Qt::LeftButton);
    EXPECT_EQ(column(phrases), (QStringList{u"купить чайник"_s, u"кофе"_s})); // by week: 16, then 7
    EXPECT_EQ(column(domains), (QStringList{u"yandex.ru"_s, u"google.com"_s}));
    shot(&dialog, u"keyword-domain-dialog"_s);
    phrases->setFocus();
    // Moving to the next phrase refills the domain grid with that phrase's domains only.
    QTest::keyClick(phrases, Qt::Key_Down);
    EXPECT_EQ(column(domains), QStringList{u"yandex.ru"_s});
    dialog.accept();
    // Accepting stores the current phrase, domain and step as the choice.
    EXPECT_EQ(dialog.choice().keyword, u"кофе"_s);
    EXPECT_EQ(dialog.choice().domain, u"yandex.ru"_s);
    EXPECT_EQ(dialog.choice().step, u"week"_s);

    // No monthly phrases: the former choice stays, the step is the new one.
    dialog.show();
    // RBStep2 is the monthly step; the seed has no monthly phrases, so both grids are empty.
    QTest::mouseClick(child<QRadioButton>(&dialog, "RBStep2"), Qt::LeftButton);
    EXPECT_EQ(phrases->model()->rowCount(), 0);
    EXPECT_EQ(domains->model()->rowCount(), 0);
    dialog.reject();
    // Rejecting keeps the earlier phrase and domain while the step still follows the last radio
    // button.
    EXPECT_EQ(dialog.choice().keyword, u"кофе"_s);
    EXPECT_EQ(dialog.choice().domain, u"yandex.ru"_s);
    EXPECT_EQ(dialog.choice().step, u"month"_s);
}

} // namespace

