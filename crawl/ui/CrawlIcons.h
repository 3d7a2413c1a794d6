#pragma once

// Vendcrawl's pictures, drawn rather than loaded: the tray icons (a price tag
// turning, shown one after another every 200 ms while a run is in progress;
// the second one stands for the idle program) and the window's icon.

#include <QIcon>
#include <QList>

namespace crawl {

QList<QIcon> crawlTrayIcons();
// The idle picture: the tray list's second icon.
QIcon crawlIdleIcon();

inline constexpr int kRunIconMs = 200;

} // namespace crawl
