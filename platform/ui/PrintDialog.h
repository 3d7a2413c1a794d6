#pragma once

// Choosing a printer: Qt's print dialog, run like every modal window through
// platform::Messages::runModal, so tests answer it (printing into a PDF file).
// A target of its own, so that only the windows that print link Qt PrintSupport.

class QPrinter;
class QWidget;

namespace platform {

// Shows the print dialog for the printer; true when the user chose to print.
bool choosePrinter(QPrinter &printer, QWidget *parent);

} // namespace platform
