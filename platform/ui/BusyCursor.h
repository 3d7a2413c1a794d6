#pragma once

// The wait cursor for the length of a scope: shown while a window writes or
// reads many rows, restored however the scope ends (also when a query throws).
// The one way a window shows that it is busy; long jobs with a progress bar use
// platform::LongJob, which holds one of these.

#include <QCursor>
#include <QGuiApplication>

namespace platform {

class BusyCursor
{
public:
    // The shape is the wait cursor; a wait the user may work through (a
    // storefront request, whose window stays responsive) shows Qt::BusyCursor.
    explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) { QGuiApplication::setOverrideCursor(shape); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace platform
