#include "platform/ui/PagePreview.h"

#include "platform/ui/HtmlEditPage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

const QUrl kBlank(u"about:blank"_s);

// One profile for every preview, kept in memory only: pages of the shop's site
// leave no cache or cookies on disk.
QWebEngineProfile *previewProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile)
        profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

} // namespace

PagePreview::PagePreview(QWidget *parent) : QWebEngineView(parent)
{
    // The engine's own menu offers back, reload and opening links elsewhere.
    setContextMenuPolicy(Qt::NoContextMenu);
}

PagePreview::~PagePreview() = default;

bool PagePreview::isPreviewable(const QUrl &address)
{
    if (address == kBlank)
        return true;
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

void PagePreview::ensurePage()
{
    if (m_page)
        return;
    m_page = new HtmlEditPage(previewProfile(), this);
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
    setPage(m_page);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        // A finished load closes the door behind it; one started meanwhile
        // keeps it open for its own redirects.
        if (!m_page->isLoading())
            m_page->ownLoad = false;
    });
}

bool PagePreview::navigate(const QUrl &address)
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

PreviewTimer::PreviewTimer(int intervalMs, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PreviewTimer::timeout);
}

void PreviewTimer::start()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void PreviewTimer::stop()
{
    m_timer.stop();
}

bool PreviewTimer::isActive() const
{
    return m_timer.isActive();
}

} // namespace platform
