// The shop opening's branches without any window: the user's side is a script
// of answers, and what the user would have been told is recorded.
#include "core/shell/ShopOpening.h"
#include "core/base/ProgramIni.h"
#include "core/maintenance/StagedFiles.h"
#include "core/maintenance/Upgrade532.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/sql/Transaction.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/core/shell/StartupFixture.h"
#include "tests/support/NeverDestroyed.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using core::ShopOpening;
using core::ShopOpeningOutcome;

namespace {

// "? text" for a question, "! text" for an error.
class ScriptedUser : public core::ShopOpeningUser
{
public:
    // Replies for askWarning, taken from the front in the order the questions come. For example,
    // {true, false, true} answers the first, second and third question in turn.
    std::deque<bool> answers;
    // Called by chooseShop with the shop to fill in; its return says whether a shop was picked.
    // Left empty, the registry counts as cancelled.
    std::function<bool(core::OpenShop &)> pick;
    // Transcript of everything the opening told the user, in order and prefixed as described
    // above, so a test can compare the whole list at once.
    QStringList said;
    int registryShown = 0;

    // Counts every showing of the registry, then lets pick overwrite the shop; with no pick set it
    // answers false and leaves the shop untouched.
    bool chooseShop(core::OpenShop &shop) override
    {
        ++registryShown;
        return pick && pick(shop);
    }
    void shopChosen(const core::OpenShop &) override {}
    void progress(const QString &) override {}
    bool askWarning(const QString &question) override
    {
        said.append(u"? "_s + question);
        // A question the test did not script fails the test without stopping it. Answering false
        // lets the opening carry on along its declining branch, so the rest of the transcript can
        // still be checked.
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected question: " << question.toStdString();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void error(const QString &text) override { said.append(u"! "_s + text); }
};

class ShopOpeningTest : public ::testing::Test
{
protected:
    // Each test gets fresh user and data folders. XDG_DATA_HOME is saved first so that TearDown
    // can put it back.
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", testsupport::freshDir(u"user"_s).toLocal8Bit());
        dataDir = testsupport::freshDir(u"data"_s);
        data = std::make_unique<TDMMain>();
    }

    void TearDown() override
    {
        // The main data object is released before XDG_DATA_HOME is restored, while the test's
        // environment still holds.
        data.reset();
        qputenv("XDG_DATA_HOME", m_oldDataHome);
    }

    // Points the program's ini at the given shop (id 1, its folder, a name); this is where the
    // opening starts.
    static void rememberShop(const QString &shopDir)
    {
        core::WriteProgramIni(u"Database"_s, u"1"_s, u"DBShopID"_s);
        core::WriteProgramIni(u"Database"_s, shopDir, u"DBShopPath"_s);
        core::WriteProgramIni(u"Database"_s, u"Магазин"_s, u"DBShopName"_s);
    }

    // The status the shop's Shop.ini records. "Login" left behind by the last run makes the
    // opening offer the table check.
    static void setStatus(const QString &shopDir, const QString &status)
    {
        platform::IniFile(shopDir + u"/Shop.ini"_s).write(u"System"_s, u"Status"_s, status);
    }

    static QString status(const QString &shopDir)
    {
        return platform::IniFile(shopDir + u"/Shop.ini"_s).read(u"System"_s, u"Status"_s);
    }

    // The absolute path in native separators, the form in which the expected messages name the
    // database file.
    static QString databaseFile(const QString &shopDir)
    {
        return QDir::toNativeSeparators(QFileInfo(core::db::shopDatabaseFile(shopDir)).absoluteFilePath());
    }

    // Runs the opening once as program version 5.4.0 against the test's data and user folders.
    // Whatever the outcome, the shop must be open exactly when Opened was reported.
    ShopOpeningOutcome open()
    {
        ShopOpening opening(*data, user, {u"5.4.0"_s, dataDir, platform::Paths::userDir(), false});
        const ShopOpeningOutcome outcome = opening.run(shop);
        EXPECT_EQ(data->isShopOpen(), outcome == ShopOpeningOutcome::Opened);
        // The tests read the file with a connection of their own.
        data->closeShop();
        return outcome;
    }

