// TFMain's visitor-log poll: the tick, the rows shown as a tree and a coloured
// log, the period to reload, "Очистить", "Прервать", the clock correction and
// the copy of a tree line.
#include "watch/ui/UnitMain.h"

#include "core/base/ProgramIni.h"
#include "core/channel/RequestChannel.h"
#include "core/frame/ProgramFrame.h"
#include "platform/Failure.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "watch/PollRequests.h"
#include "watch/PollingAgent.h"
#include "watch/WatchSettings.h"
#include "watch/ui/LogPage.h"
#include "watch/ui/StatPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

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

void TFMain::bindPollPages()
{
    connect(m_statPage->reloadAction(), &QAction::triggered, this, &TFMain::AStatReloadExecute);
    connect(m_logPage->fromMoment(), &QComboBox::activated, this, &TFMain::CBFromMomentChange);
    connect(m_logPage->clearButton(), &QPushButton::clicked, this, &TFMain::BLogClearClick);
    connect(m_logPage->breakButton(), &QPushButton::clicked, this, &TFMain::BLogLoadBreakClick);
    connect(m_logPage->autoTimePlusButton(), &QPushButton::clicked, this, &TFMain::BAutoTimePlusClick);
    connect(m_logPage->tree(), &QTreeWidget::itemDoubleClicked, this, &TFMain::TVLogDblClick);
}

void TFMain::TTimeLogTimer()
{
    if (m_agent->shopChangePending()) {
        repeatShopChange();
        return;
    }
    if (!m_agent->beginPoll(watch::Poll::Log))
        return;
    m_logPage->setPollRunning(true);
    // In every case, a failure or an exception included.
    const auto rearm = qScopeGuard([this] {
        m_logPage->progress()->hide();
        m_logPage->breakButton()->hide();
        m_logPage->setPollRunning(false);
        m_agent->endPoll(watch::Poll::Log);
    });
    const QDateTime end = now();
    const core::channel::Reply reply = m_frame->channel().send(
        watch::logRequest(m_agent->logFrom(), end, m_agent->timePlus(), m_options->silentWork));
    if (reply.ok())
        showLogReply(reply, end);
    else
        holdPollsOn(reply);
}

void TFMain::showLogReply(const core::channel::Reply &reply, const QDateTime &end)
{
    watch::LogReply log;
    try {
        log = watch::parseLogReply(reply.answerBytes);
    } catch (const platform::Failure &failure) {
        // Like a failed request: the next poll asks again from the same start.
        reportUnreadableReply(failure.message());
        return;
    }
    // The next request goes on from where this one ended.
    m_agent->logLoaded(end, log.diffSeconds);
    const watch::ClockWarning warning = watch::clockWarning(log.diffSeconds);
    m_logPage->showClockWarning(warning.show, warning.name, warning.type);

    QProgressBar *progress = m_logPage->progress();
    progress->setRange(0, int(log.rows.size()));
    progress->setValue(0);
    progress->show();
    m_logPage->breakButton()->show();
    m_logBreak = false;

    const watch::LogFlags flags{m_options->showBot, m_options->logEnter, m_options->logBuy,
                                m_options->logOrder};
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

void TFMain::endLogEdit()
{
    if (!m_logEnd.isNull()) {
        m_logEnd.endEditBlock();
        m_logEnd = QTextCursor();
    }
}

void TFMain::showWaitingRows()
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

void TFMain::showVisitRow(const watch::RowEffect &effect)
{
    QTreeWidget *tree = m_logPage->tree();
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
    QTextDocument *document = m_logPage->log()->document();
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
        NotifyEvent(event.request.title, event.request.text, event.request.icon, event.request.event);
        if (event.order && !isShowing() && !m_agent->loadingHistory())
            showNewOrderIcons();
    }
}

void TFMain::resetVisitorLog()
{
    endLogEdit(); // before the log empties
    // Visitors still waiting for their place belong to no tree yet.
    for (const QList<QTreeWidgetItem *> &waiting : std::as_const(m_newVisitors))
        qDeleteAll(waiting);
    m_newVisitors.clear();
    m_visitors.reset();
    m_dateNodes.clear();
    m_visitorNodes.clear();
    m_logPage->tree()->clear();
    m_logPage->log()->clear();
}

void TFMain::CBFromMomentChange()
{
    if (!m_agent->hasShop() || !m_logPage->fromMoment()->isEnabled())
        return;
    resetVisitorLog();
    // The rows of a past period announce nothing.
    m_agent->loadHistory(
        watch::periodStart(watch::LogPeriod(m_logPage->fromMoment()->currentIndex()), now()));
}

void TFMain::BLogClearClick()
{
    if (!m_logPage->clearButton()->isEnabled())
        return;
    resetVisitorLog();
    m_logPage->fromMoment()->setCurrentIndex(0);
    m_agent->restartLog(now());
}

void TFMain::BLogLoadBreakClick()
{
    m_logPage->breakButton()->hide();
    m_logBreak = true;
}

void TFMain::BAutoTimePlusClick()
{
    if (watch::correctionNeedsQuestion(m_agent->diffSeconds()) &&
        !platform::Messages::askWarningYesNo(this, watch::correctionQuestion(), windowTitle()))
        return;
    const int corrected = watch::correctedTimePlus(m_agent->timePlus(), m_agent->diffSeconds());
    if (!platform::guarded(this, [&] {
            core::WriteShopIni(m_agent->shop().folder, u"Vendwatch"_s, QString::number(corrected),
                               u"TimePlus"_s);
        }))
        return;
    m_agent->setTimePlus(corrected);
    m_logPage->showClockWarning(false, {}, {});
}

void TFMain::TVLogDblClick()
{
    const QTreeWidgetItem *item = m_logPage->tree()->currentItem();
    if (!item)
        return;
    // Plain text only. The system clipboard here has no locale mark to set
    // (the text is Unicode), so none is.
    QGuiApplication::clipboard()->setText(watch::copiedText(item->text(0)));
}

} // namespace watch
