#pragma once

// What every benchmark program does around its run: read the common options and
// work in a temporary folder that is removed afterwards.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bench {

struct ScaleAndShop
{
    double scale = 1.0; // size of the generated shop against the full large shop
    QString shop;       // an existing generated shop to use instead; empty: generate one
};

// Reads "--scale F" and "--shop DIR". On anything else prints the usage line
// of `program` and returns nothing.
std::optional<ScaleAndShop> parseScaleAndShop(const QStringList &args, const char *program);

// Runs `work` with the path of a fresh temporary folder. A platform::Failure is
// printed and gives exit code 1, as does a folder that cannot be made; a target
// missed during the run (bench/Verdict.h) gives 1 when `work` returned 0.
int runInTemporaryFolder(const std::function<int(const QString &folder)> &work);

} // namespace bench
