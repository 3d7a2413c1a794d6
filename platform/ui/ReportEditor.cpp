#include "platform/ui/ReportEditor.h"

#include "platform/ui/WebSurface.h"
#include "platform/ui/WebWindows.h"

namespace platform {

// The web-engine module's editor makes its web views after its window is
// made (see WebSurface.h).
ReportEditor::ReportEditor(QWidget *parent) : QDialog(parent)
{
    settleWebSurface(this);
}

std::unique_ptr<ReportEditor> ReportEditor::create(QWidget *parent)
{
    return webWindows().reportEditor(parent);
}

} // namespace platform
