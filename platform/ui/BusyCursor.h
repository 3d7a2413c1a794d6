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
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace platform
