/*
 * Sets up the main window with a title showing version and build number, at 1000 by 700.
 */
#include "core/UnitMain.h"

#include "Version.h"

TFMain::TFMain(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Korvex Shop v%1.%2").arg(QLatin1String(vb::kVersionText)).arg(vb::kBuildNumber));
    resize(1000, 700);
}
