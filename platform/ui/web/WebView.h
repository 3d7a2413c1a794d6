#pragma once

// What every web view and page of the program has in common, in one place.
//
// The web engine draws its pages through Qt Quick, which draws through the
// graphics pipeline unless told otherwise before its first window. Where the
// windowing system cannot show what the pipeline draws (see WebSurface.h),
// Qt Quick is told to draw in software: the pages are shown all the same,
// without the engine's hardware acceleration, instead of ending the program at
// the first repaint of their window.
//
// The page of a view takes Escape as a key typed into it (the key carries a
// character) and hands back only its release, so the window around a page
// that has the focus never saw Escape. Every view hands it on: the widgets
// around the page get it as if the page had not taken it, so a dialog runs its
// own Escape (reject(), with whatever question its reject path asks) and a
// window that has no Escape ignores it as it does elsewhere. A window that
// holds a web view takes Escape that way, in its key handling or reject(),
// never through an Escape shortcut of its own: two shortcuts of one key are
// ambiguous, and Qt would hand every other press to the wrong one.

class QWebEngineView;
class QWidget;

namespace platform {

// Chooses how Qt Quick draws, once, before the web engine starts: every page's
// profile calls it before it is made.
void settleWebGraphics();

// A web view as every window of the program has it: no menu of the engine's
// own, and Escape handed on to its window.
QWebEngineView *newWebView(QWidget *parent);

} // namespace platform
