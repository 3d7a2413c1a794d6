/*
 * Checks that shop files and folders get owner-only permission bits under a umask that would
 * otherwise leave them readable by everyone: first for what the program creates, then for loose
 * modes left on existing files, which must be tightened when the program writes or opens them. The
 * fixture points XDG_DATA_HOME at a fresh folder for each test, so the per-user folder starts out
 * missing. TearDown closes the named connection and restores the umask and environment. The
 * helpers read and set modes through stat and chmod.
 */
#include "core/base/ProgramIni.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "core/shopdb/ShopRegistry.h"
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The permission bits of a file or folder; -1 when it is missing.
int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Masking with 07777 drops the file-type bits, so a regular file reported as 0100600 compares
    // as 0600.
    return int(st.st_mode & 07777);
}

void chmodTo(const QString &path, int mode)
{
    // ASSERT_EQ inside a void helper leaves only the helper on failure; the calling test keeps
    // running but is marked failed.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << path.toStdString();
}

struct Expected
{
    QString path;
    int mode;
};

void expectModes(const std::vector<Expected> &expected)
{
    for (const Expected &e : expected)
        EXPECT_EQ(modeOf(e.path), e.mode) << e.path.toStdString() << " is " << std::oct << modeOf(e.path);
}

// Each test gets its own per-user folder (not yet made) and the usual umask,
// under which files would otherwise come out readable by every local user.
class PrivateModesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With umask 022, files default to 0644 and folders to 0755, so the 0600 and 0700 checks
        // pass only if the code sets those modes itself. The old umask is kept for TearDown.
        m_oldUmask = ::umask(022);
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        // userDir() expects the per-user folder beneath this path, under the name it builds.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + u"/data-home"_s));
    }
    void TearDown() override
    {
        // The connection is closed before the environment is restored, so a later test can reuse
        // the same connection name.
        core::db::closeShopDatabase(kConnection);
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        ::umask(m_oldUmask);
    }

    static inline const QString kConnection = u"private-modes"_s;
    QString root = testsupport::freshDir(u"modes"_s);
    QString userDir() const { return root + u"/data-home/korvex-shop"_s; }

private:
    mode_t m_oldUmask = 022;
    QByteArray m_oldDataHome;
};

} // namespace

TEST_F(PrivateModesTest, ShopDataTheProgramCreatesIsReadableByItsOwnerOnly)
{
    const QString dataDir = root + u"/program-data"_s;
    testsupport::writeFile(dataDir + u"/DBSample/Shop.ini"_s, "[System]\n");

    core::WriteProgramIni(u"Database"_s, u"1"_s, u"DBShopID"_s);
    core::ShopRegistry registry(core::ShopRegistry::defaultFile());
    const std::optional<core::ShopEntry> sample = core::registerSampleShop(registry, dataDir, userDir());
    ASSERT_TRUE(sample);

    const QString shop = root + u"/MyShop"_s;
    ASSERT_TRUE(platform::Paths::makePrivateDir(shop));
    core::prepareShopFolder(shop, dataDir);
    core::WriteShopIni(shop, u"Connect"_s, u"http://shop.example"_s, u"ShopUrl"_s);

    // The journal SQLite makes inside a write must be no looser than the
    // database: it holds the same rows.
    const QString database = core::db::shopDatabaseFile(shop);
    QSqlDatabase db = core::db::openShopDatabase(database, kConnection);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"CREATE TABLE customer (login TEXT, password TEXT)"_s));
    ASSERT_TRUE(db.transaction());
    ASSERT_TRUE(q.exec(u"INSERT INTO customer VALUES ('ivan', 'secret')"_s));
    // The mode is read before the rollback, because the journal exists only while the write is
    // open.
    const int journalMode = modeOf(database + u"-journal"_s);
    db.rollback();

    EXPECT_EQ(journalMode, 0600);
    expectModes({
        {userDir(), 0700},
        {platform::Paths::userTempDir(), 0700},
        {userDir() + u"/Vendbase.ini"_s, 0600},
        {registry.file(), 0600},
        {sample->path, 0700},
        {shop, 0700},
        {shop + u"/Tables"_s, 0700},
        {shop + u"/Temp"_s, 0700},
        {shop + u"/AgentTables"_s, 0700},
        {shop + u"/Files"_s, 0700},
        {shop + u"/Shop.ini"_s, 0600},
        {database, 0600},
    });
}

TEST_F(PrivateModesTest, LooseModesLeftByAnOlderRunAreTightenedWhenTheProgramUsesTheFiles)
{
    const QString shop = root + u"/OldShop"_s;
    const QString database = core::db::shopDatabaseFile(shop);
    const QString registryFile = userDir() + u"/shop_reestr.db"_s;
    {
        // These files, folders and databases are made under umask 022, so they start out with the
        // loose default modes.
        testsupport::writeFile(userDir() + u"/Vendbase.ini"_s, "[Database]\nDBShopID=1\n");
        testsupport::writeFile(shop + u"/Shop.ini"_s, "[System]\nStatus=Logout\n");
        ASSERT_TRUE(QDir().mkpath(shop + u"/Tables"_s));
        core::ShopRegistry older(registryFile);
        core::db::openShopDatabase(database, kConnection);
        core::db::closeShopDatabase(kConnection);
    }
    // Side files a crash may leave beside a database (not opened here: SQLite
    // would roll a journal back and remove it).
    const QString sideFiles[] = {database + u"-journal"_s, database + u"-wal"_s, registryFile + u"-journal"_s};
    for (const QString &file : sideFiles)
        testsupport::writeFile(file, "left over");
    chmodTo(userDir(), 0755);
    for (const QString &file : QStringList{userDir() + u"/Vendbase.ini"_s, shop + u"/Shop.ini"_s, registryFile, database})
        chmodTo(file, 0644);
    for (const QString &file : sideFiles)
        chmodTo(file, 0664);

    // Each call below uses one of the loosened files or folders; the expected list then says what
    // each use must have tightened.
    platform::Paths::userDir();
    core::WriteProgramIni(u"Database"_s, u"2"_s, u"DBShopID"_s);
    core::WriteShopIni(shop, u"System"_s, u"Login"_s, u"Status"_s);
    // The side files beside each database, -journal and -wal, are expected at 0600 after these two
    // calls, not just the databases.
    core::db::makeDatabaseFilePrivate(registryFile);
    core::db::makeDatabaseFilePrivate(database);
    expectModes({
        {userDir(), 0700},
        {userDir() + u"/Vendbase.ini"_s, 0600},
        {shop + u"/Shop.ini"_s, 0600},
        {registryFile, 0600},
        {database, 0600},
        {sideFiles[0], 0600},
        {sideFiles[1], 0600},
        {sideFiles[2], 0600},
    });

    // Opening goes the same way: the registry and the shop database.
    for (const QString &file : sideFiles)
        QFile::remove(file);
    // The earlier calls had already made these two 0600, so they are loosened again to test the
    // tightening on open.
    chmodTo(registryFile, 0644);
    chmodTo(database, 0644);
    core::ShopRegistry registry(registryFile);
    core::db::openShopDatabase(database, kConnection);
    expectModes({{registryFile, 0600}, {database, 0600}});
}
