// The report preview and the template editor over a real web engine: the page
// as the engine shows it, its outline, PDF with the template's page geometry,
// printing through the answered print dialog, a broken template, a template's
// script and a file outside the template's folder kept out.
#include "platform/ReportTemplate.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/web/ReportPage.h"
#include "platform/ui/web/WebReportEditor.h"
#include "platform/ui/web/WebReportPreview.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::ReportData;
using testsupport::child;

namespace {

// Each test writes a template into a fresh folder, hands it with data to WebReportPreview or
// WebReportEditor, and drives them through child widgets found by object name. A scripted
// responder answers the dialogs the test expects, and a desktop opener records the URLs it gets
// instead of opening them. Results are read back through the web engine: plain text, scripts run
// by runScript, PDF bytes counted by pdfPageCount, and PDF text read by pdfText. paginate turns
// the page into printed pages that later scripts inspect, and restorePages must follow before the
// shown text is compared again or the next print starts.
ReportData sampleData()
{
    ReportData data;
    // Shop's value holds angle brackets so the tests can check that a variable is filled in as
    // text, not parsed as markup: the page text and the window title both expect the brackets back
    // literally.
    data.variables = {{u"Curr"_s, u"руб."_s}, {u"Shop"_s, u"Чайная <лавка>"_s}};
    // One data set, Orders, with the single field code; its three rows A-1 to A-3 become the h2
    // headings the first test expects as children in the outline.
    platform::ReportDataSet orders{
        .names = {u"Orders"_s}, .fields = {u"code"_s}, .fieldAliases = {}, .rows = {}};
    for (const QString &code : {u"A-1"_s, u"A-2"_s, u"A-3"_s})
        orders.rows.push_back({.values = {code}, .details = {}});
    data.sets.push_back(orders);
    return data;
}

// Writes text as UTF-8 under folder and returns the full path that setReport or open takes; the
// looped tests write the same name again in each case.
QString writeTemplate(const QString &folder, const QString &name, const QString &text)
{
    const QString path = QDir(folder).filePath(name);
    testsupport::writeFile(path, text.toUtf8());
    return path;
}

// The cast gives null if the view named viewName holds some other kind of page, and callers
// dereference the result at once, so they rely on the preview installing a ReportPage.
platform::ReportPage *pageOf(QWidget *window, const char *viewName)
{
    return qobject_cast<platform::ReportPage *>(child<QWebEngineView>(window, viewName)->page());
}

// The page count a PDF's page tree gives: its root /Pages node's /Count, the
// largest of them (a long document's tree has /Pages nodes inside it).
int pdfPageCount(const QByteArray &pdf)
{
    // The two forms cover both orders of /Type /Pages and /Count inside one dictionary. The lazy
    // [^>]*? keeps a match before the dictionary's first '>': "<< /Type /Pages /Kids [...] /Count
    // 3 >>" matches the first form, "<< /Count 3 /Type /Pages >>" the second.
    static const QRegularExpression pages(u"/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression countFirst(u"/Count\\s+(\\d+)[^>]*?/Type\\s*/Pages\\b"_s,
                                               QRegularExpression::DotMatchesEverythingOption);
    // Latin-1 maps every byte to one character, so the binary parts of the file cannot make the
    // decoding fail.
    const QString text = QString::fromLatin1(pdf);
    // Stays -1 when no page tree node matches, for example for bytes that are not a PDF; no real
    // page count can equal it.
    int count = -1;
    // Matches of both forms are pooled, and the largest /Count wins because the root node counts
    // every page while inner nodes count fewer.
    for (const QRegularExpression *form : {&pages, &countFirst}) {
        QRegularExpressionMatchIterator it = form->globalMatch(text);
        while (it.hasNext())
            count = std::max(count, it.next().captured(1).toInt());
    }
    return count;
}

// Runs script in the application world, apart from the page's own scripts, and blocks until its
// callback fires or 20 s pass. The result sits in a shared_ptr because the callback may still
// arrive after this function has given up and returned. A timed-out call returns an empty
// QVariant, which then fails the caller's comparison.
QVariant runScript(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [result](const QVariant &value) {
        *result = {true, value};
    });
    QEventLoop loop;
    // The loop is left from a 10 ms poll rather than from the callback itself, so a late callback
    // only writes to the shared result and never touches this stack-held loop.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (result->first)
            loop.quit();
    });
    tick.start(10);
    // Upper bound: when the engine never answers, this quit ends the loop and the empty result is
    // returned.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return result->second;
}

