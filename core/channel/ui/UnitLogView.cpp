#include "core/channel/ui/UnitLogView.h"

#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ChannelRequest.h"
#include "core/channel/HttpTransport.h"
#include "core/channel/ReplyClassifier.h"
#include "platform/Failure.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIODevice>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <climits>
#include <memory>

using namespace Qt::StringLiterals;
using namespace core::channel;

struct TFLogView::Outcome
{
    QString errorCode;
    QString answer;
    QByteArray answerBytes;
};

namespace {

QString monitorNotice()
{
    return u"Мониторинг передаваемых данных ведется, только если данная закладка активна!"_s;
}

QColor indicatorColor(int index)
{
    switch (index) {
    case 1: return QColor(0, 200, 0);     // receiving
    case 3: return QColor(220, 0, 0);     // sending
    case 9: return QColor(255, 160, 0);   // server busy
    case 8: return QColor(70, 110, 200);  // server idle
    default: return QColor(150, 150, 150); // idle indicators
    }
}

} // namespace

QIcon TFLogView::indicatorIcon(int index)
{
    static QHash<int, QIcon> cache;
    if (!cache.contains(index)) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::darkGray);
        painter.setBrush(indicatorColor(index));
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        cache.insert(index, QIcon(pixmap));
    }
    return cache.value(index);
}

TFLogView::TFLogView(ChannelPolicy policy, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_policy(std::move(policy))
    , m_http(new HttpTransport(this))
    , m_sendReset(new QTimer(this))
    , m_receiveReset(new QTimer(this))
{
    setObjectName(u"FLogView"_s);
    setWindowTitle(logCaption());
    resize(560, 320);

    PCLog = new QTabWidget(this);
    MLog = new QPlainTextEdit(PCLog);
    MLog->setReadOnly(true);
    MMonitor = new QPlainTextEdit(PCLog);
    MMonitor->setReadOnly(true);
    MMonitor->setPlainText(monitorNotice());
    PCLog->addTab(MLog, u"Диалог с сервером"_s);
    PCLog->addTab(MMonitor, u"Мониторинг"_s);

    auto *bar = new QToolBar(this);
    TBRD = new QToolButton(bar);
    TBRD->setText(u"RD"_s);
    TBRD->setIcon(indicatorIcon(0));
    TBRD->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBTD = new QToolButton(bar);
    TBTD->setText(u"TD"_s);
    TBTD->setIcon(indicatorIcon(2));
    TBTD->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    GServer = new QProgressBar(bar);
    GServer->setRange(0, 100);
    GServer->setValue(0);
    GServer->setTextVisible(false);
    bar->addWidget(TBRD);
    bar->addWidget(TBTD);
    bar->addWidget(GServer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PCLog, 1);
    layout->addWidget(bar);

    connect(TBRD, &QToolButton::clicked, this, [this] {
        platform::Messages::information(this, u"Индикатор приема данных сервером"_s, logCaption());
    });
    connect(TBTD, &QToolButton::clicked, this, [this] {
        platform::Messages::information(this, u"Индикатор передачи данных серверу"_s, logCaption());
    });

    for (QTimer *timer : {m_sendReset, m_receiveReset}) {
        timer->setSingleShot(true);
        timer->setInterval(200);
    }
    connect(m_sendReset, &QTimer::timeout, this, [this] {
        GServer->setValue(0);
        TBTD->setIcon(indicatorIcon(2));
    });
    connect(m_receiveReset, &QTimer::timeout, this, [this] {
        GServer->setValue(0);
        TBRD->setIcon(indicatorIcon(0));
    });
    connect(m_http, &HttpTransport::sendStarted, this, [this](qint64 total) {
        m_sendReset->stop();
        setGauge(0, total);
        TBTD->setIcon(indicatorIcon(3));
    });
    connect(m_http, &HttpTransport::sendProgress, this, &TFLogView::setGauge);
    connect(m_http, &HttpTransport::sendFinished, m_sendReset, qOverload<>(&QTimer::start));
    connect(m_http, &HttpTransport::receiveStarted, this, [this](qint64 total) {
        m_receiveReset->stop();
        setGauge(0, total);
        TBRD->setIcon(indicatorIcon(1));
    });
    connect(m_http, &HttpTransport::receiveProgress, this, &TFLogView::setGauge);
    connect(m_http, &HttpTransport::receiveFinished, m_receiveReset, qOverload<>(&QTimer::start));

    // A modal window that opens while the log is on screen would block it.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { attachToModal(); });
}

TFLogView::~TFLogView() = default;

void TFLogView::setConnectionSource(std::function<ConnectionSettings()> source)
{
    m_connection = std::move(source);
}

void TFLogView::useConnectParam(TFConnectParam *dialog)
{
    QPointer<TFConnectParam> guarded(dialog);
    setConnectionSource([guarded] { return guarded ? guarded->settings() : ConnectionSettings{}; });
    connect(dialog, &TFConnectParam::proxySettingsChanged, this, &TFLogView::ApplyProxySettings);
}

void TFLogView::ApplyProxySettings(const ConnectionSettings &settings)
{
    m_http->setProxy(proxyOf(settings));
}

void TFLogView::setTrayNotifier(TrayNotifier notifier)
{
    m_trayNotifier = std::move(notifier);
}

void TFLogView::setReadTimeout(std::chrono::milliseconds timeout)
{
    m_http->setReadTimeout(timeout);
}

void TFLogView::AInitiateExecute()
{
    MLog->clear();
    MMonitor->setPlainText(monitorNotice());
    PCLog->setCurrentIndex(0);

    GServer->setValue(0);
    TBRD->setIcon(indicatorIcon(0));
    TBTD->setIcon(indicatorIcon(2));
    m_receiveReset->stop();

    ApplyProxySettings(m_connection ? m_connection() : ConnectionSettings{});

    DataFileType = u"application/msword"_s;
    ScriptPath.clear();
    clearRequestFields();
    Silent = false;
    ShowValues = true;
}

void TFLogView::clearRequestFields()
{
    DataFile.clear();
    Values.clear();
    Command.clear();
    StringData.clear();
    SaveFileName.clear();
}

void TFLogView::ADoQueryExecute()
{
    if (m_busy) {
        refuseBusy();
        return;
    }
    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });

    // The request as the caller set it: a repeat sends exactly this again, even
    // if something handled during the wait touched the public fields.
    const RequestFields fields{Command, Values, DataFile, DataFileType, StringData, ShowValues};
    const QString scriptPath = ScriptPath;
    const QString saveFileName = SaveFileName;
    const bool silent = Silent;
    const QPointer<QAbstractButton> button = StatusButton;

    Outcome outcome;
    for (;;) {
        outcome = runOnce(fields, scriptPath, saveFileName, button);
        ErrorCode = outcome.errorCode;
        Answer = outcome.answer;
        AnswerBytes = outcome.answerBytes;
        if (silent || outcome.errorCode.isEmpty())
            break;
        const QString message = m_policy.failureMessage(outcome.errorCode, outcome.answer);
        emit failureReported(outcome.errorCode, message);
        if (outcome.errorCode == kNoAnswer && m_policy.askToRepeat) {
            if (platform::Messages::askYesNo(messageOwner(), message, logCaption()))
                continue;
            break;
        }
        notifyFailure(message);
        break;
    }
    // A refused request during a message box above must not leave its word here.
    ErrorCode = outcome.errorCode;
    Answer = outcome.answer;
    AnswerBytes = outcome.answerBytes;
    clearRequestFields();
}

