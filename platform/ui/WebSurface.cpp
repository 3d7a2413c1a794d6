#include "platform/ui/WebSurface.h"

#include <QOpenGLWidget>

namespace platform {

void settleWebSurface(QWidget *host)
{
    // A hidden child of the pipeline's own kind: it never paints and the web
    // engine is not loaded for it, but every window the host is placed in
    // (now or later, before it is first shown) is made for the pipeline.
    auto *marker = new QOpenGLWidget(host);
    marker->setObjectName(QStringLiteral("webSurface"));
    marker->hide();
}

} // namespace platform
