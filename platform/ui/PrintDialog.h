#pragma once

// Choosing a printer and handing it a finished report: Qt's print dialog, run
// like every modal window through platform::Messages::runModal, so tests
// answer it; then the report's PDF written to the chosen file ("Печать в файл
// (PDF)") or sent as it is to the chosen CUPS queue. A target of its own, so
// that only the windows that print link Qt PrintSupport.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class QPrinter;
class QWidget;

namespace platform {

// Shows the print dialog for the printer; true when the user chose to print.
bool choosePrinter(QPrinter &printer, QWidget *parent);

// A PDF on its way to a print queue: the queue, the job's title, the document
// and the job's options as CUPS names them ("copies", "sides", "media", and
// those the dialog's printer properties set).
struct PrinterJob
{
    QString queue;
    QString title;
    QByteArray pdf;
    QList<std::pair<QByteArray, QByteArray>> options;
};
// Takes a job; throws Failure with the reason when the queue refuses it.
using PrinterSpooler = std::function<void(const PrinterJob &)>;
// Replaces the CUPS spooler (tests); an empty function brings it back.
void setPrinterSpooler(PrinterSpooler spooler);

// Prints `pdf`, laid out for the printer's paper already, on the printer the
// dialog chose: to its output file (written whole or not at all) or to its
// queue. Throws Failure when it cannot.
void printPdf(const QPrinter &printer, const QByteArray &pdf, const QString &title);

} // namespace platform
