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
    binder.bind(u"AIconMaker", [&binder] {
        static platform::KeptWindow<TFIconMaker> kept;
        // Each run's rows are committed as it goes; nothing is left to flush after it.
        platform::Messages::runModal(kept.get([&] { return new TFIconMaker(binder.ownerWindow()); }));
    });
}

bool editPicture(const QString &nameTable, qint64 elemId, const QString &iconCode)
{
    TFIconAuto *maker = TFIconAuto::instance();
    maker->NameTable = nameTable;
    maker->ElemId = elemId;
    maker->IconCode = iconCode;
    return platform::Messages::runModal(maker) == QDialog::Accepted;
}

} // namespace core::pictures
