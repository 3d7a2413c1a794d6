// Vendcrawl: the price-list updater in the tray. There is no single-instance
// guard: a second start runs a second copy, each with its own schedule. It
// lives in the tray: hiding its window or closing a box does not end it; only
// "Закрыть" does. The program object is made at start, before the main window
// over it.
#include "core/frame/Program.h"
#include "core/frame/ProgramStart.h"
#include "crawl/ui/UnitMain.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/TrayService.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return core::runProgram(argc, argv,
                            {.applicationName = QStringLiteral("Korvex Shop Spider"), .livesInTray = true},
                            crawl::programOptions(), [](QApplication &app, core::Program &program) {
                                crawl::TFMain main(program, new platform::SystemTrayService);
                                QObject::connect(&main, &crawl::TFMain::programEnded, &app,
                                                 &QCoreApplication::quit, Qt::QueuedConnection);
                                main.show(); // its first showing runs the start-up
                                platform::probeStartup([] { return true; });
                                return app.exec();
                            });
}
