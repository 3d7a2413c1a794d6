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
//
// A window over one shop's tables is kept per shop: `getFor(shop.folder, make)`
// deletes the window made for another shop and makes one for this shop.

#include <QPointer>
#include <QString>

#include <utility>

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

    // As get, for the shop whose folder is `key`: a window made for another
    // key is deleted first.
    template <class Make>
    Window *getFor(const QString &key, Make &&make)
    {
        if (m_window && key != m_key)
            delete m_window.data();
        m_key = key;
        return get(std::forward<Make>(make));
    }

    // The window when it was made and still exists, nullptr otherwise.
    Window *existing() const { return m_window.data(); }

private:
    QPointer<Window> m_window;
    QString m_key;
};

} // namespace platform
