/*
 * Builds the page's rows, one per statistics kind, with a check box, a report action behind a
 * button and a design button. The first kVisitKinds kinds go to the visit group and the rest to
 * the order group. Group boxes and kind boxes are kept in agreement by updateGroupBoxes and
 * tickGroup, with signals blocked so that neither side's handler sets off the other. A poll stores
 * the ticked kinds, begins through the agent, sends the request and loads an accepted reply into
 * the cache. Each kind's report is then enabled for every kind the load returns.
 */
#include "watch/ui/StatPage.h"

#include "core/channel/RequestChannel.h"
#include "platform/Failure.h"
#include "platform/ui/Guarded.h"
#include "watch/PollRequests.h"
#include "watch/PollingAgent.h"
#include "watch/StatCache.h"
#include "watch/WatchSettings.h"
#include "watch/stats/StatKinds.h"
#include "watch/ui/Announcer.h"
#include "watch/ui/reports/ReportActions.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

// Kinds with an index below this are visit reports and the rest are order reports; the split
// decides each kind's group, grid and group box.
constexpr int kVisitKinds = 6;

} // namespace

StatPage::StatPage(const WatchContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"TSStat"_s);
    auto *visits = new QGroupBox(u"Отчеты по посещаемости"_s, this);
    auto *orders = new QGroupBox(u"Экономические отчеты"_s, this);
    m_allVisitor = new QCheckBox(u"Загружать все отчеты группы"_s, visits);
    m_allVisitor->setObjectName(u"CBAllVisitor"_s);
    m_allOrder = new QCheckBox(u"Загружать все отчеты группы"_s, orders);
    m_allOrder->setObjectName(u"CBAllOrder"_s);
    auto *visitGrid = new QGridLayout(visits);
    auto *orderGrid = new QGridLayout(orders);
    visitGrid->addWidget(m_allVisitor, 0, 0, 1, 3);
    orderGrid->addWidget(m_allOrder, 0, 0, 1, 3);

    const QStringList &keys = statKindKeys();
    const std::span<const StatKind> kinds = statKinds();
    QList<QToolButton *> designs;
    for (int i = 0; i < int(kinds.size()); ++i) {
        QGroupBox *group = i < kVisitKinds ? visits : orders;
        QGridLayout *grid = i < kVisitKinds ? visitGrid : orderGrid;
        // Row 0 of each grid holds the group's box, so kind 0 lands in visit row 1, kind 6 in
        // order row 1 and kind 7 in order row 2.
        const int row = (i < kVisitKinds ? i : i - kVisitKinds) + 1;
        const QString kind = keys.at(i);

        auto *box = new QCheckBox(group);
        box->setObjectName(u"CB"_s + kind);
        box->setToolTip(u"Выбрать отчет для загрузки"_s);
        auto *report = new QAction(QString::fromUtf16(kinds[size_t(i)].report), this);
        report->setObjectName(u"A"_s + kind);
        auto *reportButton = new QToolButton(group);
        reportButton->setObjectName(u"B"_s + kind);
        reportButton->setDefaultAction(report);
        reportButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *design = new QToolButton(group);
        design->setObjectName(u"BDesign"_s + kind);
        design->setText(u"…"_s);
        design->setToolTip(u"Редактировать макет отчета"_s);
        grid->addWidget(box, row, 0);
        grid->addWidget(reportButton, row, 1);
        grid->addWidget(design, row, 2);
        grid->setColumnStretch(1, 1);
        // The kind's index is captured, but CBKindClick recomputes both group boxes from every
        // kind.
        connect(box, &QCheckBox::toggled, this, [this, i] { CBKindClick(i); });
        m_kinds.append(box);
        // m_kinds, m_reports and designs are appended in step, so index i is kind i in all three.
        m_reports.append(report);
        designs.append(design);
    }
    connect(m_allVisitor, &QCheckBox::toggled, this, &StatPage::CBAllVisitorClick);
    connect(m_allOrder, &QCheckBox::toggled, this, &StatPage::CBAllOrderClick);

    m_reload = new QAction(u"Загрузить/обновить отчеты с сервера"_s, this);
    m_reload->setObjectName(u"AStatReload"_s);
    QAction *reloadAction = m_reload;
    auto *reload = new QToolButton(this);
    reload->setObjectName(u"BStatReload"_s);
    reload->setDefaultAction(reloadAction);
    reload->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    reload->setMinimumHeight(36);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(visits);
    layout->addWidget(orders);
    layout->addStretch(1);
    layout->addWidget(reload);

    connect(m_reload, &QAction::triggered, this, &StatPage::AStatReloadExecute);
    new ReportActions(m_context, m_reports, designs, this);
    // No shop is watched yet, so no data is loaded: each report is offered
    // once its kind's data has arrived.
    disableReports();
}

