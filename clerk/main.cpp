// Vendclerk, the order desk: no command line and no single-instance guard;
// the exclusive open of its local database refuses a second desk of the same
// user. The program object is made at start; the main window over it makes
// its long-lived pieces in their fixed order, and its first showing starts the
// desk.
#include "clerk/DeskFiles.h"
#include "clerk/ui/UnitMain.h"
#include "core/frame/Program.h"
#include "core/frame/ProgramStart.h"
#include "platform/ui/StartupProbe.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The pickers show storefront pages.
    return core::runProgram(
        argc, argv, {.applicationName = QStringLiteral("Korvex Shop Trader"), .showsWebPages = true},
        clerk::programOptions(), [](QApplication &app, core::Program &program) {
            clerk::TFMain main(program, clerk::deskFiles());
            bool started = false;
            QObject::connect(&main, &clerk::TFMain::started, &main, [&started] { started = true; });
            platform::probeStartup([&started] { return started; });
            main.showMaximized();
            return app.exec();
        });
}
