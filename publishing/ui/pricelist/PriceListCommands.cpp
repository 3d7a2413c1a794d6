// The build of the price list as the owner and the upload start it: busy
// cursor, progress, the workbook opened or the archive announced.
#include "publishing/ui/PriceWindows.h"

#include "core/shopdb/UnitDMMain.h"
#include "platform/Failure.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/MessageService.h"
#include "publishing/pricelist/PriceListBuild.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace publishing {

void BuildPriceList(const PriceListContext &context, bool interactive)
{
    if (!DMMain || !DMMain->isShopOpen())
        throw platform::Failure(u"Магазин не открыт."_s);
    pricelist::PriceListBuildJob job;
    job.db = DMMain->Database();
    job.shopDir = context.shopDir;
    job.options = pricelist::PriceListOptions::load(context.shopDir);
    job.interactive = interactive;
    job.progress = [&context](int done, int total) {
        if (context.progress)
            context.progress(done, total);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (context.progress)
        context.progress(0, 0);
    // The cursor and the bar come back also when the build fails, before the error is shown.
    auto restore = qScopeGuard([&context] {
        if (context.progress)
            context.progress(0, -1);
        QApplication::restoreOverrideCursor();
    });
    const pricelist::PriceListBuildResult result = pricelist::buildPriceList(job);
    restore.dismiss();
    if (context.progress)
        context.progress(0, -1);
    QApplication::restoreOverrideCursor();

    if (!result.packed) {
        if (!platform::openWithDesktop(QUrl::fromLocalFile(result.workbookPath)))
            throw platform::Failure(u"Прайс-лист сохранён в файле \"%1\", но открыть его не удалось: не найдена "
                                    u"программа для таблиц Excel."_s.arg(QDir::toNativeSeparators(result.workbookPath)));
        return;
    }
    if (interactive)
        platform::Messages::warning(
            context.owner,
            u"Прайс-лист магазина создан! Для размещения его на сервере выполните операцию отправки данных."_s);
}

} // namespace publishing
