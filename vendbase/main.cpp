// Vendbase: one instance per user (a second start ends at once, without a
// message and without a window); the program object is made at start, the
// main window over it makes the frame's long-lived windows and data module in
// their fixed order, the subsystems are bound into it, and showing it starts
// the shop.
#include "core/frame/Program.h"
#include "core/frame/ProgramStart.h"
#include "core/shell/ui/MainActionHandlers.h"
#include "core/shell/ui/UnitMain.h"
#include "platform/ui/StartupProbe.h"
#include "vendbase/BindMainWindow.h"

#include "Version.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Message boxes without an owner window are captioned with the program's
    // title, not the executable's file name, until a shop is open (the start-up
    // then adds the shop's name). The HTML editing area shows web pages.
    const core::ProgramStart start{.caption = QStringLiteral("Korvex Shop v%1.%2")
                                                  .arg(QString::fromLatin1(vb::kVersionText))
                                                  .arg(vb::kBuildNumber),
                                   .singleInstance = QStringLiteral("KorvexShopMutex"),
                                   .showsWebPages = true};
    return core::runProgram(argc, argv, start, core::vendbaseProgramOptions(),
                            [](QApplication &app, core::Program &program) {
                                core::TFMain main(program);
                                // A wrong binding is the program's own fault: it ends the start, loudly.
                                try {
                                    vendbase::bindMainWindow(main);
                                } catch (const core::BindError &error) {
                                    std::fprintf(stderr, "vendbase: %s\n", error.what());
                                    return 1;
                                }
                                main.show();
                                platform::probeStartup([&main] { return main.shopOpen(); });
                                return app.exec();
                            });
}
