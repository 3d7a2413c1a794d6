#include "platform/ui/ReportPreview.h"

#include "platform/ui/WebSurface.h"
#include "platform/ui/WebWindows.h"

namespace platform {

// The web-engine module's preview makes its web view after its window is
// made (see WebSurface.h).
ReportPreview::ReportPreview(QWidget *parent) : QDialog(parent)
{
    settleWebSurface(this);
}

std::unique_ptr<ReportPreview> ReportPreview::create(QWidget *parent)
{
    return webWindows().reportPreview(parent);
}

} // namespace platform
