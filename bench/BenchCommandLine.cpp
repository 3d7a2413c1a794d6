/*
 * Shared start-up for the benchmark programs: reads their two options, then runs the benchmark
 * body in a temporary folder and turns thrown failures into exit code 1.
 */
#include "bench/BenchCommandLine.h"

#include "bench/Verdict.h"
#include "platform/Failure.h"

#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace bench {

std::optional<ScaleAndShop> parseScaleAndShop(const QStringList &args, const char *program)
{
    ScaleAndShop options;
    // Index 0 is the program name. An option consumes its value through ++i, so an option given
    // last with no value falls to the usage line.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--scale"_s && i + 1 < args.size()) {
            bool ok = false;
            options.scale = args[++i].toDouble(&ok);
            // A non-number or "--scale 0" is rejected. A repeated option keeps its last value.
            if (!ok || options.scale <= 0) {
                std::fprintf(stderr, "--scale needs a positive number\n");
                return std::nullopt;
            }
        } else if (args[i] == u"--shop"_s && i + 1 < args.size()) {
            options.shop = args[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--scale F] [--shop DIR]\n", program);
            return std::nullopt;
        }
    }
    return options;
}

int runInTemporaryFolder(const std::function<int(const QString &folder)> &work)
{
    // The folder and everything in it are removed when this goes out of scope, after the verdicts
    // are settled.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        return finishWithVerdicts(work(folder.path()));
    } catch (const platform::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

} // namespace bench
