#pragma once

// The order refresh as a run: the placed orders brought in step with the
// storefront, page after page, over the program's request channel (given as
// `send`, so the run has no windows and tests or a benchmark can drive it).
//
// Each page: the program's own step before it (`pageStarts`: the order
// desk's catalogue mirror, the question about unsent statuses), the orders
// outside the date window removed when the settings say so, one
// "COMPARE_ARCHIVE_ORDERS" with the orders held here, the reply read whole,
// then written in one transaction (CompareOrders.h). A page that did not
// bring everything is followed by the question whether to go on.
//
// Stopping (the user closes the program): `progress` returning false. It is
// asked once the reply is in, before anything of the page is written, and
// while the page is written; the page is then rolled back whole, the pages
// before it stay (each is whole, and the next refresh goes on from them), so
// no order is ever half written.

#include "core/channel/RequestChannel.h"
#include "core/channel/SendRequest.h"
#include "orders/sync/DateWindow.h"
#include "orders/sync/OrdersRequests.h"
#include "platform/Progress.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <functional>

namespace orders::sync {

struct RefreshHooks
{
    core::channel::SendRequest send;
    // Before each page's request; false ends the run before anything is sent.
    // Unset: go on.
    std::function<bool()> pageStarts;
    // After each page that pageStarts let begin, whatever became of it (also
    // when the run throws): the program gives its actions back and lists again.
    std::function<void()> pageEnds;
    // "Загружать дальше?" after a page that did not bring everything; true: yes.
    // Unset: yes.
    std::function<bool()> goOn;
    // The page's rows written: (0, total) before the first, then as they go.
    // False stops the run and rolls the page back. Unset: keep going.
    platform::Progress progress;
    // The moment the date window is taken from, per page. Unset: now.
    std::function<QDateTime()> now;
};

enum class RefreshOutcome {
    Complete, // the storefront has sent everything the window holds
    Held,     // pageStarts said no: nothing more sent
    Declined, // the user chose not to go on after a page
    Failed,   // a request failed (the channel has told the user); nothing of that page written
    Stopped,  // progress said stop; the page under way rolled back
};

// One run; see above. Throws platform::Failure when a reply cannot be read or
// its rows cannot be saved (that page written not at all).
RefreshOutcome runOrderRefresh(QSqlDatabase db, const OrdersPolicy &policy, const DateWindowSettings &settings,
                               const RefreshHooks &hooks);

} // namespace orders::sync
