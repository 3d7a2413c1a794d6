// The local backup and the restore that cannot lose the shop to a bad archive.
#include "core/maintenance/KillLeftovers.h"
#include "core/maintenance/ShopBackup.h"
#include "core/maintenance/ShopRestore.h"
#include "core/maintenance/Upgrade532.h"
#include "core/sql/UnicodeSql.h"
#include "platform/Failure.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/support/TestEnvironment.h"

#include "Version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace core::maintenance;
using maintenancetest::TestShop;
using ::testing::UnorderedElementsAreArray;

namespace {

// A shop folder with a file of every kind the backup has to sort.
void furnish(const TestShop &shop)
{
    // Status=Login marks the shop as open; the backup test expects Logout in the archived copy
    // while this live file keeps Login.
    platform::IniFile(shop.shopDir() + u"/Shop.ini"_s).write(u"System"_s, u"Status"_s, u"Login"_s);
    shop.writeFile(u"FormDesign.ini"_s);
    shop.writeFile(u"FR/Order.fr3"_s);
    shop.writeFile(u"Templates/index.html"_s);
    shop.writeFile(u"Templates/Template1/descr.html"_s, "layout");
    shop.writeFile(u"XLReport/price.xlsx"_s);
    // z_upload.db, Temp/scratch.tmp and AgentTables/agent.db go into no archive; a restore removes
    // the first two and leaves the agent table as it was.
    shop.writeFile(u"Tables/z_upload.db"_s);
    shop.writeFile(u"Tables/notes.txt"_s);
    // store1.jpg is archived only by WithFiles; kept.jpg in Files/sub is in neither kind of
    // archive, yet it survives a restore.
    shop.writeFile(u"Files/store1.jpg"_s, "picture");
    shop.writeFile(u"Files/sub/kept.jpg"_s);
    shop.writeFile(u"Temp/scratch.tmp"_s);
    shop.writeFile(u"AgentTables/agent.db"_s, "agent");
}

// Lists entry names as stored, in the archive's own order; the tests use contains or an unordered
// match, so the order does not matter.
QStringList entryNames(const QString &archive)
{
    QStringList names;
    const auto reader = platform::Zip::Reader::fromFile(archive);
    for (const auto &entry : reader.entries())
        names.append(entry.name);
    return names;
}

// Every path below the folder with the digest of its bytes.
QString treeDigest(const QString &folder)
{
    QStringList lines;
    // Hidden entries and folders count too, so an extra empty folder or dot-file changes the
    // digest; a folder gives a line without a hash.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QString line = QDir(folder).relativeFilePath(it.filePath());
        if (it.fileInfo().isFile())
            line += u' ' + QString::fromLatin1(
                               QCryptographicHash::hash(testsupport::readFile(it.filePath()), QCryptographicHash::Sha1)
                                   .toHex());
        lines.append(line);
    }
    // Sorting makes the text independent of the iterator's order, so two digests of an unchanged
    // tree compare equal.
    lines.sort();
    return lines.join(u'\n');
}

// Built from the running version, the one upgradable version and a lambda that words a refusal;
// the refused-version case below expects the lambda's text, here version 5.2.0.
RestoreCheck check()
{
    return {QString::fromLatin1(vb::kVersionText), {QString(core::kUpgradableVersion)},
            [](const QString &version) { return u"version " + version; }};
}

} // namespace

TEST(ShopBackup, TheProposedNameCarriesTheDate)
{
    // Month and day are zero-padded: 5 March 2010 gives 2010_03_05.
    EXPECT_EQ(proposedBackupName(QDate(2010, 3, 5)), u"Local_2010_03_05.zip"_s);
}