TFLogView::Outcome TFLogView::runOnce(const RequestFields &fields, const QString &scriptPath,
                                      const QString &saveFileName, QAbstractButton *button)
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    bool cursorSet = true;
    const auto restoreCursor = qScopeGuard([&cursorSet] {
        if (cursorSet)
            QGuiApplication::restoreOverrideCursor();
    });
    QPointer<QAbstractButton> statusButton(button);
    if (statusButton) {
        statusButton->setIcon(indicatorIcon(9));
        statusButton->setProperty("indicator", 9);
        statusButton->repaint();
    }

    const ConnectionSettings connection = m_connection ? m_connection() : ConnectionSettings{};
    ClassifiedReply reply;
    try {
        const MultipartBody body = buildRequestBody(fields, connection, m_policy);
        // A body with a file goes straight from the disk while it is sent: a
        // large file is neither held in memory nor copied before sending.
        std::unique_ptr<QIODevice> device;
        QByteArray bytes;
        if (body.hasDiskParts())
            device = body.toDevice();
        else
            bytes = body.toBytes();
        const qint64 length = device ? device->size() : bytes.size();
        MLog->appendPlainText(requestLogLine(QTime::currentTime(), fields));
        const std::optional<QUrl> url = requestUrl(connection.url, scriptPath);
        if (recording()) {
            // A user name and password typed into the address are not shown either.
            QByteArray head = "POST " + (url ? url->toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) : QByteArray())
                              + " HTTP/1.1\r\nHost: "
                              + (url ? url->adjusted(QUrl::RemoveUserInfo).authority().toUtf8() : QByteArray())
                              + "\r\nContent-Type: " + body.contentType()
                              + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n";
            for (const auto &[name, value] : HttpTransport::fixedHeaders())
                head += name + ": " + value + "\r\n";
            // The password never shows; neither do values the caller keeps out of the log.
            QList<QByteArray> masked{"code"};
            if (!fields.showValues)
                masked.append("values");
            record(true, head + "\r\n" + body.toMaskedBytes(masked));
        }
        if (!url)
            throw platform::Failure(u"Неверный адрес интернет-магазина"_s);
        const HttpTransport::Result result = device ? m_http->post(*url, device.get(), body.contentType())
                                                    : m_http->post(*url, bytes, body.contentType());
        if (recording() && result.status != 0) {
            QByteArray head = "HTTP/1.1 " + QByteArray::number(result.status) + ' ' + result.reason + "\r\n";
            for (const auto &[name, value] : result.headers)
                head += name + ": " + value + "\r\n";
            record(false, head + "\r\n" + result.body);
        }
        reply = result.ok ? classifyReply(result.body, m_policy) : noAnswerReply(m_policy);
    } catch (const platform::Failure &) {
        reply = noAnswerReply(m_policy);
    }

    if (reply.isZipFile)
        saveZipFile(reply.zipFileData, saveFileName);

    if (statusButton) {
        statusButton->setIcon(indicatorIcon(8));
        statusButton->setProperty("indicator", 8);
        statusButton->repaint();
    }
    QGuiApplication::restoreOverrideCursor();
    cursorSet = false;
    MLog->appendPlainText(answerLogLine(QTime::currentTime(), reply.logText));
    return Outcome{reply.errorCode, reply.answer, reply.answerBytes};
}

