// A report's PDF handed to a real print queue. Runs only where a print
// scheduler answers and names a default printer (what `lpstat -d` shows);
// elsewhere it is skipped. The job is held in the queue, never printed, and
// cancelled at the end, so a real printer wastes no paper.
#include "platform/ui/PrintDialog.h"
#include "tests/support/ScriptedResponder.h"

#include <QBuffer>
#include <QDateTime>
#include <QDialog>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The print dialog keeps the options of its job page in this property of the
// printer's engine, as names and values one after the other.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// What the test asks the scheduler, through the library the program prints with.
class Scheduler
{
public:
    struct Job
    {
        int id = 0;
        QString title;
        QString format;
        int state = 0; // 4: held
        int kbytes = 0;
    };

    Scheduler() : m_library(u"cups"_s, 2)
    {
        m_getDefault = reinterpret_cast<GetDefault>(m_library.resolve("cupsGetDefault"));
        m_getJobs = reinterpret_cast<GetJobs>(m_library.resolve("cupsGetJobs"));
        m_freeJobs = reinterpret_cast<FreeJobs>(m_library.resolve("cupsFreeJobs"));
        m_cancelJob = reinterpret_cast<CancelJob>(m_library.resolve("cupsCancelJob"));
    }

    // The default printer's name, empty where there is none (or no scheduler).
    QString defaultPrinter() const
    {
        if (!m_getDefault || !m_getJobs || !m_freeJobs || !m_cancelJob)
            return {};
        const char *name = m_getDefault();
        return name ? QString::fromUtf8(name) : QString();
    }

    // The queue's unfinished jobs of every user.
    QList<Job> activeJobs(const QString &queue) const
    {
        const QByteArray name = queue.toUtf8();
        CupsJob *jobs = nullptr;
        const int count = m_getJobs(&jobs, name.constData(), 0, 0);
        QList<Job> found;
        for (int i = 0; i < count; ++i)
            found.append({jobs[i].id, QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].format),
                          jobs[i].state, jobs[i].size});
        if (count > 0)
            m_freeJobs(count, jobs);
        return found;
    }

    void cancel(const QString &queue, int id) const { m_cancelJob(queue.toUtf8().constData(), id); }

private:
    // As the library declares it.
    struct CupsJob
    {
        int id;
        char *dest;
        char *title;
        char *user;
        char *format;
        int state;
        int size;
        int priority;
        time_t completed_time;
        time_t creation_time;
        time_t processing_time;
    };
    using GetDefault = const char *(*)();
    using GetJobs = int (*)(CupsJob **jobs, const char *name, int myjobs, int whichjobs);
    using FreeJobs = void (*)(int count, CupsJob *jobs);
    using CancelJob = int (*)(const char *name, int job);

    QLibrary m_library;
    GetDefault m_getDefault = nullptr;
    GetJobs m_getJobs = nullptr;
    FreeJobs m_freeJobs = nullptr;
    CancelJob m_cancelJob = nullptr;
};

// A register of many pages, as the report preview hands it over.
QByteArray registerPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 1; page <= 40; ++page) {
        if (page > 1)
            writer.newPage();
        for (int line = 0; line < 50; ++line)
            painter.drawText(200, 300 + line * 250,
                             u"Заказ R-%1-%2 Иванов 1 250,00 руб."_s.arg(page).arg(line));
    }
    painter.end();
    return buffer.data();
}

TEST(PrintQueue, AReportChosenForTheDefaultPrinterReachesItsQueueWholeUnderItsTitle)
{
    const Scheduler scheduler;
    const QString queue = scheduler.defaultPrinter();
    if (queue.isEmpty())
        GTEST_SKIP() << "no print scheduler with a default printer here";

    // The user keeps the printer the dialog offers, asks for two copies and,
    // on the job page, holds the job (here: so that nothing is printed).
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(print, nullptr);
        auto *copies = dialog->findChild<QSpinBox *>(u"copies"_s);
        ASSERT_NE(copies, nullptr);
        copies->setValue(2);
        dialog->accept();
    });
    QPrinter printer(QPrinter::HighResolution);
    ASSERT_TRUE(platform::choosePrinter(printer, nullptr));
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    ASSERT_EQ(printer.printerName(), queue);
    EXPECT_EQ(printer.copyCount(), 2);
    QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
    options << u"job-hold-until"_s << u"indefinite"_s;
    printer.printEngine()->setProperty(kCupsOptions, options);

    const QString title = u"Реестр заказов %1"_s.arg(QDateTime::currentMSecsSinceEpoch());
    const QByteArray pdf = registerPdf();
    platform::printPdf(printer, pdf, title);

    std::optional<Scheduler::Job> job;
    for (const Scheduler::Job &each : scheduler.activeJobs(queue))
        if (each.title == title)
            job = each;
    ASSERT_TRUE(job) << "no job titled " << title.toStdString() << " in " << queue.toStdString();
    scheduler.cancel(queue, job->id);
    EXPECT_EQ(job->state, 4) << "the job was not held as its options asked";
    EXPECT_EQ(job->format, u"application/pdf"_s);
    EXPECT_GE(job->kbytes, pdf.size() / 1024);
}

} // namespace
