#pragma once

#include <QMainWindow>

// The main window of Vendbase: the hub from which every list and tool window opens.
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
};
