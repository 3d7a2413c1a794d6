#pragma once

// A window made on first use and kept: the one way the programs hold their
// long-lived windows (calculator, section picker, about box, list windows).
//
//     static platform::KeptWindow<TFAbout> about;
//     platform::Messages::runModal(about.get([&] { return new TFAbout(owner); }));
//
// The window is made by `make` the first time it is asked for and again only
// when it was destroyed meanwhile (its parent went away), so a kept window never
// dangles. The window's own parent owns it; KeptWindow only remembers it.

#include <QPointer>

namespace platform {

template <class Window>
class KeptWindow
{
public:
    template <class Make>
    Window *get(Make &&make)
    {
        if (!m_window)
            m_window = make();
        return m_window.data();
    }

    // The window when it was made and still exists, nullptr otherwise.
    Window *existing() const { return m_window.data(); }

private:
    QPointer<Window> m_window;
};

} // namespace platform
