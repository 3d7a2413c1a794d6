/*
 * Starts the application with a Russian default locale, shows the main window and runs the event
 * loop.
 */
#include "core/UnitMain.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TFMain mainWindow;
    mainWindow.show();
    return app.exec();
}
