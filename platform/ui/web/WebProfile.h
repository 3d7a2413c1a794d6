#pragma once

// The web-engine profiles every page of the program is made over: the HTML
// editing area, the page preview and the report page. Each is kept in memory
// only (off the record): texts being edited, the shop's site and reports leave
// no cache, cookies or local storage on disk. Each use has a profile of its
// own, so what a site sets in the preview (cookies, storage, its cache) never
// reaches an edited text or a report.

#include "platform/ui/web/WebView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>

#include <array>
#include <cstddef>

namespace platform {

enum class WebPageUse { HtmlEdit, PagePreview, Report };

// The profile of the pages of `use`: made with the first of them, as a child of
// the application (it must outlive every page made over it), and made again
// only when it was destroyed meanwhile. The first profile starts the web
// engine, which reads then how Qt Quick draws.
inline QWebEngineProfile *webProfile(WebPageUse use)
{
    static std::array<QPointer<QWebEngineProfile>, 3> profiles;
    QPointer<QWebEngineProfile> &profile = profiles[std::size_t(use)];
    settleWebGraphics();
    if (!profile)
        profile = new QWebEngineProfile(QCoreApplication::instance()); // no storage name: off the record
    return profile;
}

} // namespace platform
