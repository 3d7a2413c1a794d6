#pragma once

// Windows made on first use and kept: the one way the programs hold their
// long-lived windows (calculator, section picker, about box, list windows).
//
// A program keeps them in one registry, platform::KeptWindows, which its
// program object (core::Program) holds and hands to whoever opens them:
//
//     TFCalc *calc = kept.get<TFCalc>([](QWidget *owner) { return new TFCalc(owner); });
//
// A window is found by its type and an optional tag (two windows of one type
// kept side by side); it is made by `make(owner)` the first time it is asked
// for, as a child of the registry's owner (the program's main window), and
// again only when it was destroyed meanwhile, so a kept window never
// dangles. A window over one shop's tables is kept per shop: `getFor(shop.folder,
// make)` deletes the window made for another shop and makes one for this shop.
// On a shop change the program closes every window of its main window but
// those kept across shops (closeShopWindows); before that, and before the
// program ends, the windows showing are closed as the user would close them,
// and one that refuses stops the change (closeShowingWindows).
//
// platform::KeptWindow<T> is the single-window form, for a window that keeps
// one child window of its own as a member.

#include "platform/ui/OwnedWindows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <typeindex>
#include <utility>

namespace platform {

template <class Window> class KeptWindow
{
public:
    template <class Make> Window *get(Make &&make)
    {
        if (!m_window)
            m_window = make();
        return m_window.data();
    }

    // As get, for the shop whose folder is `key`: a window made for another
    // key is deleted first.
    template <class Make> Window *getFor(const QString &key, Make &&make)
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

class KeptWindows : public QObject
{
public:
    // The registry of the program whose main window is `owner`: a child of
    // it, and the parent of every window it makes.
    explicit KeptWindows(QWidget *owner) : QObject(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("keptWindows"));
    }

    QWidget *owner() const { return m_owner; }

    template <class Window, class Make> Window *get(Make &&make, const QString &tag = {})
    {
        Entry &entry = m_windows[{std::type_index(typeid(Window)), tag}];
        if (!entry.window)
            entry.window = make(m_owner.data());
        return static_cast<Window *>(entry.window.data());
    }

    // As get, for the shop whose folder is `shopKey`: a window made for
    // another shop is deleted first.
    template <class Window, class Make>
    Window *getFor(const QString &shopKey, Make &&make, const QString &tag = {})
    {
        Entry &entry = m_windows[{std::type_index(typeid(Window)), tag}];
        if (entry.window && entry.shopKey != shopKey)
            delete entry.window.data();
        entry.shopKey = shopKey;
        return get<Window>(std::forward<Make>(make), tag);
    }

    // The window when it was made and still exists, nullptr otherwise.
    template <class Window> Window *existing(const QString &tag = {}) const
    {
        const auto found = m_windows.find({std::type_index(typeid(Window)), tag});
        return found == m_windows.end() ? nullptr : static_cast<Window *>(found->second.window.data());
    }

    // A window of the program that holds no shop and stays for the program's
    // run (the connection parameters, the request log, the calculator).
    void keepAcrossShops(QWidget *window)
    {
        if (window && !m_acrossShops.contains(window))
            m_acrossShops.append(window);
    }
    QList<QWidget *> acrossShops() const
    {
        QList<QWidget *> windows;
        for (const QPointer<QWidget> &window : m_acrossShops)
            if (window)
                windows.append(window.data());
        return windows;
    }

    // What is being left when the showing windows are asked to close.
    enum class Leaving {
        Shop,    // the open shop, for another: the windows kept across shops stay
        Program, // the program: every window
    };

    // Before the shop or the program goes: the owner's windows that are
    // showing close first, each through its own close handling (a question
    // about work not yet sent) while the shop they work on is still open.
    // False when one refused (the user answered "Отмена"): the caller stops,
    // and the program and its shop stay as they are.
    bool closeShowingWindows(Leaving leaving)
    {
        if (!m_owner)
            return true;
        return ::platform::closeShowingWindows(m_owner,
                                               leaving == Leaving::Shop ? acrossShops() : QList<QWidget *>{});
    }

    // Before the open shop closes for another: every window of the owner
    // goes but those kept across shops and `alsoKept`; each is made again,
    // for the next shop, when it is next asked for.
    void closeShopWindows(const QList<QWidget *> &alsoKept = {})
    {
        if (m_owner)
            deleteOwnedWindows(m_owner, acrossShops() + alsoKept);
    }

private:
    struct Entry
    {
        QPointer<QWidget> window;
        QString shopKey;
    };
    QPointer<QWidget> m_owner;
    std::map<std::pair<std::type_index, QString>, Entry> m_windows;
    QList<QPointer<QWidget>> m_acrossShops;
};

} // namespace platform
