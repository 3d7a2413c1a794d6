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
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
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

ReportData sampleData()
{
    ReportData data;
    data.variables = {{u"Curr"_s, u"руб."_s}, {u"Shop"_s, u"Чайная <лавка>"_s}};
    platform::ReportDataSet orders{.names = {u"Orders"_s}, .fields = {u"code"_s}, .fieldAliases = {}, .rows = {}};
    for (const QString &code : {u"A-1"_s, u"A-2"_s, u"A-3"_s})
        orders.rows.push_back({.values = {code}, .details = {}});
    data.sets.push_back(orders);
    return data;
}

QString writeTemplate(const QString &folder, const QString &name, const QString &text)
{
    const QString path = QDir(folder).filePath(name);
    testsupport::writeFile(path, text.toUtf8());
    return path;
}

platform::ReportPage *pageOf(QWidget *window, const char *viewName)
{
    return qobject_cast<platform::ReportPage *>(child<QWebEngineView>(window, viewName)->page());
}

// The page count a PDF's page tree gives (the root /Pages node's /Count).
int pdfPageCount(const QByteArray &pdf)
{
    static const QRegularExpression pages(u"/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression countFirst(u"/Count\\s+(\\d+)[^>]*?/Type\\s*/Pages\\b"_s,
                                               QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromLatin1(pdf);
    QRegularExpressionMatch match = pages.match(text);
    if (!match.hasMatch())
        match = countFirst.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QVariant runScript(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [result](const QVariant &value) {
        *result = {true, value};
    });
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (result->first)
            loop.quit();
    });
    tick.start(10);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return result->second;
}

class ReportPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        folder = testsupport::freshDir(u"report"_s);
        platform::setDesktopOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override { platform::setDesktopOpener({}); }

    QString folder;
    QList<QUrl> opened;
};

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

    auto *outline = child<QTreeWidget>(&preview, "TVOutline");
    ASSERT_EQ(outline->topLevelItemCount(), 1);
    QTreeWidgetItem *top = outline->topLevelItem(0);
    EXPECT_EQ(top->text(0), u"Реестр заказов"_s);
    QStringList children;
    for (int i = 0; i < top->childCount(); ++i)
        children << top->child(i)->text(0);
    EXPECT_EQ(children, (QStringList{u"Заказ A-1"_s, u"Заказ A-2"_s, u"Заказ A-3"_s}));
}

TEST_F(ReportPreviewTest, SavedPdfHasTheTemplatesPagesAndSizeAndOpensInTheViewer)
{
    const QString path = writeTemplate(
        folder, u"pages.html"_s,
        u"<html><head><meta name=\"page-size\" content=\"A5\"><meta name=\"page-margins\" content=\"5 5 5 5\">"
        "</head><body>{{#Orders}}<div style=\"page-break-after: always\">{{code}}</div>{{/Orders}}"
        "</body></html>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), {});
    ASSERT_TRUE(preview.waitLoaded());
    EXPECT_EQ(preview.pageLayout().pageSize().id(), QPageSize::A5);

    const QString pdfPath = QDir(folder).filePath(u"out/Отчет.pdf"_s);
    QDir().mkpath(QFileInfo(pdfPath).absolutePath());
    testsupport::responder().queueFileName(pdfPath);
    QTest::mouseClick(child<QPushButton>(&preview, "BSavePdf"), Qt::LeftButton);

    const QByteArray pdf = testsupport::readFile(pdfPath);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << testsupport::responder().describe().toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 3);
    // A5 is 420 points wide (A4 would be 595).
    static const QRegularExpression box(u"/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)"_s);
    const double width = box.match(QString::fromLatin1(pdf)).captured(1).toDouble();
    EXPECT_NEAR(width, 419.5, 2.0);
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
        QString firstFooter; // with %1 for the number of pages
    } cases[] = {
        {"template's footer",
         u"<p class=\"page-foot\">Отчет<span class=\"page-only\" hidden>, стр. <span class=\"page-number\"></span>"
         " из <span class=\"page-count\"></span></span></p>"_s,
         u"Отчет, стр. 1 из %1"_s},
        {"no footer in the template", QString(), u"Страница 1 из %1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeTemplate(folder, u"register.html"_s, head + table + c.footer + u"</body></html>"_s);
        platform::WebReportPreview preview;
        preview.setReport(path, data, {});
        ASSERT_TRUE(preview.waitLoaded());
        platform::ReportPage *page = pageOf(&preview, "WBReport");
        const QString shown = page->plainText();

        const int pages = page->paginate(preview.pageLayout());
        EXPECT_GT(pages, 2);
        const QStringList footers =
            runScript(page, u"Array.from(document.querySelectorAll('body > .vb-printed-page'))"
                            ".map(p => p.lastElementChild.textContent.trim())"_s)
                .toStringList();
        ASSERT_EQ(footers.size(), pages);
        EXPECT_EQ(footers.first(), c.firstFooter.arg(pages));
        EXPECT_TRUE(footers.last().endsWith(u"%1 из %1"_s.arg(pages))) << footers.last().toStdString();
        // Every page's table opens with the header; every row is there once;
        // no page holds more than its height.
        EXPECT_EQ(runScript(page, u"Array.from(document.querySelectorAll('table')).every(t => t.tHead"
                                  " && t.tHead.textContent === 'Код')"_s),
                  QVariant(true));
        EXPECT_EQ(runScript(page, u"document.querySelectorAll('tbody tr').length"_s).toInt(), 150);
        EXPECT_EQ(runScript(page, u"Array.from(document.querySelectorAll('.vb-printed-page'))"
                                  ".every(p => p.scrollHeight <= p.clientHeight)"_s),
                  QVariant(true));
        page->restorePages();
        EXPECT_EQ(page->plainText(), shown);

        const QByteArray pdf = page->pdf(preview.pageLayout());
        EXPECT_EQ(pdfPageCount(pdf), pages);
        EXPECT_EQ(page->plainText(), shown);
    }
}