namespace {

// The mode bits of a path, without following a link.
unsigned modeOf(const QString &path)
{
    struct stat st;
    // Keeps the permission, setuid, setgid and sticky bits (07777); a path that cannot be stat'ed
    // gives 0, which fails any mode check.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

} // namespace

// Backups saved into the shop folder (where the dialog used to propose them)
// would each hold all the earlier ones; an archive is its owner's only.
TEST(ShopBackup, ABackupHoldsNeitherItselfNorEarlierBackupsAndIsPrivate)
{
    TestShop shop;
    furnish(shop);
    // With umask 022 a new file would come out 0644, so the 0600 expected below has to come from
    // the backup itself; the old mask is put back after the three runs.
    const mode_t before = ::umask(022);
    const QString first = shop.shopDir() + u"/Local_2010_03_05.zip"_s;
    const QString second = shop.shopDir() + u"/renamed-by-the-user.zip"_s;
    // All three archives go into the shop folder being archived, so each later run finds the
    // earlier archives there; the second one has a name the date pattern does not match.
    makeShopBackup(shop.db(), shop.shopDir(), first, BackupKind::TablesOnly);
    makeShopBackup(shop.db(), shop.shopDir(), second, BackupKind::TablesOnly);
    const QString third = shop.shopDir() + u"/third.zip"_s;
    makeShopBackup(shop.db(), shop.shopDir(), third, BackupKind::TablesOnly);
    ::umask(before);
    for (const QString &archive : {first, second, third}) {
        SCOPED_TRACE(archive.toStdString());
        const QStringList names = entryNames(archive);
        // No archive may hold any of the three names, its own included.
        EXPECT_FALSE(names.contains(u"Local_2010_03_05.zip"_s));
        EXPECT_FALSE(names.contains(u"renamed-by-the-user.zip"_s));
        EXPECT_FALSE(names.contains(u"third.zip"_s));
        EXPECT_TRUE(names.contains(u"FormDesign.ini"_s));
        // Owner read and write only, whatever the umask let through.
        EXPECT_EQ(modeOf(archive), 0600u);
    }
    // The dialog proposes a folder outside the shop.
    const QString proposed = proposedBackupPath(shop.shopDir(), QDate(2010, 3, 5));
    EXPECT_TRUE(proposed.endsWith(u"/Local_2010_03_05.zip"_s));
    // Appending '/' keeps a sibling folder whose name merely starts with the shop folder's name
    // from counting as inside it.
    EXPECT_FALSE(QFileInfo(proposed).absoluteFilePath().startsWith(QFileInfo(shop.shopDir()).absoluteFilePath() + u'/'));
}

TEST(ShopBackup, TakesTheShopsFilesForEachKindAndASnapshotMarkedLogout)
{
    TestShop shop;
    furnish(shop);
    // A row written before the backup and looked up later in the extracted snapshot, to show that
    // the snapshot holds current data.
    shop.exec(u"INSERT INTO shop_values (key_name, key_value) VALUES ('backup_probe', 'kept')"_s);
    // Tables/shop.db is the database snapshot; Temp, AgentTables, Tables/z_upload.db and Files/sub
    // are absent here, so the unordered match fails if either kind archives them.
    const QStringList common = {u"Shop.ini"_s,          u"FormDesign.ini"_s,
                                u"FR/Order.fr3"_s,      u"Templates/index.html"_s,
                                u"Templates/Template1/descr.html"_s, u"XLReport/price.xlsx"_s,
                                u"Tables/notes.txt"_s,  u"Tables/shop.db"_s};
    const struct
    {
        BackupKind kind;
        QStringList extra;
    } cases[] = {{BackupKind::WithFiles, {u"Files/store1.jpg"_s}}, {BackupKind::TablesOnly, {}}};
    const QString target = testsupport::freshDir(u"backups"_s);
    for (const auto &c : cases) {
        // The file name carries the enum value, so the two kinds write separate archives.
        const QString archive = target + u"/b%1.zip"_s.arg(int(c.kind));
        makeShopBackup(shop.db(), shop.shopDir(), archive, c.kind);
        EXPECT_THAT(entryNames(archive), UnorderedElementsAreArray(common + c.extra));

        const auto reader = platform::Zip::Reader::fromFile(archive);
        // The archived Shop.ini says Logout though the live one says Login, and nested template
        // content is kept byte for byte.
        EXPECT_TRUE(reader.read(u"Shop.ini"_s).contains("Status=Logout"));
        EXPECT_EQ(reader.read(u"Templates/Template1/descr.html"_s), "layout");
    }
    // The live file still says the shop is open: a crash now still asks for the repair.
    EXPECT_EQ(platform::IniFile(shop.shopDir() + u"/Shop.ini"_s).read(u"System"_s, u"Status"_s), u"Login"_s);

    // The snapshot is a sound database with the shop's data.
    const QString unpacked = testsupport::freshDir(u"unpacked"_s);
    // b0.zip is the archive of whichever kind has value 0; both kinds include Tables/shop.db.
    platform::Zip::extractFileTo(target + u"/b0.zip"_s, unpacked);
    // A named connection keeps the snapshot apart from the default connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"snapshot"_s);
    db.setDatabaseName(unpacked + u"/Tables/shop.db"_s);
    ASSERT_TRUE(db.open());
    // The goods' code indexes are in the shop's collation: checking them needs it, as every program has.
    core::db::registerUnicodeFunctions(db);
    {
        QSqlQuery q(db);
        // integrity_check returns a single row reading ok when SQLite finds no damage.
        ASSERT_TRUE(q.exec(u"PRAGMA integrity_check"_s) && q.next());
        EXPECT_EQ(q.value(0).toString(), u"ok"_s);
        ASSERT_TRUE(q.exec(u"SELECT key_value FROM shop_values WHERE key_name = 'backup_probe'"_s) && q.next());
        EXPECT_EQ(q.value(0).toString(), u"kept"_s);
    }
    // The handle is closed and dropped before removeDatabase, because Qt warns and keeps the
    // connection while a QSqlDatabase copy of it is still alive.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"snapshot"_s);
}

TEST(ShopBackup, AFailedBackupLeavesNoArchiveAndKeepsAnOldOne)
{
    TestShop shop;
    furnish(shop);
    // A folder that does not exist stands for one that cannot be written (tests may run as root).
    const QString missing = testsupport::freshDir(u"target"_s) + u"/gone/b.zip"_s;
    // The backup must throw Failure and leave nothing at the target path.
    EXPECT_THROW(makeShopBackup(shop.db(), shop.shopDir(), missing, BackupKind::WithFiles), platform::Failure);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A file of the shop that vanishes while the archive is written.
    const QString target = testsupport::freshDir(u"target2"_s) + u"/b.zip"_s;
    // An earlier archive already sits at the target; after the failed run it must still hold the
    // same bytes.
    testsupport::writeFile(target, "old archive");
    const QString vanishing = shop.shopDir() + u"/Files/store1.jpg"_s;
    EXPECT_THROW(makeShopBackup(shop.db(), shop.shopDir(), target, BackupKind::WithFiles,
                                [&](qint64 percent, qint64) {
                                    if (percent >= 10)
                                        QFile::remove(vanishing);
                                    return true;
                                }),
                 platform::Failure);
    // The old archive is unchanged, so a partly written archive never took its place.
    EXPECT_EQ(testsupport::readFile(target), "old archive");
}

class ShopRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from the furnished shop and an empty archives folder.
        furnish(shop);
        archives = testsupport::freshDir(u"archives"_s);
    }
    // The exchange switch is set through a free function, not the fixture, so a test that turned
    // atomic exchange off must not leave it off for the next one.
    void TearDown() override { setAtomicExchangeDisabled(false); }

    QString backup(BackupKind kind)
    {
        // Every call writes the same path, replacing the previous archive.
        const QString archive = archives + u"/backup.zip"_s;
        makeShopBackup(shop.db(), shop.shopDir(), archive, kind);
        return archive;
    }

    // Unpacks and swaps in as the restore command does, with the database closed.
    void restore(const QString &archive)
    {
        // Staging runs while the database is still open; only the folder exchange needs it closed,
        // and the shop is reopened before the old folder is cleared.
        const QString staging = stageShopRestore(archive, shop.shopDir(), check());
        shop.close();
        exchangeShopFolder(shop.shopDir(), staging);
        shop.reopen();
        int steps = 0;
        // Each false return means the removal has more to do; more than one such return shows that
        // it takes several calls with argument 3.
        while (!removeOldShopFolder(shop.shopDir(), 3))
            ++steps;
        EXPECT_GT(steps, 1) << "the old folder goes in steps";
    }

    TestShop shop;
    QString archives;
};

