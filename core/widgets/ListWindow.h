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
// window: when the window is shown it notes in Tag whether the screen's active
// window was the main window (1) or not (0) and opens the tables named, either
// way; when it is hidden with Tag 1 it closes the shared tables (the main
// window's ACloseTablesExecute: every table but the eleven of the start-up) and
// sets Tag back to 0.

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace core {

// Who "the main window" is and how the shared tables are closed. The program
// registers its TFMain (installMainActions does); until then, and for windows
// shown while no main window is registered, Tag stays 0.
void setListWindowHost(QWidget *mainWindow, std::function<void()> closeSharedTables);
QWidget *listWindowHost();

class TagConvention : public QObject
{
    Q_OBJECT
public:
    // Attaches to window (becomes its child). tables: the shop tables the window
    // opens when shown (opened through the data module DMMain).
    TagConvention(QWidget *window, QStringList tables);

    static TagConvention *of(const QWidget *window);

    int Tag = 0;
    const QStringList &tables() const { return m_tables; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QStringList m_tables;
};

} // namespace core
