#include "platform/ui/WebSurface.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

namespace platform {

namespace {

// Whether the windowing system draws through the pipeline at all: a virtual
// platform without it (the tests' offscreen one) shows web views without it,
// and a window marked for it there would flush through a pipeline it lacks.
bool pipelineAvailable()
{
    static const bool available = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

} // namespace

void settleWebSurface(QWidget *host)
{
    if (!pipelineAvailable())
        return;
    // A hidden child of the pipeline's own kind: it never paints and the web
    // engine is not loaded for it, but every window the host is placed in
    // (now or later, before it is first shown) is made for the pipeline.
    auto *marker = new QOpenGLWidget(host);
    marker->setObjectName(QStringLiteral("webSurface"));
    marker->hide();
}

} // namespace platform
