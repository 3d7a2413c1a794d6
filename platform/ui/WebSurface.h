#pragma once

// Qt settles a window's drawing surface when its native window is made:
// plain raster, unless the window then holds a child drawn through the
// graphics pipeline. A web view gets such a child only when its page is made,
// mostly while or after its window is shown; Qt then destroys the window's
// native window and makes it anew. The new one has lost what showing gave the
// old one: a modal dialog is no longer modal (no modal state for the window
// manager, which puts it behind its owner; not the application's modal window,
// so the window under it takes the clicks and keys).
//
// Every widget that will hold a web view marks itself from its constructor, so
// that the window it is placed in is made for the pipeline from the start and
// is never made again. A window's flags are final before anything in it is
// marked: changing them places the window again under its parent, and Qt
// passes the mark on to the parent's window, made for plain drawing long
// before, which then never draws itself again where it is uncovered.
//
// Where the windowing system cannot show what the pipeline draws, nothing is
// marked and the web engine draws its pages in software instead (see the web
// module's WebView.h): a window made for the pipeline there would flush
// through a pipeline it lacks and end the program.

class QWidget;

namespace platform {

// Whether the windows of this run can show a child drawn through the graphics
// pipeline: the windowing system draws widgets that way and has OpenGL, and an
// OpenGL context can be made. The offscreen platform never can, even where it
// reaches a display that has OpenGL; an X server without OpenGL (or Qt's X11
// platform told to use none) cannot either. Decided once, at the first call.
bool webPipelineAvailable();

void settleWebSurface(QWidget *host);

// Qt's offscreen platform makes its OpenGL contexts on the X display DISPLAY
// names, when there is one, and ends the process where that display has no
// OpenGL; the context the web engine shares with the widgets is made while the
// application object is. Its windows can never show what OpenGL draws, so it
// is kept off the display: offscreen runs the same with DISPLAY set or not.
// Called before the application object exists; does nothing on other platforms.
void keepOffscreenOffDisplay();

} // namespace platform
