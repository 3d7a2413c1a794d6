#pragma once

// The services one subsystem lends the others' windows. They travel as values:
// a subsystem sets its service on the binder while binding
// (MainWindowBinder::setGoodsPicker, ...), and a window that needs one is
// given it when it is made or run, never through a global registry.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace core {

// Lets the user choose one goods item (the catalogue's goods picker, for the
// HTML editors' goods links); its id, or 0 when the user cancelled or chose
// nothing.
using GoodsPicker = std::function<qint64(QWidget *owner)>;

// Opens the picture maker for one default picture: the table name, the
// element id and the picture's code ("store", 0, "store_default"). Returns
// true when a picture was written.
using PictureEditor = std::function<bool(QWidget *owner, const QString &nameTable, int elemId, const QString &iconCode)>;

// Opens the payment methods (the orders subsystem's window) over `owner` for
// the shop open now: the currencies window's "Способы оплаты".
using PaymentMethodsOpener = std::function<void(QWidget *owner)>;

// What list windows need of the program's main window (see ListWindow.h): who
// the main window is, and how the tables a window works on are taken and the
// shared ones given back. The main window lends it through the binder
// (MainWindowBinder::listWindowHost); a window with no main window among its
// owners (a test, a window made outside a program) takes no tables and gives
// none back.
struct ListWindowHost
{
    QWidget *mainWindow = nullptr;
    std::function<void(const QStringList &tables)> openTables;
    std::function<void()> closeSharedTables;
};

} // namespace core