// The text of a PDF as pdftotext (poppler-utils) reads it, pages apart at
// form feeds; -layout keeps each table row on one line.
QString pdfText(const QString &path, bool layout)
{
    // Asks for UTF-8 and writes to standard output via the "-" output name. A tool that does not
    // start, takes longer than 60 s or exits non-zero is reported as a test failure and yields an
    // empty string, so the caller's checks fail instead of crashing.
    QProcess process;
    QStringList arguments{u"-enc"_s, u"UTF-8"_s};
    if (layout)
        arguments << u"-layout"_s;
    process.start(u"pdftotext"_s, arguments << path << u"-"_s);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each kept line is trimmed, and lines blank after trimming are dropped. The tests can then look
// at the last lines of a page, or the note's lines, without layout padding.
QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

// Checked on the laid-out pages: nothing drawn below the top of its page's
// footer or out of its page, and no heading left last on a page.
const QString kPagesSound = uR"((function() {
  var pages = Array.from(document.querySelectorAll('body > .vb-printed-page'));
  var faults = [];
  pages.forEach(function(page, n) {
    var foot = page.lastElementChild, footTop = foot.getBoundingClientRect().top;
    var content = Array.from(page.querySelectorAll('*')).filter(function(e) {
      return !foot.contains(e) && e.getBoundingClientRect().height > 0; });
    content.forEach(function(e) {
      if (e.getBoundingClientRect().bottom > footTop + 0.5) faults.push('page ' + (n + 1) + ': ' + e.tagName + ' over the footer' + ' by ' +
                                                          (e.getBoundingClientRect().bottom - footTop) + 'px');
    });
    if (page.scrollHeight > page.clientHeight) faults.push('page ' + (n + 1) + ' overflows');
    content.filter(function(e) { return /^H[1-6]$/.test(e.tagName); }).forEach(function(h) {
      var after = content.some(function(e) {
        return !h.contains(e) && (h.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING); });
      if (!after) faults.push('page ' + (n + 1) + ' ends with the heading ' + h.textContent);
    });
  });
  return faults;
})())"_s;

// Before each test the responder is cleared of earlier answers and scripts, and a fresh folder is
// made.
class ReportPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        folder = testsupport::freshDir(u"report"_s);
        // The opener captures this, so TearDown puts an empty opener back; without that, later
        // code could call into a destroyed fixture.
        platform::setDesktopOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override { platform::setDesktopOpener({}); }

    QString folder;
    QList<QUrl> opened;
};

