#pragma once

// The web page that shows a filled report.
//
// The page runs no script of its own (JavaScript off), follows no link,
// opens no window and loads nothing but the filled page itself and the files
// in the template's folder (pictures, style sheets), so a value typed by a
// buyer can neither run nor fetch anything.

#include "platform/ui/ReportLayout.h"

#include <QString>
#include <QWebEnginePage>

#include <functional>
#include <memory>
#include <optional>

class QPageRanges;
class QTemporaryDir;
class QWebEngineUrlRequestInterceptor;

namespace platform {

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

    // The page as PDF with the layout, laid out in numbered pages (see
    // paginate); throws Failure when the engine failed.
    QByteArray pdf(const QPageLayout &layout);
    // The same, for a user who may cancel: only the pages numbered in `pages`
    // when it names any (the numbers stay those of the whole report);
    // `keepGoing` is asked while the engine works, with the number of pages
    // once they are laid out (0 before), and false gives up: nothing is
    // returned, and the page is shown as before once the engine is done with
    // it (it keeps the laid-out pages until then, so what it prints is never
    // changed or destroyed under it). Throws Failure when the engine failed or
    // no page is left in `pages`.
    std::optional<QByteArray> pdf(const QPageLayout &layout, const QPageRanges &pages,
                                  const std::function<bool(int pages)> &keepGoing);
    // Lays the page out in pages of the layout's printed area, each with its
    // number in the footer (the template's element of class "page-foot", whose
    // "page-number" and "page-count" elements are filled), for printing;
    // returns the number of pages. restorePages() shows it as before.
    int paginate(const QPageLayout &layout);
    void restorePages();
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
    using PageImage = ReportPageImage;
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
    // Runs our own script in a world apart from the page's and waits for its
    // value, at most `timeoutMs` (-1: until the renderer answers or is gone).
    QVariant evaluate(const QString &script, int timeoutMs = 30000);
    // Waits until the engine has handed back a PDF given up earlier (see pdf).
    bool waitForAbandonedPdf(const std::function<bool(int pages)> &keepGoing);

    struct PdfResult;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_guard;
    QUrl m_pageUrl;
    bool m_loading = false;
    bool m_loadOk = false;
    bool m_rendererGone = false;
    std::shared_ptr<PdfResult> m_pdf; // the last PDF asked of the engine
};

} // namespace platform
