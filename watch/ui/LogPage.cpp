#include "watch/ui/LogPage.h"

#include "core/base/ProgramIni.h"
#include "core/channel/RequestChannel.h"
#include "platform/Failure.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "watch/PollRequests.h"
#include "watch/PollingAgent.h"
#include "watch/WatchSettings.h"
#include "watch/ui/Announcer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace watch {

namespace {

// Between rows of a long reply the window answers (and "Прервать" is seen)
// this often, not after every row.
constexpr int kLogEventsEveryMs = 50;
// Rows go into the tree and the log in groups of this many, each group before
// the job may pause to show it: the log lays out and the tree places its new
// visitors once a group, not once a row.
constexpr size_t kRowsShownTogether = 100;

QTextCharFormat logLineFormat(const watch::LogLine &line)
{
    QTextCharFormat format;
    if (line.style == watch::LogStyle::DateLine) {
        format.setForeground(QColor(Qt::black));
        format.setFontWeight(QFont::Bold);
        format.setFontUnderline(true);
        return format;
    }
    const watch::LogColour colour = watch::visitorColour(line.number);
    format.setForeground(QColor(colour.red, colour.green, colour.blue));
    format.setFontWeight(QFont::Normal);
    format.setFontUnderline(false);
    return format;
}

} // namespace

LogPage::LogPage(const WatchContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"TSLog"_s);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PCLog"_s);

    auto *byVisitor = new QWidget(m_pages);
    m_tree = new QTreeWidget(byVisitor);
    m_tree->setObjectName(u"TVLog"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_diffTime = new QGroupBox(u"Внимание!"_s, byVisitor);
    m_diffTime->setObjectName(u"GBDiffTime"_s);
    auto *picture = new QLabel(m_diffTime);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // The texts are the program's own, but plain text all the same.
    m_diffName = new QLabel(m_diffTime);
    m_diffName->setObjectName(u"LDiffName"_s);
    m_diffName->setTextFormat(Qt::PlainText);
    m_diffName->setWordWrap(true);
    m_diffType = new QLabel(m_diffTime);
    m_diffType->setObjectName(u"LDiffType"_s);
    m_diffType->setTextFormat(Qt::PlainText);
    m_diffType->setWordWrap(true);
    m_autoTimePlus = new QPushButton(u"Автокорректировка"_s, m_diffTime);
    m_autoTimePlus->setObjectName(u"BAutoTimePlus"_s);
    auto *diffName = m_diffName;
    auto *diffType = m_diffType;
    auto *autoTimePlus = m_autoTimePlus;
    auto *diffGrid = new QGridLayout(m_diffTime);
    // The lag line runs under the picture too, so the box fits the narrow window.
    diffGrid->addWidget(picture, 0, 0, Qt::AlignTop);
    diffGrid->addWidget(diffName, 0, 1, 1, 2);
    diffGrid->addWidget(diffType, 1, 0, 1, 2);
    diffGrid->addWidget(autoTimePlus, 1, 2);
    diffGrid->setColumnStretch(1, 1);

    auto *visitorLayout = new QVBoxLayout(byVisitor);
    visitorLayout->setContentsMargins(0, 0, 0, 0);
    visitorLayout->addWidget(m_tree, 1);
    visitorLayout->addWidget(m_diffTime);

    // Plain text written through a cursor with character formats: visitors'
    // texts never become markup, and a day of visits appends quickly.
    m_log = new QPlainTextEdit(m_pages);
    m_log->setObjectName(u"RELog"_s);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Nobody edits it: an undo history would only grow with every line.
    m_log->setUndoRedoEnabled(false);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_pages->addTab(byVisitor, u"По посетителям"_s);
    m_pages->addTab(m_log, u"По  времени"_s);

    m_fromMoment = new QComboBox(this);
    m_fromMoment->setObjectName(u"CBFromMoment"_s);
    m_fromMoment->addItems({u"С текущего момента"_s, u"За последний час"_s, u"За последние 2 часа"_s,
                            u"За последние 12 часов"_s, u"За сегодняшний день"_s, u"Со вчерашего дня"_s});
    m_clear = new QPushButton(u"Очистить"_s, this);
    m_clear->setObjectName(u"BLogClear"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"PBLoadLog"_s);
    m_break = new QPushButton(u"Прервать"_s, this);
    m_break->setObjectName(u"BLogLoadBreak"_s);

    auto *fromRow = new QHBoxLayout;
    fromRow->addWidget(new QLabel(u"Данные с"_s, this));
    fromRow->addWidget(m_fromMoment, 1);
    fromRow->addWidget(m_clear);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_break);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(fromRow);
    layout->addLayout(progressRow);
    reset();

    connect(m_fromMoment, &QComboBox::activated, this, &LogPage::CBFromMomentChange);
    connect(m_clear, &QPushButton::clicked, this, &LogPage::BLogClearClick);
    connect(m_break, &QPushButton::clicked, this, &LogPage::BLogLoadBreakClick);
    connect(m_autoTimePlus, &QPushButton::clicked, this, &LogPage::BAutoTimePlusClick);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &LogPage::TVLogDblClick);
}

