#pragma once

// The web page that shows a filled report, and what is read from a report's
// HTML: its page geometry and its sections.
//
// The page runs no script of its own (JavaScript off), follows no link,
// opens no window and loads nothing but the filled page itself and the files
// in the template's folder (pictures, style sheets), so a value typed by a
// buyer can neither run nor fetch anything.

#include <QList>
#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QWebEnginePage>

#include <memory>

class QTemporaryDir;
class QWebEngineUrlRequestInterceptor;

namespace platform {

// The page geometry a template asks for in its head, in millimetres:
//   <meta name="page-size" content="A4">           A3, A4, A5, Letter, or "210x297"
//   <meta name="page-orientation" content="landscape">
//   <meta name="page-margins" content="15 10 15 20">  top right bottom left
// A4 portrait with 10 mm margins where the template says nothing.
QPageLayout reportPageLayout(const QString &html);

// One heading of the filled page (h1 to h3), for the outline.
struct ReportSection
{
    int level = 1;
    QString title;
    QString anchor; // the heading's id
};
// The headings of `html`, in order; a heading without an id is given one in
// `html`, so the outline can move to it.
QList<ReportSection> markReportSections(QString &html);

class ReportPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ReportPage(QObject *parent = nullptr);
    ~ReportPage() override;

    // Shows the filled page; its relative addresses are those of the template
    // in `templateFolder`, and only files in that folder may load. Returns at
    // once: loadFinished() tells the end, loadProgress() the way there.
    void showFilled(const QString &html, const QString &templateFolder);
    // Waits until the last showFilled() has loaded; false when it failed or
    // did not end within `timeoutMs`.
    bool waitLoaded(int timeoutMs = 120000);

    // The page as PDF with the layout; throws Failure when the engine failed.
    QByteArray pdf(const QPageLayout &layout);
    // The page's text as the engine shows it.
    QString plainText();
    // Scrolls to the element with the id.
    void scrollToAnchor(const QString &anchor);

    // A report's own links ("report:" addresses, e.g.
    // "report:MVisitorDomenDay?tag=ya.ru") name an object of the report for
    // the program: a click on one is told by objectLinkClicked (with the
    // link's "report:" address) and goes nowhere.

    // An image of the page named `name` (its name or id) that lies in the same
    // section as the first link to `link`: the nearest <section> around the
    // link, or the whole page without one. `ordinal` counts the page's images
    // of that name (-1: none there); `size` is its size as shown.
    struct PageImage
    {
        int ordinal = -1;
        QSize size;
    };
    PageImage imageBesideLink(const QUrl &link, const QString &name);
    // Shows the PNG picture in place of the image (as imageBesideLink found
    // it) and waits until the page has it, so a PDF or print made next shows
    // it; false when the page has no such image. Written into the page as a
    // data address: nothing is loaded from outside.
    bool replaceImage(const QString &name, int ordinal, const QByteArray &png);

signals:
    void objectLinkClicked(const QUrl &link);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    // Runs our own script in a world apart from the page's and waits for its value.
    QVariant evaluate(const QString &script);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_guard;
    QUrl m_pageUrl;
    bool m_loading = false;
    bool m_loadOk = false;
};

} // namespace platform
