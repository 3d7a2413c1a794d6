#pragma once

// A small web view that shows one page of a web site for preview: "about:blank"
// or an http/https address, nothing else. It is a looking glass, not a
// browser: the shown page's links, forms and history lead nowhere, it opens no
// window, has no bridge to the program (no web channel) and no access to local
// files, and it keeps no cookies or cache on disk. The web engine starts with
// the first navigation, so a window whose preview stays off starts none.
//
// PreviewTimer is the pause a preview that follows a moving cursor waits
// before it loads: a one-shot timer that is not restarted while it runs, so
// the page follows at most once per interval and shows the latest item.
// Tests hand in one they fire themselves.
//
// The preview is made by the web-engine module (see WebWindows.h), loaded the
// first time one is made.

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace platform {

class PagePreview : public QWidget
{
    Q_OBJECT

public:
    // Loads the web-engine module when it is not yet loaded; throws Failure
    // when it cannot be.
    static PagePreview *create(QWidget *parent = nullptr);

    // Loads the address when it is "about:blank" or an http/https address with
    // a host; anything else (a file, data or script address) shows
    // "about:blank" instead. Returns whether the address was taken.
    virtual bool navigate(const QUrl &address) = 0;
    // The address of the last navigation (empty before the first).
    QUrl requestedAddress() const { return m_requested; }

    static bool isPreviewable(const QUrl &address);

Q_SIGNALS:
    // A navigation has started, to this address.
    void navigationStarted(const QUrl &address);

protected:
    explicit PagePreview(QWidget *parent);

    QUrl m_requested;
};

class PreviewTimer : public QObject
{
    Q_OBJECT

public:
    explicit PreviewTimer(int intervalMs = 500, QObject *parent = nullptr);

    // Starts the timer unless it already runs.
    virtual void start();
    virtual void stop();
    virtual bool isActive() const;

Q_SIGNALS:
    void timeout();

private:
    QTimer m_timer;
};

} // namespace platform
