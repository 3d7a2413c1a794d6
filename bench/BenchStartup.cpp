#include "bench/BenchStartup.h"
#include "bench/Verdict.h"

#include "core/base/ProgramIni.h"
#include "core/shopdb/ShopRegistry.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace bench {
namespace {

constexpr double kTargetMs = 400; // beyond the minimal program
constexpr int kRuns = 5;          // measured starts of each program, after one warm-up

const QString kDatabase = u"Database"_s;

struct Start
{
    double ms;     // processor milliseconds the program reports at its main window
    double peakMb; // its own peak resident memory up to then, as it reports it
};

// One start of `program` from this benchmark's folder under the probe.
Start startOnce(const QString &program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VB_STARTUP_PROBE"_s, u"1"_s);
    process.setProcessEnvironment(environment);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(program), {});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        throw platform::Failure(program + u" did not reach its main window within two minutes"_s);
    }
    const QByteArray out = process.readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("startup-cpu-ms ");
    bool ok = false;
    const double ms = at < 0 ? 0 : out.mid(at + 15).trimmed().toDouble(&ok);
    if (!ok)
        throw platform::Failure(program + u" ended without reaching its main window: "_s +
                                QString::fromLocal8Bit(process.readAllStandardError().right(2000)));
    // The start runs in the child: its own peak, as it reports it, is the step's.
    const qsizetype peakAt = out.lastIndexOf("startup-peak-kb ");
    const double peakKb = peakAt < 0 ? 0 : out.mid(peakAt + 16, out.indexOf('\n', peakAt) - peakAt - 16).toDouble();
    return {ms, peakKb / 1024.0};
}

// The shop Vendbase opens on its next start.
void pointVendbaseAt(const core::ShopEntry &shop)
{
    core::WriteProgramIni(kDatabase, QString::number(shop.id), u"DBShopID"_s);
    core::WriteProgramIni(kDatabase, shop.path, u"DBShopPath"_s);
    core::WriteProgramIni(kDatabase, shop.name, u"DBShopName"_s);
}

// The probe ends Vendbase where it stands: the shop is marked as closed
// again, as a normal end leaves it, so the next start asks no question.
void markShopClosed()
{
    core::WriteShopIni(core::ReadProgramIni(kDatabase, u"DBShopPath"_s), u"System"_s, u"Logout"_s,
                       u"Status"_s);
}

struct StartupCase
{
    const char *label;
    QString program;
    std::function<void()> before; // sets up the next start
    std::vector<double> ms;
    double peakMb = 0; // the largest of the measured starts
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

void benchProgramStartup(const QString &largeShopDir, const QString &workDir)
{
    // The programs and this process share a fresh per-user folder: the first
    // start of Vendbase copies the sample shop there and opens it.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(workDir + u"/startup-user/data"_s));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(workDir + u"/startup-user/config"_s));

    core::ShopEntry sample, large;
    const auto vendbaseOn = [](const core::ShopEntry *shop) {
        return [shop] {
            if (!shop->path.isEmpty())
                pointVendbaseAt(*shop);
        };
    };
    std::vector<StartupCase> cases = {
        {"minimal Qt Widgets program", u"bench_startup_minimal"_s, [] {}, {}},
        {"Vendbase, sample shop", u"vendbase"_s, vendbaseOn(&sample), {}},
        {"Vendbase, large shop", u"vendbase"_s, vendbaseOn(&large), {}},
        {"Vendclerk", u"vendclerk"_s, [] {}, {}},
        {"Vendwatch", u"vendwatch"_s, [] {}, {}},
    };
    for (int run = 0; run <= kRuns; ++run) {
        for (StartupCase &program : cases) {
            program.before();
            const Start start = startOnce(program.program);
            if (program.program == u"vendbase"_s) {
                markShopClosed();
                if (sample.path.isEmpty()) {
                    // The first start registered the sample shop; the large one joins it.
                    sample = {core::ReadProgramIni(kDatabase, u"DBShopID"_s).toInt(),
                              core::ReadProgramIni(kDatabase, u"DBShopName"_s),
                              core::ReadProgramIni(kDatabase, u"DBShopPath"_s), true};
                    core::ShopRegistry registry(core::ShopRegistry::defaultFile());
                    large = {0, u"Large shop"_s, largeShopDir, true};
                    large.id = registry.add(large);
                }
            }
            if (run > 0) { // the first round warms the caches and makes the per-user files
                program.ms.push_back(start.ms);
                program.peakMb = std::max(program.peakMb, start.peakMb);
            }
        }
    }

    const double minimal = median(cases.front().ms);
    std::printf("Start-up to the main window: processor time (user and system, all threads, the dynamic\n"
                "linker's work included) until the event loop first rests with the start-up done,\n"
                "median of %d starts after one warm-up; beyond: less the minimal program's median\n",
                kRuns);
    std::printf("  %-30s %10s %10s %10s\n", "program", "cpu ms", "beyond ms", "target");
    std::printf("  %-30s %10.0f\n", cases.front().label, minimal);
    for (size_t i = 1; i < cases.size(); ++i) {
        const double ms = median(cases[i].ms);
        const double beyond = ms - minimal;
        std::printf("  %-30s %10.0f %10.0f %7s%.0f %s\n", cases[i].label, ms, beyond, "< ", kTargetMs,
                    bench::verdict(beyond < kTargetMs, cases[i].peakMb));
    }
    std::printf("\n");
}

} // namespace bench
