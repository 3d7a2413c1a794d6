#pragma once

// The conventions of the windows the main window opens.
//
// Windows are created on first use and kept until the program ends
// (platform::KeptWindow), and shown modally through platform::Messages::runModal.
//
// List windows take the shop's tables they need when shown and give the shared
// tables back when they close, but only when they were opened from the main
// window: a list window opened from another window (a picker inside the goods
// card) leaves the tables open for that window. TagConvention does this for a
// window: when the window is shown it notes in its tag whether the screen's active
// window was the main window (1) or not (0) and has the tables named opened,
// either way; when it is hidden with tag 1 it has the shared tables closed (the
// main window's ACloseTablesExecute: every table but the eleven of the
// start-up) and sets the tag back to 0.
//
// Who the main window is and how tables are opened and closed is the
// program's list-window host (core::ListWindowHost, MainServices.h), which
// its main window lends as a binder service (MainWindowBinder::listWindowHost).
// The maker of a list window hands it the host: the binder's while binding, a
// window's own host for the windows it makes. An empty host (a test, a window
// made outside a program) takes no tables and gives none back.

#include "core/widgets/MainServices.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

namespace core {

class TagConvention : public QObject
{
    Q_OBJECT
public:
    // Attaches to window (becomes its child). tables: the shop tables the window
    // has opened when shown, through `host`, the host of the program that
    // made the window.
    TagConvention(QWidget *window, QStringList tables, ListWindowHost host);

    static TagConvention *of(const QWidget *window);

    // 1 while the window shows having been opened from the main window, else 0.
    int tag() const { return m_tag; }
    const QStringList &tables() const { return m_tables; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QStringList m_tables;
    int m_tag = 0;
    // The host the window's maker handed in, which gives the tables back.
    ListWindowHost m_host;
};

} // namespace core
