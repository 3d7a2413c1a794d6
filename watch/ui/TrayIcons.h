#pragma once

// The agent's pictures, drawn here rather than loaded: the four tray icons of
// the normal state (an eye that looks around), the two of the new-order state
// (a basket that blinks) and the window's icon.

#include <QIcon>
#include <QList>

namespace watch {

QList<QIcon> normalTrayIcons();
QList<QIcon> newOrderTrayIcons();
QIcon agentIcon();

// How fast each list cycles.
inline constexpr int kNormalIconMs = 3000;
inline constexpr int kNewOrderIconMs = 300;

} // namespace watch
