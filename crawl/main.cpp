// Vendcrawl: the price-list updater in the tray. There is no single-instance
// guard: a second start runs a second copy, each with its own schedule.
#include "crawl/ui/UnitMain.h"
#include "platform/ProgramLocale.h"
#include "platform/ui/CachedIconStyle.h"
#include "platform/ui/SafetyNet.h"
#include "platform/ui/StartupProbe.h"
#include "platform/ui/TrayService.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // A failure that escapes a window is shown, not the end of the program.
    platform::SafeApplication app(argc, argv);
    app.setStyle(new platform::CachedIconStyle);
    platform::applyProgramLocale(app);
    QApplication::setApplicationName(QStringLiteral("Korvex Shop Spider"));
    // It lives in the tray: hiding its window or closing a box must not end
    // it; only "Закрыть" does.
    QApplication::setQuitOnLastWindowClosed(false);

    TFMain main(new platform::SystemTrayService);
    QObject::connect(&main, &TFMain::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    main.show(); // its first showing runs the start-up
    platform::probeStartup([] { return true; });
    return app.exec();
}