void LogPage::reset()
{
    m_tree->clear();
    m_log->clear();
    QFont font(u"Tahoma"_s);
    font.setPointSize(8);
    m_log->setFont(font);
    m_pages->setCurrentIndex(0);
    m_progress->hide();
    m_break->hide();
    m_fromMoment->setCurrentIndex(0);
    m_diffTime->hide();
}

void LogPage::showClockWarning(bool show, const QString &name, const QString &type)
{
    m_diffName->setText(name);
    m_diffType->setText(type);
    m_diffTime->setVisible(show);
}

void LogPage::setPollRunning(bool running)
{
    m_fromMoment->setEnabled(!running);
    m_clear->setEnabled(!running);
}


void LogPage::poll()
{
    if (!m_context.agent.beginPoll(watch::Poll::Log))
        return;
    setPollRunning(true);
    // In every case, a failure or an exception included.
    const auto rearm = qScopeGuard([this] {
        m_progress->hide();
        m_break->hide();
        setPollRunning(false);
        m_context.agent.endPoll(watch::Poll::Log);
    });
    const QDateTime end = m_context.now();
    const core::channel::Reply reply = m_context.channel.send(
        watch::logRequest(m_context.agent.logFrom(), end, m_context.agent.timePlus(), m_context.options.silentWork));
    if (reply.ok())
        showLogReply(reply, end);
    else
        holdPollsOn(m_context.agent, reply);
}

void LogPage::showLogReply(const core::channel::Reply &reply, const QDateTime &end)
{
    watch::LogReply log;
    try {
        log = watch::parseLogReply(reply.answerBytes);
    } catch (const platform::Failure &failure) {
        // Like a failed request: the next poll asks again from the same start.
        m_context.announcer.reportUnreadableReply(failure.message());
        return;
    }
    // The next request goes on from where this one ended.
    m_context.agent.logLoaded(end, log.diffSeconds);
    const watch::ClockWarning warning = watch::clockWarning(log.diffSeconds);
    showClockWarning(warning.show, warning.name, warning.type);

    QProgressBar *progress = m_progress;
    progress->setRange(0, int(log.rows.size()));
    progress->setValue(0);
    progress->show();
    m_break->show();
    m_logBreak = false;

    const watch::LogFlags flags{m_context.options.showBot, m_context.options.logEnter, m_context.options.logBuy,
                                m_context.options.logOrder};
    // The bar moves and a click on "Прервать" gets through at the job's pace.
    platform::LongJob job(
        {.bar = progress, .busyCursor = false, .hideBarAtEnd = false, .intervalMs = kLogEventsEveryMs});
    const qint64 rows = qint64(log.rows.size());
    const auto showTheRest = qScopeGuard([this] { showWaitingRows(); });
    for (size_t i = 0; i < log.rows.size(); ++i) {
        if (i % kRowsShownTogether == 0)
            showWaitingRows(); // what the next pause of the job shows
        job.progress(qint64(i), rows);
        if (m_logBreak)
            break;
        showVisitRow(m_visitors.show(log.rows[i], flags));
    }
}

void LogPage::endLogEdit()
{
    if (!m_logEnd.isNull()) {
        m_logEnd.endEditBlock();
        m_logEnd = QTextCursor();
    }
}

void LogPage::showWaitingRows()
{
    endLogEdit();
    for (auto it = m_newVisitors.begin(); it != m_newVisitors.end(); ++it) {
        // The newest at the top: each put first in turn, the oldest first.
        // One at a time at the front costs the same however long the day has
        // grown (the list of a date's visitors grows at its front), where a
        // group put in at once slides every older visitor of the day along
        // once for each visitor of the group: 100 moves of up to 20,000.
        for (QTreeWidgetItem *visitor : std::as_const(it.value()))
            it.key()->insertChild(0, visitor);
    }
    m_newVisitors.clear();
}

