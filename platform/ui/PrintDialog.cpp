#include "platform/ui/PrintDialog.h"

#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportLayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The print dialog keeps the options of the printer's properties page (name,
// value, name, value, ...) in this property of the CUPS print engine.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// CUPS's own types, as its library declares them.
struct CupsOption
{
    char *name;
    char *value;
};
using CupsPrintFile = int (*)(const char *queue, const char *file, const char *title, int count,
                              CupsOption *options);
using CupsLastErrorString = const char *(*)();

// A PDF goes to a CUPS queue as it is: the scheduler's filters take PDF
// directly, which no QPrinter can be given (it only paints). The library is
// the one Qt's own printer list runs on, so wherever the dialog offers a
// printer it is there; it is loaded when first needed rather than linked, so
// the build needs no CUPS headers and a machine without CUPS still starts.
// A PDF on its way to a print queue: the queue, the job's title, the document
// and the job's options as CUPS names them.
struct PrinterJob
{
    QString queue;
    QString title;
    QByteArray pdf;
    QList<std::pair<QByteArray, QByteArray>> options;
};

void spoolToCups(const PrinterJob &job)
{
    static QLibrary library(u"cups"_s, 2);
    const auto printFile = reinterpret_cast<CupsPrintFile>(library.resolve("cupsPrintFile"));
    const auto lastError = reinterpret_cast<CupsLastErrorString>(library.resolve("cupsLastErrorString"));
    if (!printFile)
        throw Failure(u"Не удается передать отчет на принтер \""_s + job.queue +
                      u"\": служба печати CUPS недоступна."_s);
    // The queue reads a file; it is sent whole before cupsPrintFile returns.
    QTemporaryFile file(QDir::temp().filePath(u"vb-print-XXXXXX.pdf"_s));
    if (!file.open() || file.write(job.pdf) != job.pdf.size() || !file.flush())
        throw Failure(u"Не удается записать временный файл для печати: "_s + file.errorString());
    std::vector<CupsOption> options;
    options.reserve(size_t(job.options.size()));
    for (const auto &[name, value] : job.options)
        options.push_back({const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    const QByteArray queue = job.queue.toLocal8Bit();
    const QByteArray path = QFile::encodeName(file.fileName());
    const QByteArray title = job.title.toUtf8();
    if (printFile(queue.constData(), path.constData(), title.constData(), int(options.size()),
                  options.data()) == 0) {
        const QString reason = lastError ? QString::fromLocal8Bit(lastError()) : QString();
        throw Failure(u"Принтер \""_s + job.queue + u"\" не принял задание"_s +
                      (reason.isEmpty() ? u"."_s : u": "_s + reason));
    }
}

QList<std::pair<QByteArray, QByteArray>> jobOptions(const QPrinter &printer)
{
    QList<std::pair<QByteArray, QByteArray>> options;
    const auto add = [&options](const QByteArray &name, const QByteArray &value) {
        options.append({name, value});
    };
    const QByteArray media = printer.pageLayout().pageSize().key().toUtf8();
    if (!media.isEmpty())
        add("media", media);
    if (printer.copyCount() > 1) {
        add("copies", QByteArray::number(printer.copyCount()));
        add("Collate", printer.collateCopies() ? "True" : "False");
    }
    // The pages are already turned as the layout asks: no "landscape" option,
    // which would turn them once more.
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        add("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        add("sides", printer.pageLayout().orientation() == QPageLayout::Landscape ? "two-sided-short-edge"
                                                                                  : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        add("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        add("sides", "two-sided-short-edge");
        break;
    }
    const QStringList chosen =
        printer.printEngine() ? printer.printEngine()->property(kCupsOptions).toStringList() : QStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        add(chosen.at(i).toUtf8(), chosen.at(i + 1).toUtf8());
    return options;
}

// Qt's print dialog proposes its output file in the working folder (or the
// home folder), and its "..." button asks through a file dialog of Qt's own:
// a desktop's, or Qt's widget dialog without the program's Russian folder
// types, sizes and dates. The output file here starts where the program's
// file dialogs open (the folder used last), named after the document, and the
// button asks through the message service, which remembers the folder chosen
// for the next dialog. The fields are the ones Qt's dialog names "filename",
// "fileBrowser" and "printers" (printing to a file is the last printer); a
// dialog without them is left as Qt made it.
void chooseOutputFileLikeOtherDialogs(QPrintDialog &dialog, const QPrinter &printer)
{
    auto *field = dialog.findChild<QLineEdit *>(u"filename"_s);
    auto *browse = dialog.findChild<QAbstractButton *>(u"fileBrowser"_s);
    auto *printers = dialog.findChild<QComboBox *>(u"printers"_s);
    if (!field || !browse || !printers)
        return;
    if (printer.outputFileName().isEmpty()) {
        QString name = reportFileName(printer.docName());
        name = name.isEmpty() ? QFileInfo(field->text()).fileName() : name + u".pdf"_s;
        field->setText(Messages::startPlace(FileDialogRequest::Mode::SaveFile, name));
    }
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, field, printers] {
        const QString chosen = Messages::saveFileName(&dialog, u"Печать в файл"_s, field->text(),
                                                      u"Документы PDF (*.pdf)"_s, u"pdf"_s);
        if (chosen.isEmpty())
            return;
        field->setText(chosen);
        printers->setCurrentIndex(printers->count() - 1);
    });
}

} // namespace

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    chooseOutputFileLikeOtherDialogs(dialog, printer);
    return Messages::runModal(&dialog) == QDialog::Accepted;
}

void printPdf(const QPrinter &printer, const QByteArray &pdf, const QString &title)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString path = printer.outputFileName();
        if (path.isEmpty())
            throw Failure(u"Не указан файл для печати."_s);
        // Written whole or not at all: an earlier file of that name survives a failure.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() ||
            !platform::commitSaveFile(file))
            throw Failure(u"Не удается записать файл "_s + QDir::toNativeSeparators(path) + u": "_s +
                          file.errorString());
        return;
    }
    const PrinterJob job{
        .queue = printer.printerName(), .title = title, .pdf = pdf, .options = jobOptions(printer)};
    if (job.queue.isEmpty())
        throw Failure(u"Не выбран принтер."_s);
    spoolToCups(job);
}

} // namespace platform