TEST_F(ShopRestoreTest, ARoundTripBringsTheDataBackAndKeepsWhatTheRestoreKeeps)
{
    // The same round trip runs once with the atomic exchange and once with two renames instead.
    for (const bool atomic : {true, false}) {
        SCOPED_TRACE(atomic ? "atomic exchange" : "two renames");
        setAtomicExchangeDisabled(!atomic);
        // The probe row is removed first, so each pass starts with exactly one probe row.
        shop.exec(u"DELETE FROM shop_values WHERE key_name = 'probe'"_s);
        shop.exec(u"INSERT INTO shop_values (key_name, key_value) VALUES ('probe', 'before')"_s);
        const QString archive = backup(BackupKind::WithFiles);
        // Changes made after the backup: the database row, a new picture and an edited template
        // must all be reverted.
        shop.exec(u"UPDATE shop_values SET key_value = 'after' WHERE key_name = 'probe'"_s);
        shop.writeFile(u"Files/made_later.jpg"_s);
        shop.writeFile(u"Templates/index.html"_s, "edited");

        restore(archive);
        EXPECT_EQ(shop.scalar(u"SELECT key_value FROM shop_values WHERE key_name = 'probe'"_s).toString(),
                  u"before"_s);
        EXPECT_FALSE(shop.fileExists(u"Files/made_later.jpg"_s));
        // The template is back to its archived content, not the edit.
        EXPECT_EQ(testsupport::readFile(shop.shopDir() + u"/Templates/index.html"_s), "x");
        // agent.db and Files/sub/kept.jpg are in no archive, yet both remain; z_upload.db and
        // Temp's scratch file are gone.
        EXPECT_EQ(testsupport::readFile(shop.shopDir() + u"/AgentTables/agent.db"_s), "agent");
        EXPECT_TRUE(shop.fileExists(u"Files/sub/kept.jpg"_s));
        EXPECT_FALSE(shop.fileExists(u"Tables/z_upload.db"_s));
        EXPECT_FALSE(shop.fileExists(u"Temp/scratch.tmp"_s));
        // No staging folder or old folder is left once the clean-up ends.
        EXPECT_FALSE(QFileInfo::exists(restoreStagingFolder(shop.shopDir())));
        EXPECT_FALSE(QFileInfo::exists(restoreOldFolder(shop.shopDir())));
    }
}

