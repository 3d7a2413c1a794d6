// Vendclerk, the order desk: no command line and no single-instance guard;
// the exclusive open of its local database refuses a second desk of the same
// user. The main window makes its long-lived pieces in their fixed order, and
// its first showing starts the desk.
#include "clerk/DeskFiles.h"
#include "clerk/ui/UnitMain.h"
#include "platform/ProgramLocale.h"
#include "platform/ui/CachedIconStyle.h"
#include "platform/ui/SafetyNet.h"
#include "platform/ui/StartupProbe.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // for the web pages of the pickers
    // A failure that escapes a window is shown, not the end of the program.
    platform::SafeApplication app(argc, argv);
    app.setStyle(new platform::CachedIconStyle);
    platform::applyProgramLocale(app);
    QApplication::setApplicationName(QStringLiteral("Korvex Shop Trader"));

    TFMain main(clerk::deskFiles());
    bool started = false;
    QObject::connect(&main, &TFMain::started, &main, [&started] { started = true; });
    platform::probeStartup([&started] { return started; });
    main.showMaximized();
    return app.exec();
}
