// Build-time tool: writes the sample shop and the default pictures into the data
// folder given as its one argument.
#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"
#include "sample/SampleShopWriter.h"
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
        const QString dataDir = args.at(1);
        // The sample is not a shop folder yet: its pages use the data folder's
        // layouts and the sample's own pictures.
        sample::writeSampleShop(dataDir, [&](const QString &shopDir, qint64 goodsId, const QString &xml) {
            catalog::descriptions::DescrRenderer renderer(dataDir, catalog::descriptions::jpegHeaderSizes(shopDir));
            catalog::descriptions::writeGoodsPage(shopDir, goodsId, renderer.renderText(xml));
        });
    } catch (const platform::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
