#pragma once

// Vendbase as the program runs it, for the suites that drive it whole: the
// frame made as main() makes it, every subsystem bound, and a shop opened by
// the start-up.

#include "tests/core/shell/ProgramWindowFixture.h"

#include <QList>
#include <QString>
#include <QStringView>

class QAction;
class QDialog;

namespace vendbasetest {

// A shop folder with every table, one section holding one goods item, and its
// own base currency.
QString makeShop(const QString &hint, const QString &goodsName, const QString &currency);

class BoundProgram : public shelltest::ProgramWindowTest
{
protected:
    void SetUp() override;

    // Makes the shop the last one opened (registry entry and Vendbase.ini).
    void rememberShop(const QString &shopDir, const QString &name);

    // The start-up as the program runs it: the main window's first showing
    // starts it (once: a window shown again later opens no shop again).
    void startUp();

    QAction *action(QStringView name);

    // Every action of the main window that opens a window, in the order of the
    // action table: all but those that end the program or switch the shop
    // (their windows are checked where a test drives them), change the shop in
    // place, only ask a question or hand an address to the desktop.
    QList<QAction *> windowOpeners();

    // Waits until a start-up or registry window has closed by itself.
    static void waitUntilClosed(QDialog *dialog);
};

} // namespace vendbasetest
