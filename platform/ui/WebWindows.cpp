#include "platform/ui/WebWindows.h"

#include "platform/Failure.h"
#include "platform/ui/ReportEditor.h"
#include "platform/ui/PagePreview.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/WebSurface.h"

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

// The web-engine module's windows and widgets make their web views after
// their window is made (see WebSurface.h).
PagePreview::PagePreview(QWidget *parent) : QWidget(parent)
{
    settleWebSurface(this);
}

ReportPreview::ReportPreview(QWidget *parent) : QDialog(parent)
{
    settleWebSurface(this);
}

ReportEditor::ReportEditor(QWidget *parent) : QDialog(parent)
{
    settleWebSurface(this);
}

std::unique_ptr<ReportPreview> ReportPreview::create(QWidget *parent)
{
    return webWindows().reportPreview(parent);
}

std::unique_ptr<ReportEditor> ReportEditor::create(QWidget *parent)
{
    return webWindows().reportEditor(parent);
}

} // namespace platform
