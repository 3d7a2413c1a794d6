#pragma once

// Opening a file, folder or address with the desktop's default application
// (the spreadsheet for a workbook, the file browser for a folder, the browser
// for a link). The one place the programs hand something to the desktop, so
// tests record what would have been opened instead of starting applications.

#include <QUrl>

#include <functional>

namespace platform {

// Hands the address to the desktop. False when the desktop refused it.
bool openWithDesktop(const QUrl &url);

// Replaces what openWithDesktop does (tests record the address); an empty
// function brings the desktop back.
void setDesktopOpener(std::function<bool(const QUrl &)> opener);

} // namespace platform