// The caption and the proposed PDF name are the report's own title, in the
// documents folder (the home folder where there is none).
TEST_F(ReportPreviewTest, CaptionAndPdfNameAreTheReportsTitle)
{
    const QString path = writeTemplate(folder, u"ArchiveOrderSys.html"_s,
                                       u"<html><head><title>Служебный отчет: {{Shop}}</title></head>"
                                       "<body><p>{{Curr}}</p></body></html>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), u"ArchiveOrderSys"_s);
    ASSERT_TRUE(preview.waitLoaded());
    EXPECT_EQ(preview.windowTitle(), u"Предварительный просмотр - Служебный отчет: Чайная <лавка>"_s);

    QTest::mouseClick(child<QPushButton>(&preview, "BSavePdf"), Qt::LeftButton); // cancelled
    ASSERT_EQ(testsupport::responder().fileDialogs().size(), 1);
    const QString proposed = testsupport::responder().fileDialogs().first().request.directory;
    EXPECT_EQ(QFileInfo(proposed).fileName(), u"Служебный отчет_ Чайная _лавка_.pdf"_s);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

TEST_F(ReportPreviewTest, PrintingGoesThroughTheAnsweredPrintDialog)
{
    const QString path = writeTemplate(folder, u"print.html"_s, u"<p>{{#Orders}}{{code}} {{/Orders}}</p>"_s);
    platform::WebReportPreview preview;
    preview.setReport(path, sampleData(), {});
    ASSERT_TRUE(preview.waitLoaded());

    const QString printed = QDir(folder).filePath(u"printed.pdf"_s);
    bool asked = false;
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
    testsupport::responder().onModal([](QDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(child<QPushButton>(&preview, "BPrint"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(printed));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
}

TEST_F(ReportPreviewTest, OnlyFilesBesideTheTemplateLoad)
{
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(folder).filePath(u"logo.png"_s)));
    const QString outside = testsupport::freshDir(u"outside"_s);
    ASSERT_TRUE(picture.save(QDir(outside).filePath(u"secret.png"_s)));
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

    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *source = child<QPlainTextEdit>(dialog, "MSource");
        source->selectAll();
        source->insertPlainText(u"<p>Стало: "_s); // typed over the selection
        // The list inserts a variable's tag at the cursor.
        auto *fields = child<QTreeWidget>(dialog, "TVFields");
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
    ASSERT_TRUE(preview.waitLoaded());
    EXPECT_EQ(pageOf(&preview, "WBReport")->plainText().trimmed(), u"Стало: руб."_s);
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList());
}

TEST_F(ReportPreviewTest, ClosingTheEditorWithChangesAsksAndCancelKeepsItOpen)
{
    const QString path = writeTemplate(folder, u"ask.html"_s, u"<p>1</p>"_s);
    platform::WebReportEditor editor;
    editor.open(path, sampleData());
    editor.show();
    QTest::keyClicks(child<QPlainTextEdit>(&editor, "MSource"), u"x"_s);
    testsupport::responder().expectAnswer(platform::Answer::Cancel);
    editor.reject();
    EXPECT_TRUE(editor.isVisible());
    testsupport::responder().expectAnswer(platform::Answer::No);
    editor.reject();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(path)), u"<p>1</p>"_s);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              (QStringList{u"Сохранить изменения в шаблоне отчета?"_s, u"Сохранить изменения в шаблоне отчета?"_s}));
}

} // namespace