// Running the template's inline script would replace the whole body with "скрипт выполнен", so
// finding the filled headings and not that text shows the script did not run.
TEST_F(ReportPreviewTest, ShowsTheFilledPageWithItsOutlineAndRunsNoScriptOfTheTemplate)
{
    const QString path = writeTemplate(
        folder, u"list.html"_s,
        u"<html><head><title>t</title></head><body><h1>Реестр заказов</h1><p>{{Shop}}, {{Curr}}</p>"
        "{{#Orders}}<h2>Заказ {{code}}</h2>{{/Orders}}"
        "<script>document.body.innerHTML = 'скрипт выполнен';</script></body></html>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), u"Реестр"_s);
    ASSERT_TRUE(preview.waitLoaded());

    const QString text = pageOf(&preview, "WBReport")->plainText();
    EXPECT_TRUE(text.contains(u"Реестр заказов"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Чайная <лавка>, руб."_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Заказ A-3"_s));
    EXPECT_FALSE(text.contains(u"скрипт выполнен"_s));

    // The template has one h1, so there is one top-level item; the h2 repeated by the Orders
    // section become its children, in document order.
    auto *outline = child<QTreeWidget>(&preview, "TVOutline");
    ASSERT_EQ(outline->topLevelItemCount(), 1);
    QTreeWidgetItem *top = outline->topLevelItem(0);
    EXPECT_EQ(top->text(0), u"Реестр заказов"_s);
    QStringList children;
    for (int i = 0; i < top->childCount(); ++i)
        children << top->child(i)->text(0);
    EXPECT_EQ(children, (QStringList{u"Заказ A-1"_s, u"Заказ A-2"_s, u"Заказ A-3"_s}));
}

// Three divs each carry page-break-after, and exactly 3 pages are expected, so the break after the
// last div must not add a blank page.
TEST_F(ReportPreviewTest, SavedPdfHasTheTemplatesPagesAndSizeAndOpensInTheViewer)
{
    const QString path = writeTemplate(
        folder, u"pages.html"_s,
        u"<html><head><meta name=\"page-size\" content=\"A5\"><meta name=\"page-margins\" content=\"5 5 5 "
        u"5\">"
        "</head><body>{{#Orders}}<div style=\"page-break-after: always\">{{code}}</div>{{/Orders}}"
        "</body></html>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), {});
    ASSERT_TRUE(preview.waitLoaded());
    EXPECT_EQ(preview.pageLayout().pageSize().id(), QPageSize::A5);

    const QString pdfPath = QDir(folder).filePath(u"out/Отчет.pdf"_s);
    QDir().mkpath(QFileInfo(pdfPath).absolutePath());
    // The responder answers the save dialog with pdfPath; the out folder is created first so the
    // file can be written there.
    testsupport::responder().queueFileName(pdfPath);
    QTest::mouseClick(child<QPushButton>(&preview, "BSavePdf"), Qt::LeftButton);

    const QByteArray pdf = testsupport::readFile(pdfPath);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << testsupport::responder().describe().toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 3);
    // A5 is 420 points wide (A4 would be 595).
    static const QRegularExpression box(u"/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)"_s);
    // Only the first /MediaBox is read, taking its third number as the page width in points.
    const double width = box.match(QString::fromLatin1(pdf)).captured(1).toDouble();
    // A5 is 148 mm wide, and 148 / 25.4 × 72 ≈ 419.5 points; the 2-point margin allows for
    // rounding by the PDF writer.
    EXPECT_NEAR(width, 419.5, 2.0);
    // The saved file must be handed on exactly once, as a local-file URL, to the opener the
    // fixture installed.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(pdfPath)});
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
}

// A long register printed: laid out in pages that each carry their number in
// the footer (the template's, or the program's "Страница N из M"), a table
// split across pages repeats its header, nothing is lost or overflows a
// page, the PDF has exactly those pages, and the preview shows the page as
// before afterwards.
TEST_F(ReportPreviewTest, PrintedPagesCarryTheirNumbersInTheFooter)
{
    ReportData data;
    // 150 rows on A5 with 10 mm margins are enough for more than two pages, so first, middle and
    // last footers all differ.
    platform::ReportDataSet rows{.names = {u"Rows"_s}, .fields = {u"code"_s}, .fieldAliases = {}, .rows = {}};
    for (int i = 1; i <= 150; ++i)
        rows.rows.push_back({.values = {u"R-%1"_s.arg(i)}, .details = {}});
    data.sets.push_back(rows);
    const QString table = u"<h1>Реестр</h1><table><thead><tr><th>Код</th></tr></thead><tbody>"
                          "{{#Rows}}<tr><td>{{code}}</td></tr>{{/Rows}}</tbody></table>"_s;
    const QString head = u"<html><head><meta name=\"page-size\" content=\"A5\">"
                         "<meta name=\"page-margins\" content=\"10 10 10 10\"></head><body>"_s;
    const struct
    {
        const char *name;
        QString footer;
        // The template's footer uses the page-foot class, with page-number and page-count spans
        // inside a hidden page-only part. Without such a footer, the program's "Страница N из M"
        // is expected. For example, if paginate returns 4, the first footer is "Отчет, стр. 1 из
        // 4" and the last ends with "4 из 4".
        QString firstFooter; // with %1 for the number of pages
    } cases[] = {
        {"template's footer",
         u"<p class=\"page-foot\">Отчет<span class=\"page-only\" hidden>, стр. <span "
         u"class=\"page-number\"></span>"
         " из <span class=\"page-count\"></span></span></p>"_s,
         u"Отчет, стр. 1 из %1"_s},
        {"no footer in the template", QString(), u"Страница 1 из %1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            writeTemplate(folder, u"register.html"_s, head + table + c.footer + u"</body></html>"_s);
        platform::WebReportPreview preview;
        preview.setReport(path, data, {});
        ASSERT_TRUE(preview.waitLoaded());
        platform::ReportPage *page = pageOf(&preview, "WBReport");
        const QString shown = page->plainText();

        // paginate rebuilds the body into body > .vb-printed-page elements, each ending with its
        // footer as the last element child, and returns how many there are; the scripts below rely
        // on that structure.
        const int pages = page->paginate(preview.pageLayout());
        EXPECT_GT(pages, 2);
        const QStringList footers =
            runScript(page, u"Array.from(document.querySelectorAll('body > .vb-printed-page'))"
                            ".map(p => p.lastElementChild.textContent.trim())"_s)
                .toStringList();
        // One footer per printed page, read from each page's last element child.
        ASSERT_EQ(footers.size(), pages);
        EXPECT_EQ(footers.first(), c.firstFooter.arg(pages));
        EXPECT_TRUE(footers.last().endsWith(u"%1 из %1"_s.arg(pages))) << footers.last().toStdString();
        // Every page's table opens with the header; every row is there once;
        // no page holds more than its height.
        EXPECT_EQ(runScript(page, u"Array.from(document.querySelectorAll('table')).every(t => t.tHead"
                                  " && t.tHead.textContent === 'Код')"_s),
                  QVariant(true));
        // 150 rows in all pieces together, so the split neither drops nor repeats a row.
        EXPECT_EQ(runScript(page, u"document.querySelectorAll('tbody tr').length"_s).toInt(), 150);
        EXPECT_EQ(runScript(page, u"Array.from(document.querySelectorAll('.vb-printed-page'))"
                                  ".every(p => p.scrollHeight <= p.clientHeight)"_s),
                  QVariant(true));
        // Undoes the pagination; the page text must then equal what was shown before.
        page->restorePages();
        EXPECT_EQ(page->plainText(), shown);

        // pdf lays the page out itself and must leave the shown page as it was; its page count
        // must equal paginate's.
        const QByteArray pdf = page->pdf(preview.pageLayout());
        EXPECT_EQ(pdfPageCount(pdf), pages);
        EXPECT_EQ(page->plainText(), shown);
    }
}

// The caption and the proposed PDF name are the report's own title, in the
// folder the program's file dialogs used last.
TEST_F(ReportPreviewTest, CaptionAndPdfNameAreTheReportsTitle)
{
    // The folder chosen in the first dialog becomes the one the program's file dialogs used last,
    // and the save dialog below must start in it.
    const QString used = testsupport::freshDir(u"used"_s);
    testsupport::responder().queueFileName(used);
    platform::Messages::existingFolder(nullptr, u"Выбор папки"_s, {});

    const QString path = writeTemplate(folder, u"ArchiveOrderSys.html"_s,
                                       u"<html><head><title>Служебный отчет: {{Shop}}</title></head>"
                                       "<body><p>{{Curr}}</p></body></html>"_s);
    platform::WebReportPreview preview;
    // The PDF name comes from the template's filled <title>, not from this third argument.
    preview.setReport(path, sampleData(), u"ArchiveOrderSys"_s);
    ASSERT_TRUE(preview.waitLoaded());
    EXPECT_EQ(preview.windowTitle(), u"Предварительный просмотр - Служебный отчет: Чайная <лавка>"_s);

    QTest::mouseClick(child<QPushButton>(&preview, "BSavePdf"), Qt::LeftButton); // cancelled
    // Two file dialogs are recorded: the folder choice and the save dialog, which got no name
    // queued for it.
    ASSERT_EQ(testsupport::responder().fileDialogs().size(), 2);
    const QString proposed = testsupport::responder().fileDialogs().last().request.directory;
    // Characters not allowed in file names are replaced by '_': "Служебный отчет: Чайная <лавка>"
    // becomes "Служебный отчет_ Чайная _лавка_", with ".pdf" appended.
    EXPECT_EQ(proposed, QDir(used).filePath(u"Служебный отчет_ Чайная _лавка_.pdf"_s));
}

TEST_F(ReportPreviewTest, PrintingGoesThroughTheAnsweredPrintDialog)
{
    const QString path = writeTemplate(folder, u"print.html"_s, u"<p>{{#Orders}}{{code}} {{/Orders}}</p>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), {});
    ASSERT_TRUE(preview.waitLoaded());

    const QString printed = QDir(folder).filePath(u"printed.pdf"_s);
    bool asked = false;
    // The handler turns the dialog's printer into PDF output in the test folder, so the print
    // lands in a file instead of on a device.
    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(print, nullptr);
        asked = true;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(printed);
        dialog->done(QDialog::Accepted);
    });
    QTest::mouseClick(child<QPushButton>(&preview, "BPrint"), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(testsupport::readFile(printed).startsWith("%PDF"));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());

    // Cancelled: nothing printed, nothing said.
    QFile::remove(printed);
    // A rejected dialog must leave no file behind and raise no message.
    testsupport::responder().onModal([](QDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(child<QPushButton>(&preview, "BPrint"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(printed));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
}

// A register of several hundred orders printed to a file through the print
// dialog: the file is the engine's own PDF (text, not pictures of pages), has
// the pages the report was laid out in, every order once and whole on its
// line, and ends with the totals row and the last page's number; every page
// shows the columns at the same places, the last one (with the totals row)
// too.
TEST_F(ReportPreviewTest, LongRegisterPrintedToFileKeepsEveryOrderItsColumnsAndItsLastLine)
{
    // Every seventh order has a long client name that wraps, so row heights differ. The template's
    // tr{page-break-inside:avoid} keeps each row whole on one page.
    const int orders = 600;
    ReportData data;
    platform::ReportDataSet rows{
        .names = {u"Orders"_s}, .fields = {u"code"_s, u"client"_s, u"sum"_s}, .fieldAliases = {}, .rows = {}};
    for (int i = 1; i <= orders; ++i) {
        // Codes are padded to four digits ("С-0001" to "С-0600") so that no code is part of
        // another, as "С-1" would be of "С-10"; the once-only count below relies on it.
        rows.rows.push_back(
            {.values = {u"С-%1"_s.arg(i, 4, 10, QChar(u'0')),
                        i % 7 == 0 ? u"Иванов Иван Иванович, ООО «Длинное название покупателя»"_s
                                   : u"Петров"_s,
                        u"%1,00"_s.arg(i)},
             .details = {}});
    }
    data.sets.push_back(rows);
    data.variables = {{u"Count"_s, QString::number(orders)}};
    // The totals row's fixed sum is 1 + 2 + ... + 600 = 600 × 601 / 2 = 180 300, the sum of all
    // the order amounts.
    const QString path = writeTemplate(
        folder, u"register.html"_s,
        u"<html><head><meta name=\"page-size\" content=\"A4\"><meta name=\"page-orientation\" "
        u"content=\"landscape\">"
        "<meta name=\"page-margins\" content=\"10 10 10 10\"><title>Реестр заказов</title>"
        "<style>table{border-collapse:collapse;width:100%} td,th{border:1px solid #999} "
        "tr{page-break-inside:avoid}"
        "</style></head><body><h1>Реестр заказов</h1><table><thead><tr><th>Код</th><th>Покупатель</th>"
        "<th>Сумма</th></tr></thead>{{#Orders}}<tr><td>{{code}}</td><td>{{client}}</td><td>{{sum}}</td></tr>"
        "{{/Orders}}<tr><th colspan=\"2\">Итого по {{Count}} заказам, последняя строка реестра</th><th>180 "
        "300,00</th>"
        "</tr></table></body></html>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, data, {});
    ASSERT_TRUE(preview.waitLoaded());
    platform::ReportPage *page = pageOf(&preview, "WBReport");

    const int pages = page->paginate(preview.pageLayout());
    EXPECT_GT(pages, 10);
    // kPagesSound returns one line per fault, so an empty joined string means no page has a fault.
    EXPECT_EQ(runScript(page, kPagesSound).toStringList().join(u'\n').toStdString(), "");
    // For each piece of the table, the rounded left and width of every header cell; a single
    // distinct string means all pages place the columns alike.
    const QStringList columns =
        runScript(page, uR"(Array.from(document.querySelectorAll('table')).map(function(t) {
        return Array.from(t.tHead.rows[0].cells).map(function(c) {
          var r = c.getBoundingClientRect(); return Math.round(r.left) + '+' + Math.round(r.width); }).join(' ');
      }))"_s)
            .toStringList();
    ASSERT_EQ(columns.size(), pages);
    EXPECT_EQ(QSet<QString>(columns.begin(), columns.end()).size(), 1)
        << columns.join(u" | "_s).toStdString();
    // Printing starts from the shown page, so the pagination is undone first.
    page->restorePages();

    const QString printed = QDir(folder).filePath(u"register.pdf"_s);
    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(print, nullptr);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(printed);
        dialog->done(QDialog::Accepted);
    });
    QTest::mouseClick(child<QPushButton>(&preview, "BPrint"), Qt::LeftButton);
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
    const QByteArray pdf = testsupport::readFile(printed);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), pages);

    // With layout mode, each row stays on one text line. Pages are split at form feeds, and
    // SkipEmptyParts drops the empty piece after the final one.
    const QString text = pdfText(printed, true);
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    EXPECT_EQ(pageTexts.size(), pages);
    for (int i = 1; i <= orders; ++i) {
        const QString code = u"С-%1"_s.arg(i, 4, 10, QChar(u'0'));
        // Matches a whole line from the code to the order's own amount, e.g. "С-0042 ... Петров
        // ... 42,00", with ^ and $ taken per line.
        const QRegularExpression row(u"^\\s*"_s + code + u"\\s.*\\s"_s + QString::number(i) + u",00\\s*$"_s,
                                     QRegularExpression::MultilineOption);
        // Exactly one occurrence across all pages, so no row was printed twice at a page split.
        ASSERT_EQ(text.count(code), 1) << code.toStdString();
        ASSERT_TRUE(row.match(text).hasMatch()) << code.toStdString() << " is not whole on its line";
    }
    // The last page must end with the final order, the totals row and the page footer, in that
    // order.
    const QStringList last = nonEmptyLines(pageTexts.last());
    ASSERT_GE(last.size(), 3);
    EXPECT_TRUE(last.at(last.size() - 3).startsWith(u"С-0600"_s)) << last.join(u'\n').toStdString();
    EXPECT_TRUE(last.at(last.size() - 2).startsWith(u"Итого по 600 заказам, последняя строка реестра"_s))
        << last.join(u'\n').toStdString();
    EXPECT_TRUE(last.at(last.size() - 2).endsWith(u"180 300,00"_s));
    EXPECT_EQ(last.last(), u"Страница %1 из %1"_s.arg(pages));
}

