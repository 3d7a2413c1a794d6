// The start-up benchmark's reference: the least a Qt Widgets program does to
// show a main window (an application, a window with a menu, a tool bar, a
// status bar and a table), under the same probe as the programs.
#include "platform/ui/StartupProbe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Open"));
    window.setCentralWidget(new QTableWidget(20, 5, &window));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.show();
    platform::probeStartup([] { return true; });
    return app.exec();
}
