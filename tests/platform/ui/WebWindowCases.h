#pragma once

// Every kind of window that holds a web view, as the program makes it: made
// before it is shown (over the program's window), and its page filled once it
// is shown. Each page's background is kPageColour, so that what the window
// shows on the screen can be told from an empty or unpainted view.

#include "platform/ReportData.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/PagePreview.h"
#include "platform/ui/ReportEditor.h"
#include "platform/ui/ReportPreview.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestEnvironment.h"

#include <QColor>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <ostream>
#include <string>

namespace webwindows {

inline const QColor kPageColour(0xff, 0x00, 0xff);

// Waits for the next finished load of the page (the engine's own signal).
inline bool pageLoaded(QWebEnginePage *page)
{
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    return loaded.wait(60000);
}

// Runs a script in the page and waits for its answer; false when none came.
inline bool scriptRan(QWebEnginePage *page, const QString &script)
{
    bool ran = false;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant &) {
        ran = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!ran)
        loop.exec();
    return ran;
}

// One web window (returns false from fillShown when the page never came).
struct WebWindowCase
{
    const char *name;
    std::function<QDialog *(QWidget *owner, const QString &folder)> make;
    std::function<bool(QDialog *window)> fillShown;
};

inline void PrintTo(const WebWindowCase &c, std::ostream *os)
{
    *os << c.name;
}

inline QDialog *dialogAround(QWidget *owner, QWidget *(*content)(QDialog *))
{
    auto *window = new QDialog(owner);
    window->resize(500, 400);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(content(window));
    return window;
}

inline platform::ReportData oneVariable()
{
    platform::ReportData data;
    data.variables = {{QStringLiteral("Shop"), QStringLiteral("Чайная лавка")}};
    return data;
}

inline QString reportTemplate(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("report.html"));
    testsupport::writeFile(path, "<html><body style=\"background: #ff00ff\"><h1>[Shop]</h1></body></html>");
    return path;
}

inline const WebWindowCase kWebWindowCases[] = {
    {"editing area, its page made as it is shown",
     [](QWidget *owner, const QString &) {
         return dialogAround(owner, [](QDialog *w) -> QWidget * { return new platform::HtmlEditArea(w); });
     },
     [](QDialog *window) {
         auto *area = window->findChild<platform::HtmlEditArea *>();
         area->setBodyHtml(QStringLiteral("<div style=\"background: #ff00ff; height: 300px\">Текст</div>"));
         return area->bodyHtml().contains(QStringLiteral("Текст"));
     }},
    {"page preview, navigating once shown",
     [](QWidget *owner, const QString &) {
         return dialogAround(owner, [](QDialog *w) -> QWidget * { return platform::PagePreview::create(w); });
     },
     [](QDialog *window) {
         auto *preview = window->findChild<platform::PagePreview *>();
         preview->navigate(QUrl(QStringLiteral("about:blank")));
         QWebEnginePage *page = preview->findChild<QWebEngineView *>()->page();
         return pageLoaded(page) &&
                scriptRan(page, QStringLiteral("document.documentElement.style.background = '#ff00ff'"));
     }},
    {"report preview",
     [](QWidget *owner, const QString &folder) {
         auto preview = platform::ReportPreview::create(owner);
         preview->setReport(reportTemplate(folder), oneVariable(), QStringLiteral("Отчет"));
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
         QWebEnginePage *page = testsupport::child<QWebEngineView>(window, "WBPreview")->page();
         QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
         static_cast<platform::ReportEditor *>(window)->BPreviewClick();
         return loaded.wait(60000);
     }},
};

// The test's name for a case: its words joined by "_".
inline std::string caseName(const WebWindowCase &c)
{
    QString name = QString::fromLatin1(c.name);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("_"));
    return name.toStdString();
}

} // namespace webwindows
