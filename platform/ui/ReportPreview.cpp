#include "platform/ui/ReportPreview.h"

#include "platform/ui/WebSurface.h"
#include "platform/ui/WebWindows.h"

namespace platform {

// The web-engine module's preview makes its web view after its window is
// made (see WebSurface.h).
ReportPreview::ReportPreview(QWidget *parent) : QDialog(parent)
{
    // Its flags are final before it is marked. Changing a window's flags
    // places it again under its parent, and Qt passes the mark on to that
    // parent's window, made for plain drawing long before: uncovered, that
    // window would put nothing on the screen again, and whatever was over it
    // (this window once closed, a menu) would stay drawn there.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    settleWebSurface(this);
}

std::unique_ptr<ReportPreview> ReportPreview::create(QWidget *parent)
{
    return webWindows().reportPreview(parent);
}

} // namespace platform