// A note taller than a page (90 lines, with its own line breaks) is cut
// between its lines across pages: every line printed once, in order, on a
// line of its own; nothing under a page's footer; its heading never left
// alone at the foot of a page, wherever the text before it ends.
TEST_F(ReportPreviewTest, TallNoteIsSplitBetweenLinesWithEveryLineKept)
{
    QStringList lines;
    for (int i = 1; i <= 90; ++i)
        lines << u"Строка %1 служебной заметки"_s.arg(i, 2, 10, QChar(u'0'));
    ReportData data;
    // The lines are joined by CRLF, and the .note style's white-space:pre-wrap keeps each break
    // visible, so the note can only be cut between its lines.
    data.variables = {{u"note"_s, lines.join(u"\r\n"_s)}};
    const QString head =
        u"<html><head><meta name=\"page-size\" content=\"A5\">"
        "<meta name=\"page-margins\" content=\"10 10 10 10\"><style>"
        "h2{margin:12pt 0 4pt 0} .note{white-space:pre-wrap;border:1px solid #bbb;padding:4pt}"
        "</style></head><body><h1>Заказ С-1001</h1>"_s;
    const struct
    {
        const char *name;
        // The fillers 560 and 610 push the heading toward the foot of the first A5 page, where
        // pagination must carry it over with the note.
        int filler; // the height taken before the heading, in CSS pixels
        QString note;
    } cases[] = {
        {"note block right after the heading", 0,
         u"<h2>Служебная заметка</h2><div class=\"note\">{{note}}</div>"_s},
        {"heading near the foot of the first page", 560,
         u"<h2>Служебная заметка</h2><div class=\"note\">{{note}}</div>"_s},
        {"heading at the very foot of the first page", 610,
         u"<h2>Служебная заметка</h2><div class=\"note\">{{note}}</div>"_s},
        {"note in a table cell", 100,
         u"<h2>Служебная заметка</h2><table "
         u"style=\"border-collapse:collapse;width:100%\"><tr><td>Заметка</td>"
         "<td class=\"note\">{{note}}</td></tr></table>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeTemplate(folder, u"note.html"_s,
                                           head + u"<div style=\"height:%1px\"></div>"_s.arg(c.filler) +
                                               c.note + u"</body></html>"_s);
        platform::WebReportPreview preview;
        preview.setReport(path, data, {});
        ASSERT_TRUE(preview.waitLoaded());
        platform::ReportPage *page = pageOf(&preview, "WBReport");
        const QString shown = page->plainText();

        const int pages = page->paginate(preview.pageLayout());
        EXPECT_GE(pages, 3);
        EXPECT_EQ(runScript(page, kPagesSound).toStringList().join(u'\n').toStdString(), "");
        page->restorePages();
        EXPECT_EQ(page->plainText(), shown);

        const QString pdfPath = QDir(folder).filePath(u"note.pdf"_s);
        testsupport::writeFile(pdfPath, page->pdf(preview.pageLayout()));
        const QStringList printed = nonEmptyLines(pdfText(pdfPath, false));
        QStringList noteLines;
        for (const QString &line : printed) {
            // mid cuts off whatever is printed before "Строка" on the same line, such as the
            // "Заметка" cell in the table case.
            if (line.contains(u"Строка"_s))
                noteLines << line.mid(line.indexOf(u"Строка"_s));
        }
        // All 90 lines, each once, in their original order.
        EXPECT_EQ(noteLines.join(u'\n').toStdString(), lines.join(u'\n').toStdString());
    }
}

