// Vendwatch: one instance per user (a second start ends at once, without a
// window); it lives in the tray, so closing its last box or hiding its window
// does not end it, only "Закрыть" does. The main window makes its long-lived
// pieces in their fixed order, and its first showing starts the watch.
#include "core/frame/ProgramStart.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/TrayService.h"
#include "watch/ui/UnitMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The reports show web pages.
    return core::runProgram(argc, argv,
                            {.singleInstance = QStringLiteral("KorvexAgentMutex"),
                             .livesInTray = true,
                             .showsWebPages = true},
                            [](QApplication &app) {
                                watch::TFMain main(new platform::SystemTrayService,
                                                   new platform::SoundEffectService);
                                QObject::connect(&main, &watch::TFMain::programEnded, &app, &QCoreApplication::quit,
                                                 Qt::QueuedConnection);
                                main.show(); // its first showing runs the start-up
                                platform::probeStartup([] { return true; });
                                return app.exec();
                            });
}
