/*
 * Registers the handler of the "AArchiveOrders" action with the main-window binder. The handler
 * refuses to run without storefront services, fetches or first builds the kept order-file window
 * with the draft, report and search actions attached, gives it the open shop and runs it modally.
 */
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
    // The window is the program's kept window, made on first use.
    platform::KeptWindows &kept = binder.keptWindows();
    binder.bind(u"AArchiveOrders", [&binder, &kept] {
        const core::StorefrontServices storefront = binder.storefront();
        // The throw comes before any window is fetched or made.
        if (!storefront.isSet())
            throw platform::Failure(u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s);
        // The factory runs only when no kept window exists yet, so the three attach calls happen
        // once per window, while setShop and the modal run happen at every call.
        TFArchiveOrders *window = kept.get<TFArchiveOrders>([&](QWidget *owner) {
            auto *made = new TFArchiveOrders(owner, kept, binder.listWindowHost(), storefront);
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
