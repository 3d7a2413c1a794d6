// The description windows as the rest of the program reaches them: the
// editor and the page preview for one goods, and the batch maker's action.

#include "catalog/ui/descriptions/DescrWindows.h"

#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrStore.h"
#include "catalog/ui/descriptions/UnitDescrAuto.h"
#include "catalog/ui/descriptions/UnitDescrMaker.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/htmleditor/UnitHTMLView.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace catalog {

bool editGoodsDescription(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 goodsId)
{
    return kept.get<TFDescrAuto>([&kept](QWidget *owner) { return new TFDescrAuto(kept, owner); })
        ->edit(shop, goodsId);
}

// ADescrViewExecute: the saved page in the preview frame.
void viewGoodsDescription(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 goodsId)
{
    const QString path = descr::pagePath(shop.folder, goodsId);
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
    const QString html = descr::previewPage(shop.folder, QString::fromUtf8(page.readAll()));
    QRect rect(1, 1, 500, 400);
    try {
        const descr::DisplaySettings d = descr::loadGoodsRow(shop.database, goodsId).display;
        if (d.w > 0 && d.h > 0)
            rect = QRect(d.xpos, d.ypos, d.w, d.h);
    } catch (const platform::Failure &) {
        // A page whose goods is gone still shows, at the default place.
    }
    core::TFHTMLView *view = core::TFHTMLView::kept(kept);
    view->setViewGeometry(rect);
    view->ShowText(html, shop.folder + u"/Files"_s);
    platform::Messages::runModal(view);
}

void bindDescriptions(core::MainWindowBinder &binder)
{
    // The window is the program's kept window, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"ADescrMaker", [&binder, &kept] {
        binder.saveOpenSectionPage();
        TFDescrMaker *window =
            kept.get<TFDescrMaker>([&kept](QWidget *owner) { return new TFDescrMaker(kept, owner); });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
}

} // namespace catalog
