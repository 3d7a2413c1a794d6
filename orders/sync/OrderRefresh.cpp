/*
 * Drives the paged order refresh. Each turn of the loop takes the window, clears the orders
 * outside it when the settings say so, sends one compare request, reads the whole reply and writes
 * it in one transaction. It repeats until the storefront has sent everything or a hook ends the
 * run.
 */
#include "orders/sync/OrderRefresh.h"

#include "orders/sync/CompareOrders.h"

#include <optional>

namespace orders::sync {
namespace {

// One page asked and written; nothing when the storefront has more to send.
std::optional<RefreshOutcome> refreshPage(QSqlDatabase &db, const OrdersPolicy &policy,
                                          const DateWindowSettings &settings, const RefreshHooks &hooks)
{
    // The window is taken again for every page, so an automatic end moves on with the clock
    // between pages.
    const DateWindow window = dateWindowAt(settings, hooks.now ? hooks.now() : QDateTime::currentDateTime());
    // The clearing commits in its own transaction before the request is sent, so it stays even
    // when the request then fails.
    if (settings.autoClear)
        removeOrdersOutside(db, window);
    const core::channel::Reply reply =
        hooks.send(compareOrdersRequest(policy, compareValues(window), localOrderList(db, window)));
    if (!reply.ok())
        return RefreshOutcome::Failed;
    // The whole reply is read before anything local changes.
    const CompareReply page = readCompareReply(reply.answerBytes);
    if (hooks.progress && !hooks.progress(0, page.rowCount))
        return RefreshOutcome::Stopped;
    if (!applyComparePage(db, page, hooks.progress))
        return RefreshOutcome::Stopped;
    if (page.complete())
        return RefreshOutcome::Complete;
    return std::nullopt;
}

} // namespace

RefreshOutcome runOrderRefresh(QSqlDatabase db, const OrdersPolicy &policy, const DateWindowSettings &settings,
                               const RefreshHooks &hooks)
{
    for (;;) {
        if (hooks.pageStarts && !hooks.pageStarts())
            return RefreshOutcome::Held;
        std::optional<RefreshOutcome> ended;
        // pageEnds runs once for each page that pageStarts let begin, on return and on exception
        // alike. The exception is then rethrown unchanged.
        try {
            ended = refreshPage(db, policy, settings, hooks);
        } catch (...) {
            if (hooks.pageEnds)
                hooks.pageEnds();
            throw;
        }
        if (hooks.pageEnds)
            hooks.pageEnds();
        if (ended)
            return *ended;
        if (hooks.goOn && !hooks.goOn())
            return RefreshOutcome::Declined;
    }
}

} // namespace orders::sync
