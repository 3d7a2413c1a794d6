#pragma once

#include "core/channel/ChannelPolicy.h"
#include "core/channel/ConnectionSettings.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QAbstractButton;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TFConnectParam;

namespace core::channel {
class RequestChannel;
}

// The request log window "Журнал Интернет-соединений", a view of the program's
// request channel (core::channel::RequestChannel, which it owns): the dialogue
// log, the raw traffic while its page is shown, the transfer indicators, and
// message boxes for the channel's questions and failures. One instance per
// program (FLogView), created at start and kept to the end.
//
// The windows that use the channel build each request as a value
// (core::channel::Request) and send it with channel().send(); the view shows
// its lines, traffic and transfer, and the busy state on the caller's server
// button.
//
// Caller protocol:
//  1. When its window opens (and again after any window it opened has used the
//     channel): set StatusButton to its own server button and run
//     AInitiateExecute().
//  2. Per request: channel().send(request), and test the reply's errorCode:
//     empty means success, and only then read its answer. On failure the user
//     has already been told (unless the request was silent).
//
// send() blocks its caller until the reply is handled, while the windows keep
// working (a local event loop); see RequestChannel.h for the refusal of a
// request made meanwhile and the "repeat?" question, ChannelPolicy.h for the
// result words.
//
// The window may be shown beside any window, also beside a modal one that is
// using the channel: it then attaches itself to that modal window so that it
// stays usable (Qt blocks every other top-level window while a modal one is up).
class TFLogView : public QWidget
{
    Q_OBJECT
public:
    explicit TFLogView(core::channel::ChannelPolicy policy = core::channel::ChannelPolicy::vendbase(),
                       QWidget *parent = nullptr);
    ~TFLogView() override;

    // Which button shows the request under way as busy: the server button of
    // the window that took the channel last.
    QPointer<QAbstractButton> StatusButton;

    // Clears the log and the monitor, resets the indicators and applies the
    // connection's proxy: a window that takes the channel starts afresh.
    void AInitiateExecute();

    // Where the address, password and proxy come from: read at every request
    // (address, password) and when the channel is taken (proxy).
    void setConnectionSource(std::function<core::channel::ConnectionSettings()> source);
    // The connection dialog as that source; its "Сохранить" applies the proxy at once.
    void useConnectParam(TFConnectParam *dialog);
    // Sets the HTTP client's proxy (basic authentication) from these settings.
    void ApplyProxySettings(const core::channel::ConnectionSettings &settings);

    // Tray programs: shows a failure in the tray when the main window is hidden
    // and returns true; returns false when a message box should show it.
    using TrayNotifier = std::function<bool(const QString &title, const QString &message)>;
    void setTrayNotifier(TrayNotifier notifier);

    // Five minutes without data by default.
    void setReadTimeout(std::chrono::milliseconds timeout);

    bool isBusy() const;
    const core::channel::ChannelPolicy &policy() const;
    core::channel::RequestChannel &channel() const { return *m_channel; }

    // The server menu's "Журнал": hides the window when it is on screen,
    // otherwise shows it (without a modal loop) beside the active window.
    void ALogViewExecute();
    void showBeside();

    // Indicator pictures: 0 receiving idle, 1 receiving, 2 sending idle,
    // 3 sending, 8 server button idle, 9 server button busy. The server button
    // also carries the number as its property "indicator".
    static QIcon indicatorIcon(int index);

    // Components.
    QTabWidget *PCLog;
    QPlainTextEdit *MLog;     // "Диалог с сервером"
    QPlainTextEdit *MMonitor; // "Мониторинг": raw traffic, recorded only while shown
    QToolButton *TBRD;
    QToolButton *TBTD;
    QProgressBar *GServer;

signals:
    // A failure was reported to the user (message box, question or tray).
    void failureReported(const QString &errorCode, const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool recording() const;
    void record(bool sent, const QByteArray &bytes);
    void setGauge(qint64 done, qint64 total);
    void showBusy(bool busy);
    void attachToModal();
    QWidget *messageOwner() const;

    core::channel::RequestChannel *m_channel;
    QTimer *m_sendReset;
    QTimer *m_receiveReset;
    // The server button of the request under way (StatusButton when its
    // attempt began), and whether the busy cursor is up.
    QPointer<QAbstractButton> m_busyButton;
    bool m_cursorSet = false;
};
