#pragma once

#include "core/channel/RequestChannel.h"
#include "publishing/upload/UploadPlan.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/storefront/client/StandIn.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace uploadtest {

// What one run of the plan came to.
struct RunResult
{
    bool aborted = false;
    QStringList messages;       // "kind: text" as the window would show them
    QStringList channelErrors;  // the channel's error boxes
    publishing::upload::RowImage rows[publishing::upload::kPlanRows];
    publishing::upload::LoadType loadTypeAfter = publishing::upload::LoadType::Full;
};

// A shop with its placement lists and "Files" folder, a stand-in storefront
// (one per suite, emptied per test) and a request channel pointed at it.
class PlanTest : public dbtest::ShopDbTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    testsupport::StandIn &standIn() { return *s_standIn; }
    core::channel::ConnectionSettings connection() const;

    // Runs the plan to its end (the timer at 0 ms).
    RunResult run(publishing::upload::LoadType loadType, int doRecord = 1125, int packSize = 384,
                  bool filesRemove = true);
    // Writes a file into the shop's "Files" folder with the given local wall-clock stamp.
    void writeFile(const QString &name, const QByteArray &content, qint64 stamp = 0);

    // The shop's uploaded tables against the storefront's, and the shop's site
    // files against the storefront's site folder: empty when equal, otherwise
    // what differs.
    std::string tableDifferences();
    std::string fileDifferences();

    // Sees every request first; a reply it gives stands for the storefront's.
    std::function<std::optional<core::channel::Reply>(const core::channel::Request &)> m_intercept;
    // Called once the plan exists, before it starts (to abort it, say).
    std::function<void(publishing::upload::UploadPlan &)> m_prepare;

    QString m_shop;
    QSqlDatabase m_db;
    std::unique_ptr<core::channel::RequestChannel> m_channel;
    QStringList m_channelErrors;

    static testsupport::StandIn *s_standIn;
};


} // namespace uploadtest
