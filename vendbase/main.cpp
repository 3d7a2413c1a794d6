// Vendbase: one instance per user; the frame's long-lived windows and data
// module are made in a fixed order (core::ShellFrame), the subsystems are bound
// into its main window, and showing the main window starts the shop.
#include "core/shell/ui/ShellFrame.h"
#include "core/shell/ui/UnitMain.h"
#include "platform/ProgramLocale.h"
#include "platform/SingleInstance.h"
#include "platform/ui/CachedIconStyle.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SafetyNet.h"
#include "platform/ui/StartupProbe.h"
#include "vendbase/BindMainWindow.h"

#include "Version.h"

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // for the HTML editing area
    // A failure that escapes a window is shown, not the end of the program.
    platform::SafeApplication app(argc, argv);
    app.setStyle(new platform::CachedIconStyle);
    platform::applyProgramLocale(app);
    // Message boxes without an owner window are captioned with the program's
    // title, not the executable's file name, until a shop is open (the start-up
    // then adds the shop's name).
    platform::Messages::setProgramCaption(QStringLiteral("Korvex Shop v%1.%2")
                                              .arg(QString::fromLatin1(vb::kVersionText))
                                              .arg(vb::kBuildNumber));

    // A second start ends at once, without a message and without a window.
    platform::SingleInstance guard(QStringLiteral("KorvexShopMutex"));
    if (!guard.tryLock())
        return 0;

    core::ShellFrame frame;

    // A wrong binding is the program's own fault: it ends the start, loudly.
    try {
        vendbase::bindMainWindow(frame.mainWindow());
    } catch (const core::BindError &error) {
        std::fprintf(stderr, "vendbase: %s\n", error.what());
        return 1;
    }

    frame.mainWindow().show();
    platform::probeStartup([&frame] { return frame.mainWindow().ShopOpen; });
    return app.exec();
}
