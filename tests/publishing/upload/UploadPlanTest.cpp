// The plan's steps and its bookkeeping of failures, aborts and options.
#include "tests/publishing/upload/PlanFixture.h"

#include "core/base/ProgramIni.h"
#include "publishing/upload/FileSync.h"
#include "publishing/upload/Snapshots.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;
using core::channel::Reply;
using core::channel::Request;
using dbtest::exec;

namespace {

// Short names that keep the expected row vectors on one line.
constexpr RowImage W = RowImage::Waiting, R = RowImage::Running, A = RowImage::Aborted, D = RowImage::Done,
                   S = RowImage::Skipped;

// Copies the run's row images into a vector that EXPECT_EQ can compare.
std::vector<RowImage> rows(const uploadtest::RunResult &result)
{
    return {std::begin(result.rows), std::end(result.rows)};
}

// A failed Reply carrying only an error code and an answer.
Reply failure(const QString &code, const QString &answer) { return Reply{code, answer, {}, {}}; }

class UploadPlanTest : public uploadtest::PlanTest
{
protected:
    QJsonObject state() { return QJsonDocument::fromJson(standIn().control("GET", "store/state")).object(); }
    // How many times the store received a command; a command that never arrived reads as 0.
    int calls(const char *command) { return state().value(u"calls"_s).toObject().value(QString::fromLatin1(command)).toInt(); }
};

TEST(UploadOptionsTest, SpinValuesAndTrackBar)
{
    struct Case { const char *text; int min, max, expected; };
    // Out-of-range text is clamped (99 to 100, 100001 to 100000), text that is not a number gives
    // the minimum, and blanks around a number are ignored.
    for (const Case &c : {Case{"99", 100, 100000, 100}, Case{"100001", 100, 100000, 100000}, Case{"abc", 50, 5000, 50},
                          Case{" 700 ", 50, 5000, 700}, Case{"", 100, 100000, 100}})
        EXPECT_EQ(boundedValue(QString::fromLatin1(c.text), c.min, c.max), c.expected) << c.text;
    // Halves go to the even position; the bar keeps to its ends.
    for (auto [packSize, position] : {std::pair{320, 2}, {448, 4}, {384, 3}, {50, 1}, {5000, 8}, {192, 2}})
        EXPECT_EQ(trackForPackSize(packSize), position) << packSize;
    // For example, 448 lies halfway between position 3 (384) and position 4 (512) and goes to 4.
    EXPECT_EQ(packSizeForTrack(4), 512);
    EXPECT_EQ(doRecordForTrack(4), 1500);
}

TEST(UploadOptionsTest, PlacementValues)
{
    EXPECT_EQ(placementValue(u"top=Вверху"_s), u"top"_s);
    EXPECT_EQ(placementValue(QString()), QString());
    // Each line gives the text before its first '=': "b=x=y" gives "b", and a line without '='
    // gives an empty name.
    EXPECT_EQ(placementValue(u"a=1\r\nnoequals\r\nb=x=y\r\n"_s), u"a;;b"_s);
    // A blank line is an entry with an empty name, not dropped.
    EXPECT_EQ(placementValue(u"a=1\r\n\r\nb=2"_s), u"a;;b"_s);
    // A line break at the end adds no entry, so the result has three names, not four.
    EXPECT_EQ(placementValue(u"a=1\n\nb=2\n"_s), u"a;;b"_s);
}

class SearchPageSection : public dbtest::ShopDbTest
{};

// The upload refuses to start unless the search page borrows the settings of
// a section that exists.
TEST_F(SearchPageSection, ExistsOnlyWhenTheKeyNamesAnExistingSection)
{
    const QSqlDatabase db = openNewShop();
    const QString existing = dbtest::scalar(db, u"SELECT MIN(id) FROM topic"_s).toString();
    const QString missing = dbtest::scalar(db, u"SELECT MAX(id) + 1 FROM topic"_s).toString();
    ASSERT_FALSE(existing.isEmpty());
    // The smallest topic id exists; blanks around it are ignored; one past the largest id, an
    // empty value and text that is not a number all fail.
    const std::pair<QString, bool> cases[] = {
        {existing, true}, {u" "_s + existing + u" "_s, true}, {missing, false}, {QString(), false}, {u"семь"_s, false}};
    for (const auto &[value, exists] : cases) {
        ASSERT_TRUE(exec(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'dir_find_page_id'"_s, {value}));
        EXPECT_EQ(searchPageSectionExists(db), exists) << value.toStdString();
    }
    ASSERT_TRUE(exec(db, u"DELETE FROM shop_values WHERE key_name = 'dir_find_page_id'"_s));
    EXPECT_FALSE(searchPageSectionExists(db)) << "no key at all";
}

TEST_F(UploadPlanTest, OptionsReadAsKeptAndWrittenBack)
{
    // DoRecord 7 is below the allowed range, and "true" in lower case is not the "True" that is
    // checked.
    core::WriteShopIni(m_shop, u"DataTransfer"_s, u"7"_s, u"DoRecord"_s);
    core::WriteShopIni(m_shop, u"DataTransfer"_s, u"true"_s, u"FilesRemove"_s);
    core::WriteShopIni(m_shop, u"DataTransfer"_s, u"1"_s, u"LoadType"_s);
    UploadOptions options = readUploadOptions(m_shop);
    EXPECT_EQ(options.doRecord, 100);
    EXPECT_FALSE(options.filesRemove); // only "True" is checked
    EXPECT_EQ(options.loadType, LoadType::Update);
    // PackSize, which is not written here, reads as 384.
    EXPECT_EQ(options.packSize, 384);
    // Writing back stores the clamped and normalised values, not the text that was read.
    writeUploadOptions(m_shop, options);
    EXPECT_EQ(core::ReadShopIni(m_shop, u"DataTransfer"_s, u"FilesRemove"_s), u"False"_s);
    EXPECT_EQ(core::ReadShopIni(m_shop, u"DataTransfer"_s, u"DoRecord"_s), u"100"_s);
}

TEST_F(UploadPlanTest, SuccessfulRunWritesPlacementKeysAndEndsInUpdateMode)
{
    QFile list(QDir(m_shop).filePath(u"PlacesNews.txt"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // Line feeds without carriage returns still give "left;right".
    list.write("left=Слева\nright=Справа\n");
    list.close();
    // Set so that the run can be checked to send True and then clear it in the shop.
    exec(m_db, u"UPDATE shop_values SET key_value = 'True' WHERE key_name = 'order_set_num'"_s);

    const uploadtest::RunResult result = run(LoadType::Full);
    ASSERT_FALSE(result.aborted) << result.messages.join(u'\n').toStdString();
    // A Full run skips row 0, the check of the last run, and completes every other row.
    EXPECT_EQ(rows(result), (std::vector<RowImage>{S, D, D, D, D, D, D, D, D, D, D}));
    EXPECT_EQ(result.messages, QStringList{u"information: "_s + completedText()});
    EXPECT_EQ(result.loadTypeAfter, LoadType::Update);
    EXPECT_EQ(dbtest::scalar(m_db, u"SELECT key_value FROM shop_values WHERE key_name = 'index_how_news'"_s),
              u"left;right"_s);
    // Sent once with the request, then taken back in the shop.
    EXPECT_EQ(dbtest::scalar(m_db, u"SELECT key_value FROM shop_values WHERE key_name = 'order_set_num'"_s),
              u"False"_s);
    const QJsonArray stored = QJsonDocument::fromJson(standIn().control("GET", "store/tables"))
                                  .object().value(u"shop_values"_s).toObject().value(u"rows"_s).toArray();
    // The storefront got the True that the shop had when the run began.
    EXPECT_TRUE(stored.contains(QJsonArray{u"order_set_num"_s, u"True"_s}));
}

// The check of the last run is an update's own: a full reload shows its row
// skipped, never ticked; an update ticks it.
TEST_F(UploadPlanTest, TheCheckOfTheLastRunIsTickedOnlyInAnUpdate)
{
    QList<RowImage> firstRow; // every picture row 0 was given
    m_prepare = [&firstRow](UploadPlan &plan) {
        // The plan is the connection's context, so the handler goes away with the plan.
        QObject::connect(&plan, &UploadPlan::rowImageChanged, &plan, [&firstRow](int row, RowImage image) {
            if (row == 0)
                firstRow.append(image);
        });
    };
    const uploadtest::RunResult full = run(LoadType::Full);
    ASSERT_FALSE(full.aborted);
    EXPECT_EQ(full.rows[0], S);
    EXPECT_FALSE(firstRow.contains(R)) << "not shown running either";

    firstRow.clear();
    const uploadtest::RunResult update = run(LoadType::Update);
    ASSERT_FALSE(update.aborted) << update.messages.join(u'\n').toStdString();
    // An Update completes all kPlanRows rows.
    EXPECT_EQ(rows(update), std::vector<RowImage>(kPlanRows, D));
    EXPECT_TRUE(firstRow.contains(R));
}

TEST_F(UploadPlanTest, UnreadablePlacementListEndsTheRunAsAborted)
{
    // Without this list the run fails before it sends anything.
    QFile::remove(QDir(m_shop).filePath(u"PlacesVoting.txt"_s));
    const uploadtest::RunResult result = run(LoadType::Full);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(rows(result), std::vector<RowImage>(kPlanRows, A));
    ASSERT_EQ(result.messages.size(), 2);
    EXPECT_TRUE(result.messages[0].startsWith(u"error: "_s));
    EXPECT_EQ(result.messages[1], u"information: "_s + abortedText());
    EXPECT_TRUE(standIn().requests().isEmpty());
}

// Where a failure or an abort leaves the plan's rows.
TEST_F(UploadPlanTest, FailuresAndAbortsMarkTheRows)
{
    struct Case
    {
        const char *name;
        // Answers a matching command with a failure; nullopt lets the request through.
        std::function<std::optional<Reply>(const Request &)> intercept;
        int abortAtRunningRow; // -1: none
        std::vector<RowImage> expected;
    };
    auto failing = [](const char *command) {
        return [command](const Request &r) -> std::optional<Reply> {
            if (r.fields.command == QLatin1String(command))
                return failure(u"PHPError"_s, u"boom"_s);
            return std::nullopt;
        };
    };
    const Case cases[] = {
        // The failed step's row aborts, and its header with it; the row before it is done.
        // A full reload skips the check of the last run.
        {"GET_DIR_FILES fails", failing("GET_DIR_FILES"), -1, {S, D, D, D, A, D, A, A, A, A, A}},
        {"LOCK_SHOP fails", failing("LOCK_SHOP"), -1, {S, D, D, D, D, D, D, A, A, A, A}},
        {"UNLOCK_SHOP fails", failing("UNLOCK_SHOP"), -1, {S, D, D, D, D, D, D, A, A, A, A}},
        {"UNPACK_FILES fails", failing("UNPACK_FILES"), -1, {S, D, D, D, D, D, D, A, D, A, A}},
        // "Прервать" during step 5: the packets are completed, the rest aborts.
        {"abort in step 5", {}, 5, {S, D, D, D, A, D, A, A, A, A, A}},
        // During step 2: the preparation's header aborts too.
        {"abort in step 2", {}, 2, {S, A, D, A, A, A, A, A, A, A, A}},
    };
    // Each case starts from an empty store, with a file to package, so that the file steps are
    // reached.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn().reset();
        writeFile(u"x.jpg"_s, "x");
        m_intercept = c.intercept;
        // Captures the case by reference; the case outlives the run.
        m_prepare = [&c](UploadPlan &plan) {
            if (c.abortAtRunningRow >= 0)
                QObject::connect(&plan, &UploadPlan::rowImageChanged, &plan, [&plan, &c](int row, RowImage image) {
                    // Aborts at the moment the chosen row is shown as running.
                    if (row == c.abortAtRunningRow && image == RowImage::Running)
                        plan.abort();
                });
        };
        const uploadtest::RunResult result = run(LoadType::Full);
        EXPECT_TRUE(result.aborted);
        EXPECT_EQ(rows(result), c.expected);
        EXPECT_EQ(result.messages.last(), u"information: "_s + abortedText());
        // Whatever failed (but the unlock itself), the storefront is not left locked.
        if (std::string(c.name) != "UNLOCK_SHOP fails") {
            EXPECT_FALSE(state().value(u"locked"_s).toBool());
        }
    }
}

TEST_F(UploadPlanTest, LeftoverFileInTempReloadsInFullWithTheKeptServerList)
{
    // The first Full run uploads kept.jpg and ends normally.
    writeFile(u"kept.jpg"_s, "k");
    ASSERT_FALSE(run(LoadType::Full).aborted);
    QDir(m_shop).mkpath(u"Temp"_s);
    // A package left in Temp marks the previous run as interrupted.
    QFile leftover(m_shop + u"/Temp/Files1.zip"_s);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    // The kept server list names gone.jpg, which the shop does not have.
    saveServerList(m_shop + u"/LocalFileList.tmp"_s, {{u"gone.jpg"_s, 1}});
    standIn().reset();

    const uploadtest::RunResult result = run(LoadType::Update);
    ASSERT_FALSE(result.aborted);
    EXPECT_EQ(result.messages.first(), u"warning: "_s + interruptedText());
    EXPECT_EQ(result.rows[0], D) << "the check ran, and found the leftover";
    EXPECT_EQ(calls("GET_DIR_FILES"), 0); // the kept list stays in use
    EXPECT_EQ(calls("KILL_FILES"), 1);    // and names the file the shop lacks
    // Sent as in full mode: the storefront, emptied, holds the whole shop again.
    EXPECT_EQ(tableDifferences(), "");
}

// With the snapshot file removed, the Update sends every row again as an insert, which the store
// refuses as a duplicate.
TEST_F(UploadPlanTest, DuplicateEntrySwitchesToFullReload)
{
    // The storefront has rows that the shop never recorded as sent.
    ASSERT_FALSE(run(LoadType::Full).aborted);
    detachSnapshots(m_db);
    QFile::remove(snapshotFile(m_shop));
    const uploadtest::RunResult result = run(LoadType::Update);
    EXPECT_TRUE(result.aborted);
    EXPECT_TRUE(result.messages.contains(u"warning: "_s + duplicateText()));
    EXPECT_TRUE(result.channelErrors.join(u' ').contains(u"Duplicate entry"_s));
    EXPECT_EQ(result.loadTypeAfter, LoadType::Full);
    // The counts are not reset between runs, so 2 means that both the first run and the failed
    // update unlocked.
    EXPECT_EQ(calls("UNLOCK_SHOP"), 2);
    EXPECT_FALSE(state().value(u"locked"_s).toBool());
    // The reload the user is told to choose puts things right.
    ASSERT_FALSE(run(LoadType::Full).aborted);
    EXPECT_EQ(tableDifferences(), "");
}

TEST_F(UploadPlanTest, FailedSecondPackageKeepsItsFilesForTheNextRun)
{
    for (const char *name : {"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"})
        writeFile(QString::fromLatin1(name), QByteArray(30 * 1024, name[1]), 1700000000);
    int unpacks = 0;
    // Only the second UNPACK_FILES call fails.
    m_intercept = [&unpacks](const Request &r) -> std::optional<Reply> {
        if (r.fields.command == u"UNPACK_FILES"_s && ++unpacks == 2)
            return failure(u"PHPError"_s, u"disk full"_s);
        return std::nullopt;
    };
    // With the third argument at 50, the first package holds p1 and p2.
    const uploadtest::RunResult failed = run(LoadType::Full, 1125, 50);
    EXPECT_TRUE(failed.aborted);
    // The list records the first package's files, not the second's.
    const QList<ServerFile> kept = loadServerList(m_shop + u"/LocalFileList.tmp"_s);
    QStringList names;
    for (const ServerFile &file : kept)
        names << file.name;
    EXPECT_EQ(names, (QStringList{u"p1.jpg"_s, u"p2.jpg"_s}));
    // The failed package stays in Temp, and the next run, an Update, still brings the store's
    // files into line.
    EXPECT_TRUE(QFile::exists(m_shop + u"/Temp/Files2.zip"_s));

    m_intercept = {};
    const uploadtest::RunResult next = run(LoadType::Update, 1125, 50);
    ASSERT_FALSE(next.aborted);
    EXPECT_EQ(fileDifferences(), "");
}

} // namespace

namespace {

// ServerLock unlocks when it leaves scope, and only if its lock succeeded.
TEST(ServerLockTest, UnlocksOnEveryWayOutOnlyAfterASuccessfulLock)
{
    struct Case
    {
        const char *name;
        bool lockSucceeds;
        bool throwInside;
        QStringList expected;
    };
    const Case cases[] = {
        {"normal end", true, false, {u"LOCK_SHOP"_s, u"UNLOCK_SHOP"_s}},
        {"exception", true, true, {u"LOCK_SHOP"_s, u"UNLOCK_SHOP"_s}},
        {"lock refused", false, false, {u"LOCK_SHOP"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList sent;
        auto send = [&](const Request &r) {
            sent << r.fields.command;
            // Refuses the lock with ShopIsLock when the case says it fails.
            return r.fields.command == u"LOCK_SHOP"_s && !c.lockSucceeds ? failure(u"ShopIsLock"_s, {}) : Reply{};
        };
        try {
            // Leaving this block, normally or by the exception, destroys the lock and sends the
            // unlock.
            publishing::ServerLock lock(send, u"/admin/backup.php"_s);
            if (lock.lock() && c.throwInside)
                throw std::runtime_error("step failed");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(sent, c.expected);
    }
}

} // namespace
