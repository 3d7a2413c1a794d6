#pragma once

// The kept windows of a window tried on its own, with no program around it:
// one registry for the test process, with no main window, so a window kept
// there has no parent and stays for the process, as a program's would stay
// for its run.

#include "platform/ui/KeptWindow.h"

namespace testsupport {

inline platform::KeptWindows &keptWindowsOfNoProgram()
{
    static platform::KeptWindows windows(nullptr);
    return windows;
}

} // namespace testsupport
