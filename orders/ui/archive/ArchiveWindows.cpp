#include "orders/ui/archive/ArchiveWindows.h"

#include "core/widgets/MainWindowBinder.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/editor/EditorWindows.h"
#include "orders/ui/reports/ReportWindows.h"
#include "orders/ui/search/SearchWindows.h"
#include "platform/Failure.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace orders {

void bindArchiveWindows(core::MainWindowBinder &binder)
{
    binder.bind(u"AArchiveOrders", [&binder] {
        static platform::KeptWindow<TFArchiveOrders> kept;
        TFLogView *log = binder.requestLog();
        if (!log)
            throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
        TFArchiveOrders *window =
            kept.get([&] {
                auto *made = new TFArchiveOrders(binder.ownerWindow(), log, binder.serverMenu());
                attachDraftActions(*made->view());
                attachReportActions(*made->view());
                attachOrderSearch(*made->view());
                return made;
            });
        window->setShop(binder.openShop());
        platform::Messages::runModal(window);
    });
}

} // namespace orders