    static QString version(const QString &shopDir)
    {
        return startuptest::queryShop(shopDir,
                                      u"SELECT key_value FROM shop_values WHERE key_name = 'main_version'"_s)
            .toString();
    }

    // Stands for the program's shipped data folder; tests put new templates here to see what the
    // opening copies.
    QString dataDir;
    std::unique_ptr<TDMMain> data;
    // Reassigned with user = {} at the start of each loop pass, so answers, transcript and
    // counters never carry over.
    ScriptedUser user;
    core::OpenShop shop;

private:
    QByteArray m_oldDataHome;
};

// The error for a 5.3.2 database under program 5.4.0; it comes first in every upgrade test.
const QString kMismatch532 =
    u"! Предупреждение! База данных магазина (v5.3.2) не соответствует версии программы (v5.4.0)!"_s;

} // namespace

TEST_F(ShopOpeningTest, AMissingFolderShowsTheRegistryAndOpensOnlyWhatIsPicked)
{
    for (const bool picks : {false, true}) {
        SCOPED_TRACE(picks);
        user = {};
        const QString gone = testsupport::freshDir(u"gone"_s);
        QDir(gone).removeRecursively();
        rememberShop(gone);
        const QString other = startuptest::makeShop(u"other"_s);
        // Picking writes a different shop, id 7, into the opening's shop; cancelling leaves the
        // shop as it was.
        user.pick = [&](core::OpenShop &chosen) {
            if (picks)
                chosen = {7, other, u"Другой"_s, false};
            return picks;
        };

        // With the remembered folder gone, the registry is shown once, with no question or error.
        // Picking opens the other shop; cancelling ends the start-up.
        EXPECT_EQ(open(), picks ? ShopOpeningOutcome::Opened : ShopOpeningOutcome::Ended);
        EXPECT_EQ(user.registryShown, 1);
        EXPECT_TRUE(user.said.isEmpty()) << user.said.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(gone));
        // The ini is rewritten only for a picked shop; a cancel keeps the stale path. The lost
        // folder is not recreated either way.
        EXPECT_EQ(core::ReadProgramIni(u"Database"_s, u"DBShopPath"_s), picks ? other : gone);
        EXPECT_EQ(status(other), picks ? u"Login"_s : QString());
    }
}

