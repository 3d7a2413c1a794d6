#pragma once

// The wait cursor for the length of a scope: shown while a window writes or
// reads many rows, restored however the scope ends.

#include <QCursor>
#include <QGuiApplication>

namespace core {

struct BusyCursor
{
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace core
