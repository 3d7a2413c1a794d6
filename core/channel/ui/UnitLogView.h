#pragma once

#include "core/channel/ChannelPolicy.h"
#include "core/channel/ConnectionSettings.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QAbstractButton;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TFConnectParam;

namespace platform {
class BusyCursor;
}

namespace core::channel {
class RequestChannel;
}

// The request log window "Журнал Интернет-соединений", a view of the program's
// request channel (core::channel::RequestChannel, which it owns): the dialogue
// log, the raw traffic while its page is shown, the transfer indicators, and
// message boxes for the channel's questions and failures. One instance per
// program (FLogView), created at start and kept to the end.
//
// For the windows that use the channel it keeps the channel's fields and
// actions: they fill the public fields and run ADoQueryExecute(), which hands
// them to RequestChannel::send() and puts the reply back into the fields.
// Logic without windows calls channel().send() directly.
//
// Caller protocol:
//  1. When its window opens (and again after any window it opened has used the
//     channel): set StatusButton to its own server button, run
//     AInitiateExecute(), set ScriptPath.
//  2. Per request: set Command and, as the command needs, Values, DataFile,
//     StringData, SaveFileName; run ADoQueryExecute().
//  3. Test ErrorCode: empty means success, and only then read Answer. On
//     failure the user has already been told (unless Silent).
//
// ADoQueryExecute() blocks its caller until the reply is handled, while the
// windows keep working (a local event loop). Requests are strictly one at a
// time: a request started while another is waiting (from a click or a timer
// handled during the wait) is refused with ErrorCode "ChannelBusy" and sends
// nothing. A "NoAnswer" may ask whether to repeat (per policy); Yes sends the
// same request again, with its own log lines. Each failure's reason (TLS, name
// lookup, HTTP status, a body that could not be built) ends its answer line.
// A reply past the memory limit ends with "ReplyTooLarge", a "ZIP_FILE" archive
// that could not be stored with "FileNotSaved". Afterwards Command, Values,
// DataFile, StringData, StringBytes, SaveFileName and SecretAnswer are empty; ScriptPath, DataFileType,
// ShowValues, Silent and StatusButton stay.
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

    // Request fields, set by the caller.
    QString ScriptPath;   // appended to the shop address, "/admin/hit_goods.php"
    QString Command;      // part "command", left out when empty
    QString Values;       // part "values" (already encoded by the caller), left out when empty
    QString DataFile;     // a file sent as "data_file", left out when empty
    QString DataFileType; // content type of both file parts ("application/msword")
    QString StringData;   // text sent zipped as "SomeData.xml" in "string_file"
    QByteArray StringBytes; // bytes sent zipped as they stand, in place of StringData
    QString SaveFileName; // name proposed when a "ZIP_FILE" reply is saved
    bool Silent = false;  // failures show nothing and offer no repeat
    bool ShowValues = true; // Values appear in the request log
    // The next reply holds passwords: its answer line and raw traffic show
    // only a marker. Cleared after each request, like Values.
    bool SecretAnswer = false;
    QPointer<QAbstractButton> StatusButton; // the caller's server button, shows busy/idle

    // Outcome of the last request.
    QString ErrorCode;      // empty on success, else a result word (core::channel::kNoAnswer, ...)
    QString Answer;         // the reply's value on success, the failure text on failure
    QByteArray AnswerBytes; // Answer as the server sent it (Windows-1251), for XML parsers

    void AInitiateExecute();
    void ADoQueryExecute();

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
    void clearRequestFields();
    bool recording() const;
    void record(bool sent, const QByteArray &bytes);
    void setGauge(qint64 done, qint64 total);
    void showBusy(bool busy);
    void attachToModal();
    QWidget *messageOwner() const;

    core::channel::RequestChannel *m_channel;
    QTimer *m_sendReset;
    QTimer *m_receiveReset;
    // The server button of the request under way, and whether the busy cursor is up.
    QPointer<QAbstractButton> m_busyButton;
    std::unique_ptr<platform::BusyCursor> m_cursor; // while a request waits for its reply
};