TEST_F(ShopOpeningTest, ADatabaseOfAnotherVersionEndsAndA532OneIsOfferedTheUpgrade)
{
    // Only 5.3.2 has an upgrade path. 5.3.1 ends at once with the mismatch error, while 5.3.2 gets
    // the error and then the upgrade question.
    const struct
    {
        QString version;
        std::deque<bool> answers;
        ShopOpeningOutcome outcome;
        QStringList said;
    } cases[] = {
        {u"5.3.1"_s,
         {},
         ShopOpeningOutcome::Ended,
         {u"! Предупреждение! База данных магазина (v5.3.1) не соответствует версии программы (v5.4.0)!"_s}},
        // Declined: the shop opens with its old database.
        {u"5.3.2"_s,
         {false},
         ShopOpeningOutcome::Opened,
         {kMismatch532, u"? "_s + core::upgradeQuestion(u"5.4.0"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        user = {};
        user.answers = c.answers;
        const QString dir = startuptest::makeShop(u"shop"_s);
        startuptest::execOnShop(
            dir, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_version'"_s, {c.version});
        // With the provider table gone, the test can tell whether the opening went on to create
        // missing tables.
        startuptest::execOnShop(dir, u"DROP TABLE provider"_s);
        rememberShop(dir);

        EXPECT_EQ(open(), c.outcome);
        EXPECT_EQ(user.said, c.said);
        EXPECT_EQ(version(dir), c.version);
        // Tables are created only when the start-up goes on.
        EXPECT_EQ(startuptest::queryShop(dir, u"SELECT count(*) FROM sqlite_master WHERE name = 'provider'"_s)
                      .toInt(),
                  c.outcome == ShopOpeningOutcome::Opened ? 1 : 0);
        EXPECT_EQ(status(dir) == u"Login"_s, c.outcome == ShopOpeningOutcome::Opened);
    }
}

TEST_F(ShopOpeningTest, LoginLeftByTheLastRunOffersTheTableCheck)
{
    // Whichever answer the table check gets, the shop opens and its status is Login afterwards.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        user = {};
        user.answers = {yes};
        const QString dir = startuptest::makeShop(u"shop"_s);
        setStatus(dir, u"Login"_s);
        rememberShop(dir);

        EXPECT_EQ(open(), ShopOpeningOutcome::Opened);
        EXPECT_EQ(user.said, QStringList{u"? "_s + ShopOpening::abnormalEndQuestion()});
        EXPECT_EQ(status(dir), u"Login"_s);
    }
}

// A run killed between its commit and putting its files in place: the
// opening puts them in place before anything can publish the shop's files.
TEST_F(ShopOpeningTest, FilesAKilledRunHadCommittedArePutInPlace)
{
    const QString dir = startuptest::makeShop(u"shop"_s);
    rememberShop(dir);
    testsupport::writeFile(dir + u"/photo.jpg"_s, "new picture");
    QDir().mkpath(dir + u"/Files"_s);
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(dir), u"killed"_s);
        // A kill runs no destructor: the run is left as it was.
        auto *run = testsupport::neverDestroyed<core::maintenance::StagedRun>(dir);
        // Stages the copy into Files; the final file does not appear until the run is put in
        // place, as the check after closing shows.
        run->copy(dir + u"/photo.jpg"_s, dir + u"/Files/store1.jpg"_s, core::maintenance::Replacing::Allowed);
        core::db::Transaction transaction(db);
        // The commit mark is written inside the database transaction. After commit, the database
        // says the run is done while its files are still only staged.
        run->markCommitted(db);
        transaction.commit();
    }
    // Closed only after the scope has released db, so no handle to the connection is left.
    core::db::closeShopDatabase(u"killed"_s);
    EXPECT_FALSE(QFileInfo::exists(dir + u"/Files/store1.jpg"_s));

    EXPECT_EQ(open(), ShopOpeningOutcome::Opened);
    EXPECT_EQ(testsupport::readFile(dir + u"/Files/store1.jpg"_s), "new picture");
    // No staged .part file remains in Files after the opening.
    EXPECT_EQ(QDir(dir + u"/Files"_s).entryList({u"*.part"_s}, QDir::Files), QStringList());
}

TEST_F(ShopOpeningTest, AFailedUpgradeEndsTheStartUpAndLeavesTheDatabaseAsItWas)
{
    maintenancetest::TestShop old(u"old"_s);
    maintenancetest::makeVersion532(old);
    // A column the upgrade drops is already gone: its statement fails midway.
    old.exec(u"ALTER TABLE shop_values DROP COLUMN area"_s);
    // A dump of the whole 5.3.2 database, to compare with after the failed upgrade.
    const QStringList before = maintenancetest::dump(old);
    old.close();
    rememberShop(old.shopDir());
    // Accepts the upgrade question.
    user.answers = {true};

    EXPECT_EQ(open(), ShopOpeningOutcome::Ended);
    // Three entries are expected: the mismatch error, the upgrade question and an error that names
    // the failing column.
    ASSERT_EQ(user.said.size(), 3) << user.said.join(u'\n').toStdString();
    EXPECT_EQ(user.said[0], kMismatch532);
    EXPECT_TRUE(user.said[2].startsWith(u"! "_s) && user.said[2].contains(u"area"_s))
        << user.said[2].toStdString();
    old.reopen();
    // The dump matches the one taken before, so nothing the upgrade did before failing was kept.
    EXPECT_EQ(maintenancetest::dump(old), before);
    // The failed start did not mark the shop as logged in.
    EXPECT_NE(status(old.shopDir()), u"Login"_s);
}

TEST_F(ShopOpeningTest, TheUpgradeAsksBeforeReplacingTheShopsTemplatesAndReportsACopyThatFailed)
{
    maintenancetest::TestShop old(u"old"_s);
    maintenancetest::makeVersion532(old);
    old.close();
    const QString dir = old.shopDir();
    // Of the shipped files, order.fr4 and index.htm differ from the shop's and same.fr4 matches
    // it. added.htm is new to the shop, and blocked/page.htm needs a folder where the shop has a
    // file.
    testsupport::writeFile(dataDir + u"/FR/order.fr4"_s, "new order");
    testsupport::writeFile(dataDir + u"/FR/same.fr4"_s, "same");
    testsupport::writeFile(dataDir + u"/Templates/index.htm"_s, "new index");
    testsupport::writeFile(dataDir + u"/Templates/added.htm"_s, "added");
    testsupport::writeFile(dataDir + u"/Templates/blocked/page.htm"_s, "page");
    testsupport::writeFile(dir + u"/FR/order.fr4"_s, "shop's order");
    testsupport::writeFile(dir + u"/FR/same.fr4"_s, "same");
    testsupport::writeFile(dir + u"/Templates/index.htm"_s, "shop's index");
    // A file where the new version has a folder: that part cannot be copied.
    testsupport::writeFile(dir + u"/Templates/blocked"_s, "in the way");
    rememberShop(dir);
    // Upgrade: yes; replace in "FR": no; replace in "Templates": yes.
    user.answers = {true, false, true};

    EXPECT_EQ(open(), ShopOpeningOutcome::Opened);
    // Only files the shop has with other content are asked about, one question per folder;
    // same.fr4 and added.htm are not listed. The failed copies, the blocked folder and the page
    // inside it, are reported together after the questions.
    const QStringList expected = {
        kMismatch532,
        u"? "_s + core::upgradeQuestion(u"5.4.0"_s),
        u"? "_s + ShopOpening::replaceFilesQuestion(u"FR"_s, {u"order.fr4"_s}),
        u"? "_s + ShopOpening::replaceFilesQuestion(u"Templates"_s, {u"index.htm"_s}),
        u"! "_s +
            ShopOpening::upgradeFilesFailedMessage({u"Templates/blocked"_s, u"Templates/blocked/page.htm"_s}),
    };
    EXPECT_EQ(user.said, expected);
    // The "no" for FR kept the shop's report, the "yes" for Templates replaced index.htm, and
    // added.htm arrived without asking.
    EXPECT_EQ(testsupport::readFile(dir + u"/FR/order.fr4"_s), "shop's order");
    EXPECT_EQ(testsupport::readFile(dir + u"/Templates/index.htm"_s), "new index");
    EXPECT_EQ(testsupport::readFile(dir + u"/Templates/added.htm"_s), "added");
    // The failed copy did not stop the upgrade: the database is at 5.4.0 and the shop opens.
    EXPECT_EQ(version(dir), u"5.4.0"_s);
}

TEST_F(ShopOpeningTest, ADamagedDatabaseFileIsNamedAfterTheTableCheckWasOffered)
{
    // Without Shop.ini no table check is offered. With Login it is asked, and answered yes, before
    // the unreadable-database error.
    const struct
    {
        QString status; // empty: no Shop.ini
        QStringList asked;
    } cases[] = {
        {QString(), {}},
        {u"Login"_s, {u"? "_s + ShopOpening::abnormalEndQuestion()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        user = {};
        user.answers = {true};
        const QString dir = testsupport::freshDir(u"damaged"_s);
        // 8 KiB of pseudo-random bytes from a fixed seed, so every run writes the same unreadable
        // file.
        QByteArray noise(8192, Qt::Uninitialized);
        QRandomGenerator generator(21);
        for (char &byte : noise)
            byte = char(generator.bounded(256));
        testsupport::writeFile(dir + u"/Tables/shop.db"_s, noise);
        if (!c.status.isEmpty())
            setStatus(dir, c.status);
        rememberShop(dir);

        EXPECT_EQ(open(), ShopOpeningOutcome::Ended);
        EXPECT_EQ(user.said,
                  c.asked + QStringList{u"! "_s + ShopOpening::tableUnreadableMessage(databaseFile(dir))});
        // The opening leaves the damaged file byte for byte as it was.
        EXPECT_EQ(testsupport::readFile(dir + u"/Tables/shop.db"_s), noise);
    }
}

TEST_F(ShopOpeningTest, AShopOpenedBeforeWhoseDatabaseIsGoneOrEmptyAsksAndAForeignOneIsRefused)
{
    enum class Db { Missing, ZeroLength, NoTables, Foreign };
    // A shop with a status was opened before, so a missing, empty or table-less database is
    // replaced only after the user agrees. A never-opened shop gets its database without asking,
    // and a database holding other tables is refused with no question. With Login and no tables,
    // only the empty-database question is expected, not the table check.
    const struct
    {
        QString status; // empty: the shop was never opened
        Db db;
        std::deque<bool> answers;
        ShopOpeningOutcome outcome;
        bool asked;
    } cases[] = {
        {u"Logout"_s, Db::Missing, {false}, ShopOpeningOutcome::Ended, true},
        {u"Logout"_s, Db::Missing, {true}, ShopOpeningOutcome::Opened, true},
        {u"Logout"_s, Db::ZeroLength, {false}, ShopOpeningOutcome::Ended, true},
        {u"Login"_s, Db::NoTables, {false}, ShopOpeningOutcome::Ended, true},
        {QString(), Db::Missing, {}, ShopOpeningOutcome::Opened, false},
        {QString(), Db::Foreign, {}, ShopOpeningOutcome::Ended, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.toStdString() + " " + std::to_string(int(c.db)));
        user = {};
        user.answers = c.answers;
        const QString dir = testsupport::freshDir(u"shop"_s);
        const QString file = dir + u"/Tables/shop.db"_s;
        // Writes a file of zero bytes.
        if (c.db == Db::ZeroLength)
            testsupport::writeFile(file, {});
        if (c.db == Db::NoTables || c.db == Db::Foreign) {
            // Creating and then dropping the table leaves a valid, nonempty SQLite file with no
            // tables; Foreign keeps its notes table.
            startuptest::withShopDatabase(dir, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(u"CREATE TABLE notes (line TEXT)"_s));
                ASSERT_TRUE(q.exec(u"INSERT INTO notes VALUES ('x')"_s));
                if (c.db == Db::NoTables) {
                    ASSERT_TRUE(q.exec(u"DROP TABLE notes"_s));
                }
            });
        }
        if (!c.status.isEmpty())
            setStatus(dir, c.status);
        rememberShop(dir);

        EXPECT_EQ(open(), c.outcome);
        QStringList expected;
        if (c.asked)
            expected.append(u"? "_s + ShopOpening::createEmptyDatabaseQuestion(databaseFile(dir)));
        if (c.db == Db::Foreign)
            expected.append(u"! "_s + ShopOpening::foreignDatabaseMessage(databaseFile(dir)));
        EXPECT_EQ(user.said, expected);
        // A declined missing database is not created.
        if (c.db == Db::Missing) {
            EXPECT_EQ(QFileInfo::exists(file), c.outcome == ShopOpeningOutcome::Opened);
        }
        // Only a nonempty file can be queried. Shop tables exist only when the opening went on, so
        // a declined or foreign file gets none.
        if (QFileInfo::exists(file) && QFileInfo(file).size() > 0) {
            const int shopTables =
                startuptest::queryShop(dir,
                                       u"SELECT count(*) FROM sqlite_master WHERE name = 'shop_values'"_s)
                    .toInt();
            EXPECT_EQ(shopTables, c.outcome == ShopOpeningOutcome::Opened ? 1 : 0);
        }
    }
}
