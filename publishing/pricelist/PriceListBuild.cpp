/*
 * Builds the price-list workbook for one job: it reads the type's layout from the shop's
 * "XLReport" folder, hands it with the options to the workbook writer, then either packs the
 * result into "Files/price.zip" or leaves it in the per-user temp folder to be shown. Packing is
 * chosen when the options ask for it or when the build is not interactive.
 */
#include "publishing/pricelist/PriceListBuild.h"

#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "publishing/pricelist/PriceListLayout.h"
#include "publishing/pricelist/PriceListWorkbook.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace publishing::pricelist {

PriceListBuildResult buildPriceList(const PriceListBuildJob &job)
{
    const PriceListType type = priceListType(job.options.type);
    const QDir shop(job.shopDir);
    WorkbookJob workbook;
    workbook.db = job.db;
    workbook.layout = readLayout(shop.filePath(u"XLReport/"_s + type.layoutFile), type.sources);
    workbook.sources = type.sources;
    workbook.discPrice = job.options.discPrice;
    workbook.now = job.now;
    workbook.tempDir = platform::Paths::userTempDir();
    workbook.progress = job.progress;

    PriceListBuildResult result;
    // Example: an interactive build with Pack off takes the else branch, while a non-interactive
    // build packs even with Pack off. The temporary folder is removed when `temp` leaves scope, on
    // return or on a throw.
    if (job.options.pack || !job.interactive) {
        // A folder of this build's own: the workbook keeps its plain name inside
        // the archive, and the folder goes with everything in it whatever happens.
        QTemporaryDir temp(QDir(platform::Paths::userTempDir()).filePath(u"pricelist-XXXXXX"_s));
        if (!temp.isValid())
            throw platform::Failure(u"Не удалось создать временную папку в \"%1\": %2"_s.arg(
                QDir::toNativeSeparators(platform::Paths::userTempDir()), temp.errorString()));
        const QString path = temp.filePath(type.workbookName);
        writePriceListWorkbook(workbook, path);
        // Created only after the workbook has been written, so a failed write throws before
        // anything in the shop folder is touched.
        if (!shop.mkpath(u"Files"_s))
            throw platform::Failure(u"Не удалось создать папку \"%1\"."_s.arg(
                QDir::toNativeSeparators(shop.filePath(u"Files"_s))));
        platform::Zip::Writer zip(shop.filePath(u"Files/price.zip"_s));
        zip.addFile(type.workbookName, path);
        zip.finish();
        result.packed = true;
    } else {
        // A fixed name in the shared temp folder, so each unpacked build of the same type writes
        // over the previous one.
        result.workbookPath = QDir(platform::Paths::userTempDir()).filePath(type.workbookName);
        writePriceListWorkbook(workbook, result.workbookPath);
    }
    return result;
}

} // namespace publishing::pricelist
