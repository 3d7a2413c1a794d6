// The program's main window in its namespace, a model outside any (not a
// window), and a window derived from another window left in the global one.
#pragma once

#include <QAbstractTableModel>
#include <QMainWindow>

class PriceRowsModel : public QAbstractTableModel
{
};

namespace crawl {

class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    void run() { if (true) { } }
};

} // namespace crawl

class TFProfileEdit : public TFBaseEdit
{
};
