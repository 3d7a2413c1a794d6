#include "platform/ui/WebWindows.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace platform {

WebWindows &webWindows()
{
    static WebWindows *windows = nullptr;
    if (windows)
        return *windows;
    // Only the module beside the program is taken, never one found on a search path.
    QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kWebWindowsModule)));
    using Entry = WebWindows *(*)();
    const auto entry = reinterpret_cast<Entry>(module.resolve(kWebWindowsEntry));
    if (!entry)
        throw Failure(u"Не удается загрузить модуль просмотра HTML: "_s + module.errorString());
    windows = entry();
    return *windows;
}

} // namespace platform
