// upload_runner: the upload's plan without a window, for tests that must kill
// an upload half-way (a child process) and for benchmarks.
//   upload_runner <shop folder> <shop address> <password> [0|1 load type] [DoRecord]
// Prints each message the window would show on a line of its own; ends with 0
// after a completed run, 1 after an aborted one, 2 when the shop cannot be opened.
#include "core/shopdb/ShopDatabase.h"
#include "publishing/upload/Snapshots.h"
#include "publishing/upload/UploadPlan.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace publishing::upload;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: upload_runner <shop> <address> <password> [0|1] [DoRecord]\n");
        return 2;
    }
    QSqlDatabase db;
    try {
        db = core::db::openShopDatabase(core::db::shopDatabaseFile(args[1]), QStringLiteral("runner"));
    } catch (const platform::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.message().toUtf8().constData());
        return 2;
    }
    core::channel::RequestChannel channel;
    channel.policy().askToRepeat = false;
    QTextStream out(stdout);
    channel.policy().showError = [&out](const QString &message) { out << "channel: " << message << Qt::endl; };
    core::channel::ConnectionSettings settings;
    settings.url = args[2];
    settings.password = args[3];
    channel.setConnectionSource([settings] { return settings; });

    UploadOptions options = readUploadOptions(args[1]);
    if (args.size() > 4)
        options.loadType = args[4] == QLatin1String("1") ? LoadType::Update : LoadType::Full;
    if (args.size() > 5)
        options.doRecord = args[5].toInt();
    UploadPlan plan(db, args[1], [&channel](const core::channel::Request &r) { return channel.send(r); });
    plan.setInterval(0);
    int code = 1;
    QObject::connect(&plan, &UploadPlan::message,
                     [&out](MessageKind, const QString &text) { out << text << Qt::endl; });
    QObject::connect(&plan, &UploadPlan::finished, [&](bool aborted) {
        code = aborted ? 1 : 0;
        writeUploadOptions(args[1], plan.options());
        app.quit();
    });
    plan.start(options);
    app.exec();
    return code;
}
