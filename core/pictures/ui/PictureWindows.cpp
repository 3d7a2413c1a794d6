#include "core/pictures/ui/PictureWindows.h"

#include "core/pictures/ui/UnitIconAuto.h"
#include "core/pictures/ui/UnitIconMaker.h"
#include "core/widgets/MainWindowBinder.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace core::pictures {

void bindMainWindow(core::MainWindowBinder &binder)
{
    // The window is the program's kept window, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AIconMaker", [&binder, &kept] {
        TFIconMaker *window = kept.get<TFIconMaker>([&binder, &kept](QWidget *owner) {
            return new TFIconMaker(kept, binder.listWindowHost(), owner);
        });
        window->setShop(binder.openShop());
        // Each run's rows are committed as it goes; nothing is left to flush after it.
        platform::Messages::runModal(window);
    });
}

bool editPicture(platform::KeptWindows &kept, const core::OpenShop &shop, const QString &nameTable,
                 qint64 elemId, const QString &iconCode)
{
    return TFIconAuto::kept(kept)->form(shop, {nameTable, elemId, iconCode}).has_value();
}

} // namespace core::pictures
