#pragma once

// The program's kept windows as an order window's test hands them in: a
// registry over a widget that plays the program's main window, so every
// window kept in it is that widget's child. closeAll() deletes them, as a
// shop change does, before the test's shop goes.

#include "platform/ui/KeptWindow.h"

#include <QWidget>

namespace orderstest {

class TestKeptWindows
{
public:
    platform::KeptWindows &registry() { return *m_kept; }
    QWidget &main() { return m_main; }
    void closeAll() { m_kept->closeShopWindows(); }

private:
    QWidget m_main;
    platform::KeptWindows *m_kept = new platform::KeptWindows(&m_main); // a child of m_main
};

} // namespace orderstest