TEST_F(ShopRestoreTest, ATablesOnlyArchiveEmptiesFilesButKeepsTheAgentsTables)
{
    const QString archive = backup(BackupKind::TablesOnly);
    restore(archive);
    // A TablesOnly archive has no Files entries, so store1.jpg is gone after the restore, while
    // AgentTables and the archived templates remain.
    EXPECT_FALSE(shop.fileExists(u"Files/store1.jpg"_s));
    EXPECT_TRUE(shop.fileExists(u"AgentTables/agent.db"_s));
    EXPECT_TRUE(shop.fileExists(u"Templates/Template1/descr.html"_s));
}

TEST_F(ShopRestoreTest, ARefusedArchiveChangesNothing)
{
    // The bytes of a sound archive, cut in half below for the truncated case.
    const QByteArray good = testsupport::readFile(backup(BackupKind::WithFiles));
    // A database of a version the start-up refuses.
    const QString oldShop = testsupport::freshDir(u"old"_s);
    {
        // A separate shop named old, stamped 5.2.0 and archived, gives an archive whose version
        // the check refuses.
        TestShop old(u"old"_s);
        old.exec(u"UPDATE shop_values SET key_value = '5.2.0' WHERE key_name = 'main_version'"_s);
        makeShopBackup(old.db(), old.shopDir(), oldShop + u"/old.zip"_s, BackupKind::TablesOnly);
    }
    // Builds archive bytes in memory from name and content pairs.
    const auto archive = [](const QList<platform::Zip::Entry> &entries) { return platform::Zip::zipToMemory(entries); };
    // ../evil.txt would land beside the shop folder, store.DB is not the shop's database, and a
    // shop.db of plain text is no database; each case gives its expected message.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"an entry outside the shop", archive({{u"../evil.txt"_s, "x"}, {u"Shop.ini"_s, "y"}}),
         badRestoreArchiveMessage()},
        {"an absolute entry", archive({{u"/etc/x"_s, "x"}}), badRestoreArchiveMessage()},
        {"a truncated archive", good.left(good.size() / 2), badRestoreArchiveMessage()},
        {"no database of ours", archive({{u"Shop.ini"_s, "x"}, {u"Tables/store.DB"_s, "paradox"}}),
         badRestoreArchiveMessage()},
        {"a database that is none", archive({{u"Tables/shop.db"_s, "not a database at all"}}),
         badRestoreArchiveMessage()},
        {"a refused version", testsupport::readFile(oldShop + u"/old.zip"_s), u"version 5.2.0"_s},
    };
    // Every case must leave this digest unchanged.
    const QString before = treeDigest(shop.shopDir());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = archives + u"/refused.zip"_s;
        // Each case overwrites the same archive file.
        testsupport::writeFile(file, c.bytes);
        try {
            stageShopRestore(file, shop.shopDir(), check());
            // Reaching this line means an archive was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.message(), c.message);
        }
        EXPECT_EQ(treeDigest(shop.shopDir()), before);
        EXPECT_FALSE(QFileInfo::exists(restoreStagingFolder(shop.shopDir())));
        // The traversal entry must not have been written beside the shop folder.
        EXPECT_FALSE(QFileInfo::exists(shop.shopDir() + u"/../evil.txt"_s));
    }
}

