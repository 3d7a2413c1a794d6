#pragma once

// How each of the four programs starts, before its main window exists: the
// application object with the safety net (a failure escaping an event is
// shown, not fatal), the cached icon style, the Russian locale with Qt's
// Russian texts, the program's names, and the single-instance lock where the
// program takes one (a second start then ends at once, with no message and no
// window).

#include <QString>

#include <functional>

class QApplication;

namespace core {

class Program;
struct ProgramOptions;

struct ProgramStart
{
    QString applicationName;    // Qt's application name; empty: the executable's
    QString caption;            // message boxes' caption until the main window sets its own
    QString singleInstance;     // the lock's name; empty: any number may run
    bool livesInTray = false;   // hiding or closing its windows does not end it
    bool showsWebPages = false; // the web engine, loaded later, shares OpenGL contexts
};

// Starts the program and runs `run` (which makes the main window and returns
// QApplication::exec()'s code). Returns 0 at once when another instance
// holds the lock.
int runProgram(int &argc, char **argv, const ProgramStart &start,
               const std::function<int(QApplication &)> &run);

// As above, and makes the program object (core/frame/Program.h) once the
// program runs, before `run`, which makes the main window over it; the
// program object outlives the main window.
int runProgram(int &argc, char **argv, const ProgramStart &start, ProgramOptions options,
               const std::function<int(QApplication &, Program &)> &run);

} // namespace core