void LogPage::showVisitRow(const watch::RowEffect &effect)
{
    QTreeWidget *tree = m_tree;
    QTreeWidgetItem *dateNode = m_dateNodes.value(effect.date);
    if (!dateNode) {
        dateNode = new QTreeWidgetItem(QStringList{effect.date});
        tree->insertTopLevelItem(0, dateNode);
        m_dateNodes.insert(effect.date, dateNode);
    }
    if (!effect.shown)
        return;

    // Visitors' texts go in as plain text through the cursor, never as markup,
    // each line a block of its own added at the end. One edit holds a group of
    // rows (showWaitingRows ends it). It opens before the move to the end:
    // inside it the cursor does not lay out the last line to find its place.
    QTextDocument *document = m_log->document();
    if (m_logEnd.isNull()) {
        m_logEnd = QTextCursor(document);
        m_logEnd.beginEditBlock();
        m_logEnd.movePosition(QTextCursor::End);
    }
    bool first = document->isEmpty();
    for (const watch::LogLine &line : effect.lines) {
        m_logEnd.insertText(first ? line.text : QChar(QChar::ParagraphSeparator) + line.text,
                            logLineFormat(line));
        first = false;
    }

    QTreeWidgetItem *node = m_visitorNodes.value(effect.key);
    if (!node) {
        node = new QTreeWidgetItem(QStringList{effect.header});
        m_newVisitors[dateNode].append(node);
        m_visitorNodes.insert(effect.key, node);
    }
    QList<QTreeWidgetItem *> children;
    children.reserve(effect.children.size());
    for (const QString &text : effect.children)
        children.append(new QTreeWidgetItem(QStringList{text}));
    node->addChildren(children);

    for (const watch::RowEffect::Event &event : effect.events) {
        m_context.announcer.NotifyEvent(event.request.title, event.request.text, event.request.icon, event.request.event);
        if (event.order && !m_context.announcer.isShowing() && !m_context.agent.loadingHistory())
            m_context.announcer.showNewOrderIcons();
    }
}

void LogPage::resetVisitorLog()
{
    endLogEdit(); // before the log empties
    // Visitors still waiting for their place belong to no tree yet.
    for (const QList<QTreeWidgetItem *> &waiting : std::as_const(m_newVisitors))
        qDeleteAll(waiting);
    m_newVisitors.clear();
    m_visitors.reset();
    m_dateNodes.clear();
    m_visitorNodes.clear();
    m_tree->clear();
    m_log->clear();
}

void LogPage::CBFromMomentChange()
{
    if (!m_fromMoment->isEnabled())
        return;
    if (!requireShop(m_context)) {
        // Nothing is loaded: the drop-down says so too.
        m_fromMoment->setCurrentIndex(0);
        return;
    }
    resetVisitorLog();
    // The rows of a past period announce nothing.
    m_context.agent.loadHistory(
        watch::periodStart(watch::LogPeriod(m_fromMoment->currentIndex()), m_context.now()));
}

void LogPage::BLogClearClick()
{
    if (!m_clear->isEnabled() || !requireShop(m_context))
        return;
    resetVisitorLog();
    m_fromMoment->setCurrentIndex(0);
    m_context.agent.restartLog(m_context.now());
}

void LogPage::BLogLoadBreakClick()
{
    m_break->hide();
    m_logBreak = true;
}

void LogPage::BAutoTimePlusClick()
{
    if (watch::correctionNeedsQuestion(m_context.agent.diffSeconds()) &&
        !platform::Messages::askWarningYesNo(&m_context.window, watch::correctionQuestion(),
                                              m_context.window.windowTitle()))
        return;
    const int corrected = watch::correctedTimePlus(m_context.agent.timePlus(), m_context.agent.diffSeconds());
    if (!platform::guarded(&m_context.window, [&] {
            core::WriteShopIni(m_context.agent.shop().folder, u"Vendwatch"_s, QString::number(corrected),
                               u"TimePlus"_s);
        }))
        return;
    m_context.agent.setTimePlus(corrected);
    showClockWarning(false, {}, {});
}

void LogPage::TVLogDblClick()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // Plain text only. The system clipboard here has no locale mark to set
    // (the text is Unicode), so none is.
    QGuiApplication::clipboard()->setText(watch::copiedText(item->text(0)));
}

} // namespace watch
