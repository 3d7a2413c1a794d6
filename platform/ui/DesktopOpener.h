#pragma once

// Opening a file, folder or address with the desktop's default application
// (the spreadsheet for a workbook, the file browser for a folder, the browser
// for a link). The one place the programs hand something to the desktop, so
// tests record what would have been opened instead of starting applications.

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// Hands the address to the desktop. False when the desktop refused it, which
// the caller must say: openLocalFile and openAddress below do.
bool openWithDesktop(const QUrl &url);

// Opens a file or folder of this computer with the program the desktop keeps
// for it (a PDF just saved, the user's guide). When the desktop has none, or
// refuses, throws platform::Failure naming what could not be opened and the
// folder where it lies, so that the user can open it by hand: run it inside
// platform::guarded, which shows the failure.
void openLocalFile(const QString &path);
// The text of that failure.
QString notOpenedText(const QString &path);

// Opens an address (a page of the shop or of the maker in the browser, a
// letter in the mail program). When the desktop has no program for it, or
// refuses, throws platform::Failure that shows the address, so that the user
// can copy it from the message and open it by hand: run it inside
// platform::guarded, as openLocalFile.
void openAddress(const QUrl &address);
// The text of that failure.
QString addressNotOpenedText(const QUrl &address);

// Replaces what openWithDesktop does (tests record the address); an empty
// function brings the desktop back.
void setDesktopOpener(std::function<bool(const QUrl &)> opener);

// Addresses typed by others (a buyer's or a partner's e-mail, the page a
// visitor came from) reach the desktop only in a form that can do nothing but
// what it says.

// True for an e-mail address that a "mailto:" link carries as it stands: no
// "?", "&" or "%" (which would add a subject, recipients or attachments), no
// blanks or control characters, and not empty.
bool isPlainMailAddress(const QString &address);
// Writes to the address with the desktop's mail program; false (nothing
// opened) when the address is not plain. A desktop that refuses it is said as
// openAddress says it.
bool openMailTo(const QString &address);

// True for an absolute http or https address with a host.
bool isWebPageAddress(const QString &address);
// Opens the page in the browser; false (nothing opened) when the address is
// not a web page's. A desktop that refuses it is said as openAddress says it.
bool openWebPage(const QString &address);

} // namespace platform