void StatPage::setKinds(const QList<bool> &ticked)
{
    // Stops at the shorter list, so kinds beyond `ticked` keep their state. Each kind box is quiet
    // while it is set, and the group boxes are set once at the end.
    for (qsizetype i = 0; i < m_kinds.size() && i < ticked.size(); ++i) {
        const QSignalBlocker quiet(m_kinds[i]);
        m_kinds[i]->setChecked(ticked.at(i));
    }
    updateGroupBoxes();
}

void StatPage::updateGroupBoxes()
{
    bool allVisits = true;
    bool allOrders = true;
    for (qsizetype i = 0; i < m_kinds.size(); ++i)
        (i < kVisitKinds ? allVisits : allOrders) &= m_kinds[i]->isChecked();
    // Quiet, so that clearing a group box here does not call tickGroup and clear the kinds that
    // are ticked.
    const QSignalBlocker quietVisits(m_allVisitor);
    const QSignalBlocker quietOrders(m_allOrder);
    m_allVisitor->setChecked(allVisits);
    m_allOrder->setChecked(allOrders);
}

void StatPage::tickGroup(bool orders, bool ticked)
{
    for (qsizetype i = 0; i < m_kinds.size(); ++i) {
        // Keeps only the chosen group's kinds: indices from kVisitKinds on when `orders` is true,
        // below it otherwise.
        if ((i >= kVisitKinds) != orders)
            continue;
        const QSignalBlocker quiet(m_kinds[i]);
        m_kinds[i]->setChecked(ticked);
    }
}

void StatPage::CBAllVisitorClick()
{
    tickGroup(false, m_allVisitor->isChecked());
}

void StatPage::CBAllOrderClick()
{
    tickGroup(true, m_allOrder->isChecked());
}

void StatPage::CBKindClick(int)
{
    updateGroupBoxes();
}

void StatPage::enableReport(int kind)
{
    // A kind index outside the list is ignored.
    if (kind >= 0 && kind < m_reports.size())
        m_reports[kind]->setEnabled(true);
}

QList<bool> StatPage::kinds() const
{
    QList<bool> ticked;
    for (const QCheckBox *box : m_kinds)
        ticked.append(box->isChecked());
    return ticked;
}

void StatPage::disableReports()
{
    for (QAction *report : m_reports)
        report->setEnabled(false);
}

void StatPage::poll()
{
    // The ticked kinds are written to the shop's folder before beginPoll, so they are kept even
    // when the poll does not start.
    platform::guarded(&m_context.window, [this] { watch::writeStatKinds(m_context.agent.shop().folder, kinds()); });
    // No guard exists yet, so a refused start sends nothing and does not call endPoll.
    if (!m_context.agent.beginPoll(watch::Poll::Statistics))
        return;
    // In every case, a failure or an exception included, the timer is armed
    // again and the poll ends: a poll left under way would block both polls,
    // every shop change and "Закрыть" for good.
    const auto rearm = qScopeGuard([this] { m_context.agent.endPoll(watch::Poll::Statistics); });
    // The kinds loaded are the kinds asked for, whatever is ticked while the
    // request waits.
    const QList<bool> requested = kinds();
    const core::channel::Reply reply =
        m_context.channel.send(watch::statRequest(requested, m_context.options.silentWork));
    // A failed reply holds the polls through holdPollsOn; only an accepted reply reaches the
    // cache.
    if (reply.ok())
        loadStatReply(reply, requested);
    else
        holdPollsOn(m_context.agent, reply);
}

void StatPage::loadStatReply(const core::channel::Reply &reply, const QList<bool> &requested)
{
    // The kind indices whose data were stored; if any exception is thrown, none is enabled here.
    QList<int> loaded;
    try {
        QSqlDatabase db = m_context.cache.database();
        // The cache's own failure is caught first, so it is reported as a poll failure and not as
        // an unreadable reply.
        loaded = watch::loadStatReply(db, reply.answerBytes, requested);
    } catch (const watch::StatCacheFailure &failure) {
        // The reply was read; this side could not keep it.
        m_context.announcer.reportPollFailure(failure.message());
        return;
    } catch (const platform::Failure &failure) {
        m_context.announcer.reportUnreadableReply(failure.message());
        return;
    } catch (const std::exception &error) {
        // Any other standard exception is reported as an unreadable reply, its text read in the
        // local 8-bit encoding.
        m_context.announcer.reportUnreadableReply(QString::fromLocal8Bit(error.what()));
        return;
    }
    // Offered only once the whole reply is stored.
    for (int kind : loaded)
        enableReport(kind);
}

void StatPage::AStatReloadExecute()
{
    // The reload is scheduled only when requireShop passes; otherwise nothing is scheduled.
    if (requireShop(m_context))
        m_context.agent.reloadStatisticsSoon();
}

} // namespace watch
