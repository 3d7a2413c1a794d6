// TFMain's statistics poll: the tick, the reload button and the loading of
// a reply into the cache; and the report of a reply that cannot be read,
// shared with the visitor-log poll.
#include "watch/ui/UnitMain.h"

#include "core/channel/RequestChannel.h"
#include "core/frame/ProgramFrame.h"
#include "platform/Failure.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "watch/PollRequests.h"
#include "watch/PollingAgent.h"
#include "watch/StatCache.h"
#include "watch/WatchSettings.h"
#include "watch/stats/StatKinds.h"
#include "watch/ui/StatPage.h"

#include <QAction>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace watch {

void TFMain::TTimeStatTimer()
{
    if (m_agent->shopChangePending()) {
        repeatShopChange();
        return;
    }
    platform::guarded(this, [this] { watch::writeStatKinds(m_agent->shop().folder, m_statPage->kinds()); });
    if (!m_agent->beginPoll(watch::Poll::Statistics))
        return;
    // In every case, a failure or an exception included, the timer is armed
    // again and the poll ends: a poll left under way would block both polls,
    // every shop change and "Закрыть" for good.
    const auto rearm = qScopeGuard([this] { m_agent->endPoll(watch::Poll::Statistics); });
    // The kinds loaded are the kinds asked for, whatever is ticked while the
    // request waits.
    const QList<bool> requested = m_statPage->kinds();
    const core::channel::Reply reply =
        m_frame->channel().send(watch::statRequest(requested, m_options->silentWork));
    if (reply.ok())
        loadStatReply(reply, requested);
    else
        holdPollsOn(reply);
}

void TFMain::loadStatReply(const core::channel::Reply &reply, const QList<bool> &requested)
{
    QList<int> loaded;
    try {
        QSqlDatabase db = m_cache->database();
        loaded = watch::loadStatReply(db, reply.answerBytes, requested);
    } catch (const watch::StatCacheFailure &failure) {
        // The reply was read; this side could not keep it.
        reportPollFailure(failure.message());
        return;
    } catch (const platform::Failure &failure) {
        reportUnreadableReply(failure.message());
        return;
    } catch (const std::exception &error) {
        reportUnreadableReply(QString::fromLocal8Bit(error.what()));
        return;
    }
    // Offered only once the whole reply is stored.
    for (int kind : loaded)
        m_statPage->enableReport(kind);
}

void TFMain::AStatReloadExecute()
{
    m_agent->reloadStatisticsSoon();
}

void TFMain::reportUnreadableReply(const QString &reason)
{
    reportPollFailure(u"Неопознаный ответ сервера!\n"_s + reason);
}

void TFMain::reportPollFailure(const QString &message)
{
    if (m_options->silentWork)
        return;
    if (isShowing())
        platform::Messages::error(this, message, u"Журнал Интернет-соединений"_s);
    else
        NotifyEvent(u"Ошибка при работе с сервером"_s, message, watch::NotifyIcon::Error, QString());
}

} // namespace watch