void TFLogView::saveZipFile(const QByteArray &data, const QString &proposed)
{
    const QString path = platform::Messages::saveFileName(messageOwner(), u"Имя файла архива"_s, proposed,
                                                          u"*.zip|*.zip"_s, u"zip"_s);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        platform::Messages::error(messageOwner(),
                                  u"Не удалось записать файл \"%1\": %2"_s.arg(path, file.errorString()),
                                  logCaption());
}

void TFLogView::notifyFailure(const QString &message)
{
    if (m_policy.trayWhenHidden && m_trayNotifier && m_trayNotifier(trayFailureTitle(), message))
        return;
    platform::Messages::error(messageOwner(), message, logCaption());
}

void TFLogView::refuseBusy()
{
    const bool silent = Silent;
    ErrorCode = kChannelBusy;
    Answer = m_policy.failureMessage(ErrorCode, {});
    AnswerBytes.clear();
    clearRequestFields();
    if (silent)
        return;
    // Reported like any other failure, so a tray program whose window is hidden
    // shows a balloon rather than a message box.
    emit failureReported(ErrorCode, Answer);
    notifyFailure(Answer);
}

bool TFLogView::recording() const
{
    return isVisible() && PCLog->currentWidget() == MMonitor;
}

void TFLogView::record(bool sent, const QByteArray &bytes)
{
    MMonitor->appendPlainText(monitorBlock(sent, bytes));
}

void TFLogView::setGauge(qint64 done, qint64 total)
{
    // The gauge counts in int; very large transfers count in kilobytes.
    const int shift = total > INT_MAX ? 10 : 0;
    GServer->setMaximum(total > 0 ? static_cast<int>(total >> shift) : 0);
    GServer->setValue(static_cast<int>(std::max<qint64>(0, done) >> shift));
}

void TFLogView::ALogViewExecute()
{
    if (isVisible())
        hide();
    else
        showBeside();
}

void TFLogView::showBeside()
{
    show();
    raise();
    attachToModal();
}

void TFLogView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    attachToModal();
}

void TFLogView::attachToModal()
{
    QWindow *own = windowHandle();
    if (!own || !isVisible())
        return;
    // A window that is a transient child of the modal window is not blocked by
    // it. Only the window system relation changes: the widget keeps its parent,
    // so a modal dialog that is destroyed cannot take the log with it.
    QWindow *modal = QGuiApplication::modalWindow();
    // A box the log shows itself (a failure, the repeat question) belongs to
    // the log: attaching to it would make each the other's transient parent,
    // a loop that window managers and Qt's own ancestry walks do not expect.
    if (modal && modal->transientParent() == own)
        return;
    QWindow *wanted = nullptr;
    if (modal && modal != own)
        wanted = modal;
    else if (parentWidget())
        wanted = parentWidget()->window()->windowHandle();
    if (own->transientParent() != wanted)
        own->setTransientParent(wanted);
}

QWidget *TFLogView::messageOwner() const
{
    if (isVisible())
        return const_cast<TFLogView *>(this);
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void TFLogView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
