#include "platform/ui/WebSurface.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace platform {

bool webPipelineAvailable()
{
    static const bool available = [] {
        // What a widget drawn through the pipeline asks of the platform before
        // it draws that way: without both it falls back to nothing, while the
        // window holding it would still flush through the pipeline.
        const QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        if (!integration || !integration->hasCapability(QPlatformIntegration::RhiBasedRendering) ||
            !integration->hasCapability(QPlatformIntegration::OpenGL))
            return false;
        // An X server may offer OpenGL and still refuse every context.
        QOpenGLContext probe;
        return probe.create();
    }();
    return available;
}

void settleWebSurface(QWidget *host)
{
    if (!webPipelineAvailable())
        return;
    // A hidden child of the pipeline's own kind: it never paints and the web
    // engine is not loaded for it, but every window the host is placed in
    // (now or later, before it is first shown) is made for the pipeline.
    auto *marker = new QOpenGLWidget(host);
    marker->setObjectName(QStringLiteral("webSurface"));
    marker->hide();
}

void keepOffscreenOffDisplay()
{
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen") && !qEnvironmentVariableIsSet("QT_QPA_OFFSCREEN_NO_GLX"))
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
}

} // namespace platform