// Stopped while the engine makes the PDF, by "Отмена" or by closing the
// window: nothing is printed or said, the page comes back as shown once the
// engine is done with it (a closed window only closes then), and the next
// print works.
TEST_F(ReportPreviewTest, PrintStoppedWhileThePdfIsMadeWritesNothingAndTheNextOneWorks)
{
    ReportData data;
    platform::ReportDataSet rows{.names = {u"Rows"_s}, .fields = {u"code"_s}, .fieldAliases = {}, .rows = {}};
    // 400 rows make the PDF take long enough for the watch to stop it while the engine is still
    // working.
    for (int i = 1; i <= 400; ++i)
        rows.rows.push_back({.values = {u"R-%1"_s.arg(i)}, .details = {}});
    data.sets.push_back(rows);
    const QString path =
        writeTemplate(folder, u"rows.html"_s,
                      u"<table><thead><tr><th>Код</th></tr></thead>{{#Rows}}<tr><td>{{code}}</td></tr>"
                      "{{/Rows}}</table>"_s);
    const struct
    {
        const char *name;
        bool closeWindow;
    } cases[] = {{"Отмена", false}, {"the window closed", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::WebReportPreview preview;
        preview.setReport(path, data, {});
        ASSERT_TRUE(preview.waitLoaded());
        preview.show();
        platform::ReportPage *page = pageOf(&preview, "WBReport");
        const QString shown = page->plainText();

        const QString printed = QDir(folder).filePath(u"rows.pdf"_s);
        QFile::remove(printed);
        const auto answer = [&](QDialog *dialog) {
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(printed);
            dialog->done(QDialog::Accepted);
        };
        // Stopped as soon as the engine is at work on the laid-out pages.
        auto *cancel = child<QPushButton>(&preview, "BCancelJob");
        auto *state = child<QLabel>(&preview, "LJob");
        bool stopped = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &preview, [&] {
            // Acts once, only while the cancel button is visible and the job label shows the
            // "страниц:" count, that is, once the pages are laid out.
            if (stopped || cancel->isHidden() || !state->text().contains(u"страниц:"_s))
                return;
            stopped = true;
            if (c.closeWindow) {
                preview.close();
                EXPECT_TRUE(preview.isVisible()); // not while the engine works
            } else {
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        // The watch fires during the print click below, so the print must process events while the
        // PDF is made; stopped is checked right after the click.
        watch.start(1);
        testsupport::responder().onModal(answer);
        QTest::mouseClick(child<QPushButton>(&preview, "BPrint"), Qt::LeftButton);
        watch.stop();
        EXPECT_TRUE(stopped);
        // Once the print is stopped, the cancel button must be hidden again.
        EXPECT_TRUE(cancel->isHidden());
        EXPECT_FALSE(QFile::exists(printed));
        EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
        // The engine finishes the given-up PDF apart; then the page is as shown.
        for (int waited = 0; waited < 30000 && page->plainText() != shown; waited += 50)
            QTest::qWait(50);
        EXPECT_EQ(page->plainText(), shown);
        // A closed window must end up hidden, and a cancelled one must stay shown.
        EXPECT_EQ(preview.isVisible(), !c.closeWindow);

        testsupport::responder().onModal(answer);
        QTest::mouseClick(child<QPushButton>(&preview, "BPrint"), Qt::LeftButton);
        // The second print must write the whole report, down to the last row.
        EXPECT_TRUE(pdfText(printed, false).contains(u"R-400"_s));
        EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
        EXPECT_EQ(page->plainText(), shown);
    }
}

// Pages from-to chosen in the print dialog: only those pages are printed,
// numbered as in the whole report; a range past the report's end prints
// nothing and says why.
TEST_F(ReportPreviewTest, PrintedPageRangeKeepsOnlyThosePagesWithTheirNumbers)
{
    ReportData data;
    platform::ReportDataSet rows{.names = {u"Rows"_s}, .fields = {u"code"_s}, .fieldAliases = {}, .rows = {}};
    for (int i = 1; i <= 150; ++i)
        rows.rows.push_back({.values = {u"R-%1"_s.arg(i)}, .details = {}});
    data.sets.push_back(rows);
    const QString path =
        writeTemplate(folder, u"range.html"_s,
                      u"<html><head><meta name=\"page-size\" content=\"A5\"></head><body><table>"
                      "<thead><tr><th>Код</th></tr></thead>{{#Rows}}<tr><td>{{code}}</td></tr>"
                      "{{/Rows}}</table></body></html>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, data, {});
    ASSERT_TRUE(preview.waitLoaded());
    platform::ReportPage *page = pageOf(&preview, "WBReport");
    // Paginated once only to learn the page count; at least 4 pages make 2–3 a true middle range.
    const int pages = page->paginate(preview.pageLayout());
    page->restorePages();
    ASSERT_GE(pages, 4);

    const QString printed = QDir(folder).filePath(u"range.pdf"_s);
    const auto printPages = [&](int from, int to) {
        // The handler captures from and to by reference; this is sound only because the click
        // below runs the dialog before printPages returns.
        testsupport::responder().onModal([&](QDialog *dialog) {
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(printed);
            print->printer()->setPrintRange(QPrinter::PageRange);
            print->printer()->setFromTo(from, to);
            dialog->done(QDialog::Accepted);
        });
        QTest::mouseClick(child<QPushButton>(&preview, "BPrint"), Qt::LeftButton);
    };
    printPages(2, 3);
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
    EXPECT_EQ(pdfPageCount(testsupport::readFile(printed)), 2);
    // Only the footer lines contain "Страница", so this reads the numbers the printed pages carry.
    const QStringList footers = pdfText(printed, false).split(u'\n').filter(u"Страница"_s);
    EXPECT_EQ(footers, (QStringList{u"Страница 2 из %1"_s.arg(pages), u"Страница 3 из %1"_s.arg(pages)}));

    QFile::remove(printed);
    // Both numbers are past the end, so nothing is written and the message gives the total page
    // count.
    printPages(pages + 1, pages + 2);
    EXPECT_FALSE(QFile::exists(printed));
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"В отчете нет страниц с выбранными номерами (всего страниц: %1)."_s.arg(pages)});
}

TEST_F(ReportPreviewTest, OnlyFilesBesideTheTemplateLoad)
{
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The 12-pixel width tells a loaded picture apart, since a picture that is not loaded reports
    // naturalWidth 0.
    ASSERT_TRUE(picture.save(QDir(folder).filePath(u"logo.png"_s)));
    const QString outside = testsupport::freshDir(u"outside"_s);
    ASSERT_TRUE(picture.save(QDir(outside).filePath(u"secret.png"_s)));
    // One picture beside the template, the same picture by an absolute file URL, and again by a
    // "../" path out of the template's folder.
    const QString path = writeTemplate(
        folder, u"pictures.html"_s,
        u"<img id=\"in\" src=\"logo.png\"><img id=\"out\" src=\""_s +
            QUrl::fromLocalFile(QDir(outside).filePath(u"secret.png"_s)).toString() +
            u"\"><img id=\"up\" src=\"../"_s + QFileInfo(outside).fileName() + u"/secret.png\">"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), {});
    ASSERT_TRUE(preview.waitLoaded());
    QWebEnginePage *page = pageOf(&preview, "WBReport");
    EXPECT_EQ(runScript(page, u"document.getElementById('in').naturalWidth"_s).toInt(), 12);
    EXPECT_EQ(runScript(page, u"document.getElementById('out').naturalWidth"_s).toInt(), 0);
    EXPECT_EQ(runScript(page, u"document.getElementById('up').naturalWidth"_s).toInt(), 0);
}

TEST_F(ReportPreviewTest, BrokenTemplateNamesItsLineInThePreviewAndTheEditor)
{
    const QString path = writeTemplate(folder, u"broken.html"_s, u"<html>\n<body>\n{{#Orders}}\n</body>"_s);
    platform::WebReportPreview preview;
    try {
        preview.setReport(path, sampleData(), {});
        ADD_FAILURE() << "a broken template was shown";
    } catch (const platform::ReportTemplateError &error) {
        EXPECT_EQ(error.line(), 3);
    }

    platform::WebReportEditor editor;
    editor.open(path, sampleData());
    auto *fault = child<QLabel>(&editor, "LError");
    EXPECT_EQ(fault->text(), u"Ошибка в шаблоне отчета, строка 3: раздел \"Orders\" открыт, но не закрыт."_s);
    EXPECT_EQ(child<QPlainTextEdit>(&editor, "MSource")->textCursor().blockNumber(), 2);
}

TEST_F(ReportPreviewTest, EditedTemplateIsSavedWholeAndThePreviewShowsIt)
{
    const QString path = writeTemplate(folder, u"edit.html"_s, u"<p>Было</p>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), {});
    ASSERT_TRUE(preview.waitLoaded());

    // Runs inside the editor dialog that BEditTemplate opens: the whole text is replaced, {{Curr}}
    // is inserted at the cursor, the closing tag is typed at the end, and the file is saved before
    // the dialog is rejected.
    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *source = child<QPlainTextEdit>(dialog, "MSource");
        source->selectAll();
        source->insertPlainText(u"<p>Стало: "_s); // typed over the selection
        // The list inserts a variable's tag at the cursor.
        auto *fields = child<QTreeWidget>(dialog, "TVFields");
        // Variables are listed as "name = value"; exactly one item matches across the nested
        // items.
        const QList<QTreeWidgetItem *> found = fields->findItems(u"Curr = руб."_s, Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        emit fields->itemDoubleClicked(found.front(), 0);
        source->moveCursor(QTextCursor::End);
        QTest::keyClicks(source, u"</p>"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BSave"), Qt::LeftButton);
        dialog->reject();
    });
    QTest::mouseClick(child<QPushButton>(&preview, "BEditTemplate"), Qt::LeftButton);
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(path)), u"<p>Стало: {{Curr}}</p>"_s);
    // After the edit the preview loads again and shows the saved template filled in.
    ASSERT_TRUE(preview.waitLoaded());
    EXPECT_EQ(pageOf(&preview, "WBReport")->plainText().trimmed(), u"Стало: руб."_s);
    // Rejecting after saving asks nothing, because no change is left unsaved.
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
}

TEST_F(ReportPreviewTest, ClosingTheEditorWithChangesAsksAndCancelKeepsItOpen)
{
    const QString path = writeTemplate(folder, u"ask.html"_s, u"<p>1</p>"_s);
    platform::WebReportEditor editor;
    editor.open(path, sampleData());
    editor.show();
    // One typed character is enough to make the template count as changed.
    QTest::keyClicks(child<QPlainTextEdit>(&editor, "MSource"), u"x"_s);
    // A Cancel answer to the save question keeps the editor open; No below closes it and leaves
    // the file as it was.
    testsupport::responder().expectAnswer(platform::Answer::Cancel);
    editor.reject();
    EXPECT_TRUE(editor.isVisible());
    testsupport::responder().expectAnswer(platform::Answer::No);
    editor.reject();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(path)), u"<p>1</p>"_s);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              (QStringList{u"Сохранить изменения в шаблоне отчета?"_s,
                           u"Сохранить изменения в шаблоне отчета?"_s}));
}

} // namespace
