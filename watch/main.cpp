// Vendwatch: one instance per user (a second start ends at once, without a
// window); it lives in the tray, so closing its last box or hiding its window
// does not end it, only "Закрыть" does. The program object is made at start;
// the main window over it makes its long-lived pieces in their fixed order,
// and its first showing starts the watch.
#include "core/frame/Program.h"
#include "core/frame/ProgramStart.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/TrayService.h"
#include "watch/ui/UnitMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The reports show web pages.
    return core::runProgram(
        argc, argv,
        {.singleInstance = QStringLiteral("KorvexAgentMutex"), .livesInTray = true, .showsWebPages = true},
        watch::programOptions(), [](QApplication &app, core::Program &program) {
            watch::TFMain main(program, new platform::SystemTrayService, new platform::SoundEffectService);
            QObject::connect(&main, &watch::TFMain::programEnded, &app, &QCoreApplication::quit,
                             Qt::QueuedConnection);
            main.show(); // its first showing runs the start-up
            platform::probeStartup([] { return true; });
            return app.exec();
        });
}
