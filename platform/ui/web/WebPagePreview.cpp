#include "platform/ui/web/WebPagePreview.h"

#include "platform/ui/web/HtmlEditPage.h"
#include "platform/ui/web/WebProfile.h"
#include "platform/ui/web/WebView.h"

#include <QBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

const QUrl kBlank(u"about:blank"_s);

} // namespace

WebPagePreview::WebPagePreview(QWidget *parent) : PagePreview(parent), m_view(newWebView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    // No menu of the engine's own here either (the view has none): it offers
    // back, reload and opening links elsewhere.
    setContextMenuPolicy(Qt::NoContextMenu);
}

WebPagePreview::~WebPagePreview() = default;

void WebPagePreview::ensurePage()
{
    if (m_page)
        return;
    m_page = new HtmlEditPage(webProfile(WebPageUse::PagePreview), this);
    QWebEngineSettings *settings = m_page->settings();
    // The site's own scripts run, as in any browser, but reach nothing of the
    // program: no channel is set, no window opens, no file or clipboard is read.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        // A finished load closes the door behind it; one started meanwhile
        // keeps it open for its own redirects.
        if (!m_page->isLoading())
            m_page->ownLoad = false;
    });
}

bool WebPagePreview::navigate(const QUrl &address)
{
    const bool taken = isPreviewable(address);
    const QUrl target = taken ? address : kBlank;
    ensurePage();
    m_requested = target;
    m_page->ownLoad = true;
    m_page->load(target);
    emit navigationStarted(target);
    return taken;
}

} // namespace platform
