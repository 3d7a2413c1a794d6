/*
 * Sets up the application object and its process-wide settings, then hands control to the caller's
 * `run`, whose result becomes the exit code. The order matters: attributes come before the
 * application object, the lock is taken after it, and `run` comes last. The second overload wraps
 * the first. It builds the Program from the options inside the inner callback, after the
 * application and lock exist, and destroys it when `run` returns.
 */
#include "core/frame/ProgramStart.h"

#include "core/frame/Program.h"

#include "platform/LeakCheck.h"
#include "platform/ProgramLocale.h"
#include "platform/SingleInstance.h"
#include "platform/ui/CachedIconStyle.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SafetyNet.h"
#include "platform/ui/WebSurface.h"

#include <optional>

namespace core {

int runProgram(int &argc, char **argv, const ProgramStart &start,
               const std::function<int(QApplication &)> &run)
{
    // Only heeded when set before the application object exists.
    platform::keepOffscreenOffDisplay();
    // This attribute is set before `app` is constructed, since Qt reads it when the application
    // object is made.
    if (start.showsWebPages)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::SafeApplication app(argc, argv);
    app.setStyle(new platform::CachedIconStyle);
    platform::applyProgramLocale(app);
    if (!start.applicationName.isEmpty())
        QApplication::setApplicationName(start.applicationName);
    if (!start.caption.isEmpty())
        platform::Messages::setProgramCaption(start.caption);

    // The guard is held until the function returns, so the lock lasts through `run`. With an empty
    // name no lock is made.
    std::optional<platform::SingleInstance> guard;
    if (!start.singleInstance.isEmpty()) {
        guard.emplace(start.singleInstance);
        // A second instance returns 0 here, before `run`, so it makes no window.
        if (!guard->tryLock())
            return 0;
    }
    if (start.livesInTray)
        QApplication::setQuitOnLastWindowClosed(false);
    const int result = run(app);
    // This runs after `run` returns, while `app` still exists.
    platform::keepGraphicsDriversLoaded();
    return result;
}

int runProgram(int &argc, char **argv, const ProgramStart &start, ProgramOptions options,
               const std::function<int(QApplication &, Program &)> &run)
{
    // Capturing by reference is valid because the first overload calls this callback before it
    // returns.
    return runProgram(argc, argv, start, [&options, &run](QApplication &app) {
        Program program(std::move(options));
        return run(app, program);
    });
}

} // namespace core