TEST_F(ShopRestoreTest, AFailedSwapLeavesTheShopAsItWas)
{
    const QString archive = backup(BackupKind::WithFiles);
    // Staged while the database is open; then the shop is closed and its digest taken before the
    // staging folder is deleted.
    const QString staging = stageShopRestore(archive, shop.shopDir(), check());
    shop.close();
    const QString before = treeDigest(shop.shopDir());
    // The staged folder goes missing before the swap: neither way of exchanging works.
    QDir(staging).removeRecursively();
    for (const bool atomic : {true, false}) {
        setAtomicExchangeDisabled(!atomic);
        // Both ways of exchanging throw, and the shop tree stays byte for byte the same.
        EXPECT_THROW(exchangeShopFolder(shop.shopDir(), staging), platform::Failure);
        EXPECT_EQ(treeDigest(shop.shopDir()), before);
    }
    shop.reopen();
}

TEST_F(ShopRestoreTest, OpeningPutsBackAShopFolderLeftBetweenTheTwoRenames)
{
    shop.close();
    const QString before = treeDigest(shop.shopDir());
    // Renaming the shop folder to the old-folder name copies a restore stopped after the first
    // rename, with no shop folder left.
    ASSERT_TRUE(QDir().rename(shop.shopDir(), restoreOldFolder(shop.shopDir())));
    // Recovery renames the old folder back, giving the same tree.
    recoverInterruptedRestore(shop.shopDir());
    EXPECT_EQ(treeDigest(shop.shopDir()), before);
    EXPECT_FALSE(QFileInfo::exists(restoreOldFolder(shop.shopDir())));

    // After the second rename only the clean-up was missing.
    QDir().mkpath(restoreOldFolder(shop.shopDir()) + u"/Tables"_s);
    recoverInterruptedRestore(shop.shopDir());
    EXPECT_EQ(treeDigest(shop.shopDir()), before);
    EXPECT_FALSE(QFileInfo::exists(restoreOldFolder(shop.shopDir())));
    shop.reopen();
}

namespace {

// A restore keeps private what was private, whatever the umask.
TEST_F(ShopRestoreTest, WhatTheRestoreWritesIsItsOwnersOnly)
{
    // With 0710 the group may only traverse the folder; the restore must keep this mode on the
    // shop folder itself.
    ASSERT_EQ(::chmod(QFile::encodeName(shop.shopDir()).constData(), 0710), 0);
    const QString archive = backup(BackupKind::WithFiles);
    // Umask 0 would let new files and folders come out open to all, so the modes checked below
    // come from the restore.
    const mode_t before = ::umask(0);
    restore(archive);
    ::umask(before);
    EXPECT_EQ(modeOf(shop.shopDir()), 0710u) << "the shop folder keeps its own mode";
    // Restored folders are 0700, and restored files have no group or other bits at all.
    for (const QString &folder : {u"Temp"_s, u"AgentTables"_s, u"Tables"_s, u"Files"_s, u"Templates/Template1"_s})
        EXPECT_EQ(modeOf(shop.shopDir() + u'/' + folder), 0700u) << folder.toStdString();
    for (const QString &file : {u"Shop.ini"_s, u"Tables/shop.db"_s, u"Files/store1.jpg"_s, u"FR/Order.fr3"_s})
        EXPECT_EQ(modeOf(shop.shopDir() + u'/' + file) & 077u, 0u) << file.toStdString();
}

// A shop folder reached through a symbolic link: the link stays a link to the
// restored shop, nothing beside the shop is touched, and the clean-up ends.
TEST_F(ShopRestoreTest, AShopFolderThatIsALinkIsRestoredWhereItPoints)
{
    const QString elsewhere = testsupport::freshDir(u"links"_s);
    const QString link = elsewhere + u"/ShopLink"_s;
    // The shop is reached through ShopLink in a separate folder that also holds a neighbour file.
    ASSERT_TRUE(QFile::link(shop.shopDir(), link));
    testsupport::writeFile(elsewhere + u"/neighbour.txt"_s, "stays");
    shop.exec(u"INSERT INTO shop_values (key_name, key_value) VALUES ('probe', 'before')"_s);
    const QString archive = backup(BackupKind::WithFiles);
    shop.exec(u"UPDATE shop_values SET key_value = 'after' WHERE key_name = 'probe'"_s);

    // Every step gets the link, not the real folder path.
    const QString staging = stageShopRestore(archive, link, check());
    shop.close();
    exchangeShopFolder(link, staging);
    shop.reopen();
    int steps = 0;
    while (!removeOldShopFolder(link, 3))
        ASSERT_LT(++steps, 1000) << "the removal must end";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The link is still a link and still names the real shop folder.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(shop.shopDir()).absoluteFilePath());
    EXPECT_EQ(shop.scalar(u"SELECT key_value FROM shop_values WHERE key_name = 'probe'"_s).toString(), u"before"_s);
    EXPECT_TRUE(shop.fileExists(u"Files/store1.jpg"_s));
    EXPECT_EQ(testsupport::readFile(elsewhere + u"/neighbour.txt"_s), "stays");
    EXPECT_FALSE(QFileInfo::exists(restoreOldFolder(link)));
    EXPECT_FALSE(QFileInfo::exists(restoreStagingFolder(link)));
}

