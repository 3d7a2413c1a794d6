/*
 * Gives the abstract page preview its address check and its factory, and builds PreviewTimer as a
 * thin wrapper over one single-shot QTimer whose timeout it passes on as its own signal.
 */
#include "platform/ui/PagePreview.h"

#include "platform/ui/WebSurface.h"
#include "platform/ui/WebWindows.h"

using namespace Qt::StringLiterals;

namespace platform {

// The web-engine module's page preview makes its web view after its window
// is made (see WebSurface.h).
PagePreview::PagePreview(QWidget *parent) : QWidget(parent)
{
    settleWebSurface(this);
}

bool PagePreview::isPreviewable(const QUrl &address)
{
    // "about:blank" has no host, so it is matched as a whole before the scheme and host check
    // would turn it down.
    if (address == QUrl(u"about:blank"_s))
        return true;
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

PagePreview *PagePreview::create(QWidget *parent)
{
    return webWindows().pagePreview(parent);
}

PreviewTimer::PreviewTimer(int intervalMs, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PreviewTimer::timeout);
}

void PreviewTimer::start()
{
    // A running timer is left alone, so calls made while it waits never push the timeout back.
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
