// Build-time tool: writes the sample shop and the default pictures into the data
// folder given as its one argument.
#include "core/sample/SampleShopWriter.h"
#include "platform/Failure.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The pictures need fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vb_make_sample_shop <data folder>\n");
        return 2;
    }
    try {
        core::sample::writeSampleShop(args.at(1));
    } catch (const platform::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
