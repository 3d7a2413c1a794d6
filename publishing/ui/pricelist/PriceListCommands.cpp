// The build of the price list as the owner and the upload start it: busy
// cursor, progress, the workbook opened or the archive announced.
#include "publishing/ui/pricelist/PriceListCommands.h"

#include "core/widgets/ShopCheck.h"
#include "platform/Failure.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "publishing/pricelist/PriceListBuild.h"

#include <QDir>
#include <QScopeGuard>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace publishing {

void BuildPriceList(const PriceListContext &context, bool interactive)
{
    core::openShopDatabase(context.shop);
    pricelist::PriceListBuildJob job;
    job.db = context.shop.database;
    job.shopDir = context.shop.folder;
    job.options = pricelist::PriceListOptions::load(context.shop.folder);
    job.interactive = interactive;

    pricelist::PriceListBuildResult result;
    {
        const auto show = [&context](qint64 done, qint64 total) {
            if (context.progress)
                context.progress(done, total);
        };
        // Clicks and keys wait: nothing else may start while the workbook is written.
        platform::LongJob longJob({.onProgress = show, .userInput = false});
        show(0, 0);
        // The cursor and the bar go also when the build fails, before the error is shown.
        const auto hideBar = qScopeGuard([&show] { show(0, -1); });
        job.progress = longJob.reporter();
        result = pricelist::buildPriceList(job);
    }

    if (!result.packed) {
        if (!platform::openWithDesktop(QUrl::fromLocalFile(result.workbookPath)))
            throw platform::Failure(
                u"Прайс-лист сохранён в файле \"%1\", но открыть его не удалось: не найдена "
                u"программа для таблиц Excel."_s.arg(QDir::toNativeSeparators(result.workbookPath)));
        return;
    }
    if (interactive)
        platform::Messages::warning(
            context.owner,
            u"Прайс-лист магазина создан! Для размещения его на сервере выполните операцию отправки данных."_s);
}

} // namespace publishing
