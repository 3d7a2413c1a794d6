#include "core/channel/ui/UnitLogView.h"
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <climits>

using namespace Qt::StringLiterals;
using namespace core::channel;

namespace core {

namespace {

QString monitorNotice()
{
    return u"Мониторинг передаваемых данных ведется, только если данная закладка активна!"_s;
}

QColor indicatorColor(int index)
{
    switch (index) {
    case 1:
        return QColor(0, 200, 0); // receiving
    case 3:
        return QColor(220, 0, 0); // sending
    case 9:
        return QColor(255, 160, 0); // server busy
    case 8:
        return QColor(70, 110, 200); // server idle
    default:
        return QColor(150, 150, 150); // idle indicators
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

TFLogView::TFLogView(RequestChannel &channel, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_channel(channel), m_sendReset(new QTimer(this)),
      m_receiveReset(new QTimer(this))
{
    setObjectName(u"FLogView"_s);
    setWindowTitle(logCaption());
    resize(560, 320);

    PCLog = new QTabWidget(this);
    PCLog->setObjectName(u"PCLog"_s);
    MLog = new QPlainTextEdit(PCLog);
    MLog->setObjectName(u"MLog"_s);
    MLog->setReadOnly(true);
    MMonitor = new QPlainTextEdit(PCLog);
    MMonitor->setObjectName(u"MMonitor"_s);
    MMonitor->setReadOnly(true);
    MMonitor->setPlainText(monitorNotice());
    PCLog->addTab(MLog, u"Диалог с сервером"_s);
    PCLog->addTab(MMonitor, u"Мониторинг"_s);

    auto *bar = new QToolBar(this);
    TBRD = new QToolButton(bar);
    TBRD->setObjectName(u"TBRD"_s);
    TBRD->setText(u"RD"_s);
    TBRD->setIcon(indicatorIcon(0));
    TBRD->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBTD = new QToolButton(bar);
    TBTD->setObjectName(u"TBTD"_s);
    TBTD->setText(u"TD"_s);
    TBTD->setIcon(indicatorIcon(2));
    TBTD->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    GServer = new QProgressBar(bar);
    GServer->setObjectName(u"GServer"_s);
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
    connect(&m_channel, &RequestChannel::sendStarted, this, [this](qint64 total) {
        m_sendReset->stop();
        setGauge(0, total);
        TBTD->setIcon(indicatorIcon(3));
    });
    connect(&m_channel, &RequestChannel::sendProgress, this, &TFLogView::setGauge);
    connect(&m_channel, &RequestChannel::sendFinished, m_sendReset, qOverload<>(&QTimer::start));
    connect(&m_channel, &RequestChannel::receiveStarted, this, [this](qint64 total) {
        m_receiveReset->stop();
        setGauge(0, total);
        TBRD->setIcon(indicatorIcon(1));
    });
    connect(&m_channel, &RequestChannel::receiveProgress, this, &TFLogView::setGauge);
    connect(&m_channel, &RequestChannel::receiveFinished, m_receiveReset, qOverload<>(&QTimer::start));
    connect(&m_channel, &RequestChannel::logLine, MLog, &QPlainTextEdit::appendPlainText);
    connect(&m_channel, &RequestChannel::traffic, this, &TFLogView::record);
    connect(&m_channel, &RequestChannel::attemptStarted, this, [this] { showBusy(true); });
    connect(&m_channel, &RequestChannel::attemptFinished, this, [this] { showBusy(false); });
    // The channel outlives its view: what it asks of the view after the view
    // has gone is answered without it.
    const QPointer<TFLogView> view(this);
    m_channel.setTrafficWanted([view] { return view && view->recording(); });

    // The channel's questions and failures as message boxes beside the window
    // that made the request, under that window's caption (the user reads
    // whose request failed, not the log's name); a program may have set its own.
    ChannelPolicy &p = m_channel.policy();
    if (!p.askRepeat)
        p.askRepeat = [view](const QString &question) {
            return platform::Messages::askYesNo(messageOwner(view), question, requesterCaption(view));
        };
    if (!p.showError)
        p.showError = [view](const QString &message) {
            platform::Messages::error(messageOwner(view), message, requesterCaption(view));
        };
    if (!p.chooseSaveFile)
        p.chooseSaveFile = [view](const QString &proposed) {
            QWidget *owner = messageOwner(view);
            // Proposed in the user's own folder, and an existing file is
            // replaced only when the user says so.
            QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                folder = QDir::homePath();
            const QString file = platform::Messages::saveFileName(
                owner, u"Имя файла архива"_s, QDir(folder).filePath(proposed), u"*.zip|*.zip"_s, u"zip"_s);
            if (!file.isEmpty() && QFileInfo::exists(file) &&
                !platform::Messages::askYesNo(owner, u"Файл с таким именем уже существует перезаписать?"_s,
                                              requesterCaption(view)))
                return QString();
            return file;
        };

    // A modal window that opens while the log is on screen would block it.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { attachToModal(); });
}

TFLogView::~TFLogView() = default;

QWidget *TFLogView::requester(const QPointer<TFLogView> &view)
{
    // The window whose server button shows the request under way.
    if (view && view->m_busyButton && view->m_busyButton->window() != view)
        return view->m_busyButton->window();
    // A request no button shows (a second one, refused while one waits, or
    // one sent by a window without a server button) names nobody to the
    // channel: the window the user is in is the only one that can have sent it.
    QWidget *current =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    return current == view ? nullptr : current;
}

QWidget *TFLogView::messageOwner(const QPointer<TFLogView> &view)
{
    // Over the log while it is on screen, else over the window that made the request.
    if (view && view->isVisible())
        return view;
    return requester(view);
}

QString TFLogView::requesterCaption(const QPointer<TFLogView> &view)
{
    const QWidget *window = requester(view);
    if (window && !window->windowTitle().isEmpty())
        return window->windowTitle();
    return platform::Messages::programCaption();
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

    m_channel.applyConnectionProxy();
}

void TFLogView::showBusy(bool busy)
{
    if (busy && !m_cursor) {
        // The button of the window that made the request: one that another
        // window sets meanwhile must not take over this request's indicator.
        m_busyButton = StatusButton;
        m_cursor = std::make_unique<platform::BusyCursor>(Qt::BusyCursor);
    } else if (!busy) {
        m_cursor.reset();
    }
    if (m_busyButton) {
        const int picture = busy ? 9 : 8;
        m_busyButton->setIcon(indicatorIcon(picture));
        m_busyButton->setProperty("indicator", picture);
        m_busyButton->repaint();
    }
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

void TFLogView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace core