// An archive that needs more room than the disk has is refused before a byte
// is written, with the real reason.
TEST_F(ShopRestoreTest, ADiskWithoutRoomIsSaidSoBeforeAnythingIsWritten)
{
    const QString archive = backup(BackupKind::WithFiles);
    const QString before = treeDigest(shop.shopDir());
    // The free-space probe is replaced to report 1024 bytes, less than the archive needs.
    setRestoreFreeSpaceProbe([](const QString &) { return qint64(1024); });
    try {
        stageShopRestore(archive, shop.shopDir(), check());
        ADD_FAILURE() << "accepted";
    } catch (const platform::Failure &failure) {
        // Only the start of the message is compared.
        EXPECT_TRUE(failure.message().startsWith(u"Недостаточно места на диске"_s)) << failure.message().toStdString();
    }
    // The probe is set back to empty before the remaining checks.
    setRestoreFreeSpaceProbe({});
    EXPECT_FALSE(QFileInfo::exists(restoreStagingFolder(shop.shopDir())));
    EXPECT_EQ(treeDigest(shop.shopDir()), before);
}

} // namespace

// A killed run's half-written pages, libzip's temporary archives and the
// backup's database snapshot go at the next opening; nothing else does.
TEST(KillLeftovers, AreRemovedAndNothingElse)
{
    TestShop shop;
    furnish(shop);
    // A .part page and its finished page: only the .part goes.
    shop.writeFile(u"Files/apendix7.htm.part"_s, "half");
    shop.writeFile(u"Files/apendix7.htm"_s, "page");
    // libzip temporaries are the archive name plus a random suffix, here in Temp and in the shop
    // root; the finished Temp/Files1.zip stays.
    shop.writeFile(u"Temp/Files1.zip.aB3xY9"_s, "zip temp");
    shop.writeFile(u"Local_2024_01_01.zip.Qw12Er"_s, "zip temp");
    shop.writeFile(u"Temp/Files1.zip"_s, "package");
    // The backup's scratch folder lies in the user's temp folder, not in the shop, and is named by
    // kBackupScratchPrefix plus a suffix.
    const QString scratch = platform::Paths::userTempDir() + u"/"_s + kBackupScratchPrefix + u"Zz9Yy8"_s;
    testsupport::writeFile(scratch + u"/shop.db"_s, "copy");

    // Four removals: the .part page, the two zip temporaries and the scratch folder.
    EXPECT_EQ(removeKillLeftovers(shop.shopDir()), 4);
    EXPECT_FALSE(shop.fileExists(u"Files/apendix7.htm.part"_s));
    EXPECT_FALSE(shop.fileExists(u"Temp/Files1.zip.aB3xY9"_s));
    EXPECT_FALSE(shop.fileExists(u"Local_2024_01_01.zip.Qw12Er"_s));
    EXPECT_FALSE(QFileInfo::exists(scratch));
    EXPECT_TRUE(shop.fileExists(u"Files/apendix7.htm"_s));
    EXPECT_TRUE(shop.fileExists(u"Temp/Files1.zip"_s));
    // Ordinary shop files are not touched.
    EXPECT_TRUE(shop.fileExists(u"Files/store1.jpg"_s));
}
