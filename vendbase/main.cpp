// Vendbase: one instance per user; the long-lived windows and the data module
// are created in a fixed order, and showing the main window starts the shop.
#include "core/widgets/UnitCalc.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/shell/ui/UnitEnter.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/widgets/UnitLogWindow.h"
#include "core/shell/ui/UnitMain.h"
#include "platform/ProgramLocale.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // for the HTML editing area
    QApplication app(argc, argv);
    platform::applyProgramLocale(app);

    // A second start ends at once, without a message and without a window.
    platform::SingleInstance guard(QStringLiteral("KorvexShopMutex"));
    if (!guard.tryLock())
        return 0;

    // The order of creation: main window, start-up window, connection
    // parameters, request log, data module, calculator, operation log.
    TFMain mainWindow;
    TFEnter enter(&mainWindow, &mainWindow);
    FEnter = &enter;
    TFConnectParam connectParam(&mainWindow);
    mainWindow.ConnectParam = &connectParam;
    TFLogView logView;
    logView.useConnectParam(&connectParam);
    mainWindow.LogView = &logView;
    TDMMain dataModule;
    TFCalc::instance();
    TFLogWindow logWindow(&mainWindow);

    mainWindow.show();
    const int code = app.exec();
    FEnter = nullptr;
    return code;
}
