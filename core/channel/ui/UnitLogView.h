#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace platform {
class BusyCursor;
}

namespace core::channel {
class RequestChannel;
}

namespace core {

// The request log window "Журнал Интернет-соединений", a view of the program's
// request channel (core::channel::RequestChannel, which the program's frame
// owns): the dialogue log, the raw traffic while its page is shown, the
// transfer indicators, the busy picture on the server button of the window
// that took the channel, and message boxes for the channel's questions and
// failures (unless the program set its own). One instance per program
// (FLogView), created at start and kept to the end; it observes the channel's
// signals and sends nothing itself.
//
// The windows that use the channel reach it through the program's
// core::StorefrontServices, which the program object makes
// (core::channel::storefrontServices): taking the channel sets StatusButton,
// the button this view shows busy, and runs AInitiateExecute() here.
//
// The window may be shown beside any window, also beside a modal one that is
// using the channel: it then attaches itself to that modal window so that it
// stays usable (Qt blocks every other top-level window while a modal one is up).
class TFLogView : public QWidget
{
    Q_OBJECT
public:
    // The channel outlives the view.
    explicit TFLogView(core::channel::RequestChannel &channel, QWidget *parent = nullptr);
    ~TFLogView() override;

    // Which button shows the request under way as busy: the server button of
    // the window that took the channel last. Written by the program's
    // services value when a window takes the channel; this view only reads it.
    QPointer<QAbstractButton> StatusButton;

    // The channel this view shows.
    core::channel::RequestChannel &channel() const { return m_channel; }

    // Clears the log and the monitor, resets the indicators and applies the
    // connection's proxy: a window that takes the channel starts afresh.
    void AInitiateExecute();

    // The server menu's "Журнал": hides the window when it is on screen,
    // otherwise shows it (without a modal loop) beside the active window.
    void ALogViewExecute();
    void showBeside();

    // Indicator pictures: 0 receiving idle, 1 receiving, 2 sending idle,
    // 3 sending, 8 server button idle, 9 server button busy. The server button
    // also carries the number as its property "indicator".
    static QIcon indicatorIcon(int index);
    // Where the channel's boxes go: over the log while it is on screen, else
    // over the window that made the request (null for none known).
    static QWidget *messageOwner(const QPointer<TFLogView> &view);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTabWidget *PCLog;
    QPlainTextEdit *MLog;     // "Диалог с сервером"
    QPlainTextEdit *MMonitor; // "Мониторинг": raw traffic, recorded only while shown
    QToolButton *TBRD;
    QToolButton *TBTD;
    QProgressBar *GServer;

    bool recording() const;
    void record(bool sent, const QByteArray &bytes);
    void setGauge(qint64 done, qint64 total);
    void showBusy(bool busy);
    void attachToModal();
    // The window that made the request under way (null for none known), the
    // owner of the channel's boxes and their caption: that window's.
    static QWidget *requester(const QPointer<TFLogView> &view);
    static QString requesterCaption(const QPointer<TFLogView> &view);

    core::channel::RequestChannel &m_channel;
    QTimer *m_sendReset;
    QTimer *m_receiveReset;
    // The server button of the request under way (StatusButton when its
    // attempt began), and whether the busy cursor is up.
    QPointer<QAbstractButton> m_busyButton;
    std::unique_ptr<platform::BusyCursor> m_cursor; // while a request waits for its reply
};

} // namespace core
