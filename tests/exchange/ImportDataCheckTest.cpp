// The data check both catalogue imports run first: a sound shop passes, and a
// failed step ends the import with the check's lines above the failure.

#include "exchange/ImportDataCheck.h"
#include "platform/Failure.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ImportDataCheck : public dbtest::ShopDbTest
{
};

TEST_F(ImportDataCheck, ASoundShopPassesAndAFailedStepShowsTheCheckLinesFirst)
{
    const QSqlDatabase db = openNewShop();
    EXPECT_NO_THROW(exchange::checkDataBeforeImport(db));

    // A cleanup statement that cannot run: the check's own lines come first,
    // then a blank line, then the failure.
    ASSERT_TRUE(dbtest::exec(db, u"DROP TABLE conf_topic"_s));
    try {
        exchange::checkDataBeforeImport(db);
        ADD_FAILURE() << "the check did not fail";
    } catch (const platform::Failure &failure) {
        const QStringList parts = failure.message().split(u"\n\n"_s);
        ASSERT_GE(parts.size(), 2) << failure.message().toStdString();
        EXPECT_FALSE(parts.first().trimmed().isEmpty()) << "the check's lines lead";
        EXPECT_TRUE(parts.first().contains(u"conf_topic"_s)) << failure.message().toStdString();
        EXPECT_FALSE(parts.last().trimmed().isEmpty());
    }
}

} // namespace
