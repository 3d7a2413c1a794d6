// Every window that holds a web view, on a real windowing system (X11 on a
// virtual screen): opened modally over a modal card whose page is made while
// or after it is shown, at its first showing it is the application's modal
// window, the window manager is told it is modal, and the card under it takes
// no key. Qt used to make such a window's native window anew when the page
// came, and the new one was neither modal nor in front.
#include "platform/ReportData.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PagePreview.h"
#include "platform/ui/ReportEditor.h"
#include "platform/ui/ReportPreview.h"
#include "tests/support/FindChild.h"
#include "tests/support/ModalOnScreen.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

// Waits for the next finished load of the page (the engine's own signal).
bool pageLoaded(QWebEnginePage *page)
{
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    return loaded.wait(60000);
}

// One web window: made before it is shown (over the program's window, as the
// program's windows are, while a modal card is open), and its page made once
// it is shown (returns false when the page never came).
struct WebWindowCase
{
    const char *name;
    std::function<QDialog *(QWidget *owner, const QString &folder)> make;
    std::function<bool(QDialog *window)> fillShown;
};

void PrintTo(const WebWindowCase &c, std::ostream *os)
{
    *os << c.name;
}

QDialog *dialogAround(QWidget *owner, QWidget *(*content)(QDialog *))
{
    auto *window = new QDialog(owner);
    window->resize(500, 400);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(content(window));
    return window;
}

platform::ReportData oneVariable()
{
    platform::ReportData data;
    data.variables = {{u"Shop"_s, u"Чайная лавка"_s}};
    return data;
}

QString reportTemplate(const QString &folder)
{
    const QString path = QDir(folder).filePath(u"report.html"_s);
    testsupport::writeFile(path, "<html><body><h1>[Shop]</h1></body></html>");
    return path;
}

const WebWindowCase kCases[] = {
    {"editing area, its page made as it is shown",
     [](QWidget *owner, const QString &) {
         return dialogAround(owner, [](QDialog *w) -> QWidget * { return new platform::HtmlEditArea(w); });
     },
     [](QDialog *window) {
         auto *area = window->findChild<platform::HtmlEditArea *>();
         area->setBodyHtml(u"<p>Текст</p>"_s);
         return area->bodyHtml().contains(u"Текст"_s);
     }},
    {"page preview, navigating once shown",
     [](QWidget *owner, const QString &) {
         return dialogAround(owner, [](QDialog *w) -> QWidget * { return platform::PagePreview::create(w); });
     },
     [](QDialog *window) {
         auto *preview = window->findChild<platform::PagePreview *>();
         preview->navigate(QUrl(u"about:blank"_s));
         return pageLoaded(preview->findChild<QWebEngineView *>()->page());
     }},
    {"report preview",
     [](QWidget *owner, const QString &folder) {
         auto preview = platform::ReportPreview::create(owner);
         preview->setReport(reportTemplate(folder), oneVariable(), u"Отчет"_s);
         return static_cast<QDialog *>(preview.release());
     },
     [](QDialog *window) { return static_cast<platform::ReportPreview *>(window)->waitLoaded(); }},
    {"report template editor, previewing once shown",
     [](QWidget *owner, const QString &folder) {
         auto editor = platform::ReportEditor::create(owner);
         editor->open(reportTemplate(folder), oneVariable());
         return static_cast<QDialog *>(editor.release());
     },
     [](QDialog *window) {
         QWebEnginePage *page = child<QWebEngineView>(window, "WBPreview")->page();
         QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
         static_cast<platform::ReportEditor *>(window)->BPreviewClick();
         return loaded.wait(60000);
     }},
};

class WebWindowModality : public ::testing::TestWithParam<WebWindowCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "the suite runs on a virtual X screen";
        ASSERT_TRUE(folder.isValid());
    }

    QTemporaryDir folder;
};

TEST_P(WebWindowModality, IsTheModalWindowAtItsFirstShowingAndTheCardUnderItTakesNoKey)
{
    const WebWindowCase &c = GetParam();
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QDialog card(&owner);
    card.setWindowTitle(u"Карточка"_s);
    card.resize(600, 500);
    auto *field = new QLineEdit(&card);
    new QVBoxLayout(&card);
    card.layout()->addWidget(field);

    bool checked = false;
    testsupport::runModalShown(&card, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        field->setFocus();
        std::unique_ptr<QDialog> window(c.make(&owner, folder.path()));
        testsupport::runModalShown(window.get(), [&] {
            QDialog *shown = window.get();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            ASSERT_TRUE(c.fillShown(shown));
            testsupport::expectModalOver(shown, field);
            checked = true;
        });
        // Closed, it leaves the card taking keys again.
        testsupport::keyToWindow(field, Qt::Key_X);
        EXPECT_EQ(field->text(), u"x"_s);
    });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(WebWindows, WebWindowModality, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WebWindowCase> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(u"[^A-Za-z]+"_s), u"_"_s);
                             return name.toStdString();
                         });

} // namespace
