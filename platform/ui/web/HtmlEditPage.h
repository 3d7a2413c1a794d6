#pragma once

// A web page that loads only what its view starts itself: links, form posts,
// history steps and frames inside the shown document load nothing, and no
// window opens. The HTML editing area and the page preview both show texts
// and pages of others, which must not lead the view anywhere else.

#include <QWebEnginePage>

namespace platform {

class HtmlEditPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

    // Set by the view right before it starts a load, cleared when that load
    // finishes; redirects of that load are let through.
    bool ownLoad = false;

protected:
    bool acceptNavigationRequest(const QUrl &, NavigationType type, bool isMainFrame) override
    {
        return isMainFrame && ownLoad && type != NavigationTypeLinkClicked &&
               type != NavigationTypeFormSubmitted && type != NavigationTypeBackForward;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

} // namespace platform
