// Vendwatch: one instance per user (a second start ends at once, without a
// window); the main window makes its long-lived pieces in their fixed order,
// and its first showing starts the watch.
#include "platform/ProgramLocale.h"
#include "platform/SingleInstance.h"
#include "platform/ui/CachedIconStyle.h"
#include "platform/ui/SafetyNet.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/TrayService.h"
#include "watch/ui/UnitMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The reports' web engine is loaded later, from a module; it shares its
    // OpenGL contexts only when told before the application starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A failure that escapes a window is shown, not the end of the program.
    platform::SafeApplication app(argc, argv);
    app.setStyle(new platform::CachedIconStyle);
    platform::applyProgramLocale(app);

    platform::SingleInstance guard(QStringLiteral("KorvexAgentMutex"));
    if (!guard.tryLock())
        return 0;

    // The agent lives in the tray: closing its last box or hiding its window
    // must not end it; only "Закрыть" does.
    QApplication::setQuitOnLastWindowClosed(false);

    TFMain main(new platform::SystemTrayService, new platform::SoundEffectService);
    QObject::connect(&main, &TFMain::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    main.show(); // its first showing runs the start-up
    platform::probeStartup([] { return true; });
    return app.exec();
}
