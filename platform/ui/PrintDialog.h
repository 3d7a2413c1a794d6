#pragma once

// Choosing a printer and handing it a finished report: Qt's print dialog, run
// like every modal window through platform::Messages::runModal, so tests
// answer it; then the report's PDF written to the chosen file ("Печать в файл
// (PDF)") or sent as it is to the chosen CUPS queue. A target of its own, so
// that only the windows that print link Qt PrintSupport.

#include <QByteArray>
#include <QString>

class QPrinter;
class QWidget;

namespace platform {

// Shows the print dialog for the printer; true when the user chose to print.
// Its output file starts, and its file chooser asks, as the program's other
// file dialogs do: in the folder used last, through the message service.
bool choosePrinter(QPrinter &printer, QWidget *parent);

// Prints `pdf`, laid out for the printer's paper already, on the printer the
// dialog chose: to its output file (written whole or not at all) or to its
// queue. Throws Failure when it cannot.
void printPdf(const QPrinter &printer, const QByteArray &pdf, const QString &title);

} // namespace platform
