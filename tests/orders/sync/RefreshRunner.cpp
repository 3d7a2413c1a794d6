// Runs the order refresh without a window, page after page until the
// storefront has sent everything (each "go on?" answered yes), so a test can
// kill it half-way.
//
//   orders_refresh_runner SHOP_DIR URL [--stall-page N]
//
// --stall-page N: half-way through writing page N, print "STALLED" and wait,
// so the test kills the process inside the page's transaction.
// Prints "DONE <pages>" at the end; exit code 1 on a failure.
#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopDatabase.h"
#include "orders/sync/OrderRefresh.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const int stallPage = args.size() >= 5 && args.at(3) == u"--stall-page"_s ? args.at(4).toInt() : -1;
    try {
        QSqlDatabase db =
            core::db::openShopDatabase(core::db::shopDatabaseFile(args.at(1)), u"refresh_runner"_s);
        core::channel::ChannelPolicy policy = core::channel::ChannelPolicy::vendbase();
        policy.askRepeat = [](const QString &) { return false; };
        policy.showError = [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
        core::channel::RequestChannel channel(policy);
        channel.setConnectionSource([&] {
            core::channel::ConnectionSettings settings;
            settings.url = args.at(2);
            settings.password = u"secret"_s;
            return settings;
        });
        const orders::sync::DateWindowSettings window{.from = QDate(2000, 1, 1), .to = QDate(2100, 1, 1),
                                                      .autoFrom = false, .autoTo = false, .autoClear = false};
        int page = 0;
        orders::sync::RefreshHooks hooks;
        hooks.send = [&](const core::channel::Request &request) { return channel.send(request); };
        hooks.pageStarts = [&] {
            ++page;
            return true;
        };
        hooks.progress = [&](qint64 done, qint64 total) {
            if (page == stallPage && done > 0 && done == total / 2) {
                std::printf("STALLED\n");
                std::fflush(stdout);
                QThread::sleep(60);
            }
            return true;
        };
        const auto outcome =
            orders::sync::runOrderRefresh(db, orders::sync::OrdersPolicy::vendbase(args.at(1)), window, hooks);
        if (outcome != orders::sync::RefreshOutcome::Complete)
            throw platform::Failure(u"the refresh did not complete"_s);
        std::printf("DONE %d\n", page);
    } catch (const platform::Failure &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.message()));
        return 1;
    }
    return 0;
}
