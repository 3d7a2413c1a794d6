// Every window that holds a web view, on a real windowing system (X11 on a
// virtual screen, with OpenGL and without it): its page is on the screen, and
// Escape pressed while the page has the keyboard does what Escape does in the
// window around it. Without OpenGL the first repaint of such a window used to
// end the program; the page took Escape as a typed key and the window never
// saw it.
#include "tests/platform/ui/WebWindowCases.h"
#include "platform/ui/MessageService.h"
#include "tests/support/ModalOnScreen.h"
#include "tests/support/ScriptedResponder.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::responder;
using webwindows::WebWindowCase;

namespace {

// How many of the window's pixels on the screen have the pages' colour.
int pageColouredPixels(QWidget *window)
{
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            count += QColor(line[x]) == webwindows::kPageColour ? 1 : 0;
    }
    return count;
}

// Gives the keyboard to the window's page, as a click into it does.
QWidget *focusThePage(QDialog *window)
{
    auto *view = window->findChild<QWebEngineView *>();
    if (!view)
        return nullptr;
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    surface->setFocus(Qt::MouseFocusReason);
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == surface; }) ? surface : nullptr;
}

class WebWindowShowing : public ::testing::TestWithParam<WebWindowCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "the suite runs on a virtual X screen";
        ASSERT_TRUE(folder.isValid());
        owner.resize(800, 600);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    // Runs the case's window modally, `work` once its page is filled.
    void runShown(const std::function<void(QDialog *)> &work)
    {
        const WebWindowCase &c = GetParam();
        window.reset(c.make(&owner, folder.path()));
        testsupport::runModalShown(window.get(), [&] {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            ASSERT_TRUE(c.fillShown(window.get()));
            work(window.get());
        });
    }

    QTemporaryDir folder;
    QWidget owner;
    std::unique_ptr<QDialog> window;
};

TEST_P(WebWindowShowing, ShowsItsPageOnTheScreen)
{
    int coloured = 0;
    runShown([&](QDialog *shown) {
        // Drawn a moment after the load; what counts is that it comes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (coloured = pageColouredPixels(shown)) > 10000; }, 60000))
            << coloured << " pixels of the page's colour";
    });
}

TEST_P(WebWindowShowing, EscapeWithTheKeyboardInThePageClosesTheWindow)
{
    bool pageHadTheKeyboard = false;
    runShown([&](QDialog *shown) {
        QWidget *page = focusThePage(shown);
        ASSERT_NE(page, nullptr);
        pageHadTheKeyboard = true;
        testsupport::keyToWindow(page, Qt::Key_Escape);
        EXPECT_FALSE(shown->isVisible());
    });
    EXPECT_TRUE(pageHadTheKeyboard);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(WebWindows, WebWindowShowing, ::testing::ValuesIn(webwindows::kWebWindowCases),
                         [](const ::testing::TestParamInfo<WebWindowCase> &info) {
                             return webwindows::caseName(info.param);
                         });

// The template editor's Escape is its own: with the template changed it asks
// whether to save, and stays unless the answer lets it go.
TEST(WebWindowEscape, TheTemplateEditorAsksItsSaveQuestionFirst)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    QTemporaryDir folder;
    QWidget owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    std::unique_ptr<platform::ReportEditor> editor = platform::ReportEditor::create(&owner);
    editor->open(webwindows::reportTemplate(folder.path()), webwindows::oneVariable());
    bool stayedWhileDeclined = false;
    bool closedOnNo = false;
    testsupport::runModalShown(editor.get(), [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        testsupport::child<QPlainTextEdit>(editor.get(), "MSource")->appendPlainText(u"<p>Новое</p>"_s);

        QWidget *page = focusThePage(editor.get());
        ASSERT_NE(page, nullptr);
        testsupport::keyToWindow(page, Qt::Key_Escape); // the question is cancelled
        stayedWhileDeclined = editor->isVisible();
        EXPECT_EQ(responder().messageTexts(), QStringList{u"Сохранить изменения в шаблоне отчета?"_s});

        page = focusThePage(editor.get());
        ASSERT_NE(page, nullptr);
        responder().expectAnswer(platform::Answer::No);
        testsupport::keyToWindow(page, Qt::Key_Escape);
        closedOnNo = !editor->isVisible();
    });
    EXPECT_TRUE(stayedWhileDeclined);
    EXPECT_TRUE(closedOnNo);
}

} // namespace
