/*
 * Checks file sync for uploads: planning, paging the server's listing, reading the local folder,
 * and the package and list files. planFiles compares the server's name=stamp entries with the
 * local files. It sends a file that is missing on the server or whose stamps differ by 10 s or
 * more, and groups the files to send into packages by size. It lists server-only files for removal
 * when asked, and gives the server list as it will be after chosen packages are sent.
 * ServerListFetch asks for the listing in pages of 500 and rejects bad or endless replies. The
 * last test writes real files and checks the listing, the zip packages, their order and the saved
 * list.
 */
#include "publishing/upload/FileSync.h"

#include "platform/Failure.h"
#include "platform/Zip.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;

namespace {

// Base stamp in whole seconds; each case offsets from it.
constexpr qint64 kT = 1'700'000'000;

// Sizes are given in KB and turned into bytes, to line up with packSize, which the cases give in
// KB.
LocalFile local(const char *name, qint64 kb, qint64 stamp = kT)
{
    return {QString::fromUtf8(name), kb * 1024, stamp};
}

ServerFile server(const char *name, qint64 stamp = kT)
{
    return {QString::fromUtf8(name), stamp};
}

} // namespace

TEST(FilePlanner, WhatIsSentRemovedAndKept)
{
    // One planning case: the two listings, the package limit and the removal switch, then the
    // expected packages, removals and server lines once every package is sent.
    struct Case
    {
        const char *what;
        QList<ServerFile> server;
        QList<LocalFile> local;
        int packSize;
        bool remove;
        QList<QStringList> packages;
        QStringList removals;
        QStringList listAfter;
    };
    // In the first case a.jpg (server kT+9) and b.jpg (server kT-9) are 9 s from local kT, so they
    // are kept with the server's stamps. c and d are 10 s off and are sent, taking stamp kT. The
    // packing cases show that a package closes once its total passes the limit: 30 + 30 = 60 > 50
    // closes the first, and 30 + 10 = 40 ends as the last. The path-like server names can match no
    // local file, so they are all removed.
    const QList<Case> cases = {
        {"9 s apart is up to date, 10 s is sent (either way)",
         {server("a.jpg", kT + 9), server("b.jpg", kT - 9), server("c.jpg", kT + 10), server("d.jpg", kT - 10)},
         {local("a.jpg", 1), local("b.jpg", 1), local("c.jpg", 1), local("d.jpg", 1)}, 384, true,
         {{u"c.jpg"_s, u"d.jpg"_s}}, {},
         {u"a.jpg=1700000009"_s, u"b.jpg=1699999991"_s, u"c.jpg=1700000000"_s, u"d.jpg=1700000000"_s}},
        {"FilesRemove set: a file only the server has is removed and leaves the list",
         {server("gone.jpg"), server("a.jpg")}, {local("a.jpg", 1)}, 384, true, {}, {u"gone.jpg"_s},
         {u"a.jpg=1700000000"_s}},
        {"FilesRemove unset: it stays",
         {server("gone.jpg"), server("a.jpg")}, {local("a.jpg", 1)}, 384, false, {}, {},
         {u"gone.jpg=1700000000"_s, u"a.jpg=1700000000"_s}},
        {"30, 30, 30, 10 KB with PackSize 50",
         {}, {local("1.jpg", 30), local("2.jpg", 30), local("3.jpg", 30), local("4.jpg", 10)}, 50, true,
         {{u"1.jpg"_s, u"2.jpg"_s}, {u"3.jpg"_s, u"4.jpg"_s}}, {},
         {u"1.jpg=1700000000"_s, u"2.jpg=1700000000"_s, u"3.jpg=1700000000"_s, u"4.jpg=1700000000"_s}},
        {"a file over the limit ends its package; the last file never opens an empty one",
         {}, {local("big.jpg", 100), local("small.jpg", 1), local("huge.jpg", 200)}, 50, true,
         {{u"big.jpg"_s}, {u"small.jpg"_s, u"huge.jpg"_s}}, {},
         {u"big.jpg=1700000000"_s, u"small.jpg=1700000000"_s, u"huge.jpg=1700000000"_s}},
        {"an empty folder: no package, no removal, list as it was",
         {server("x.jpg")}, {}, 384, true, {}, {}, {u"x.jpg=1700000000"_s}},
        {"names match without letter case; the entry takes the local name and stamp",
         {server("A.JPG", kT - 100)}, {local("a.jpg", 1)}, 384, true, {{u"a.jpg"_s}}, {},
         {u"a.jpg=1700000000"_s}},
        {"empty files are still sent",
         {}, {local("empty.txt", 0)}, 384, true, {{u"empty.txt"_s}}, {}, {u"empty.txt=1700000000"_s}},
        {"server names that are paths never match a local file",
         {server("../a.jpg"), server("sub/a.jpg"), server("sub\\a.jpg"), server("C:a.jpg"), server("a.jpg")},
         {local("a.jpg", 1)}, 384, true, {},
         {u"../a.jpg"_s, u"sub/a.jpg"_s, u"sub\\a.jpg"_s, u"C:a.jpg"_s}, {u"a.jpg=1700000000"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FilePlan plan = planFiles(c.server, c.local, c.packSize, c.remove);
        EXPECT_EQ(plan.packages, c.packages);
        EXPECT_EQ(plan.removals, c.removals);
        // The removal text ends each name with ';', so {x, y} gives "x;y;", and it is empty when
        // there are no removals.
        EXPECT_EQ(plan.removalText(), c.removals.isEmpty() ? QString() : c.removals.join(u';') + u';');
        // serverListWhenAllSent gives the list as it would be if every package reached the server.
        EXPECT_EQ(serverLines(plan.serverListWhenAllSent()), c.listAfter);
    }
}

TEST(FilePlanner, HiddenFilesAreSentLikeTheOthersSoTheirServerCopyFollows)
{
    const QString files = testsupport::freshDir(u"hiddenfiles"_s);
    const QDateTime time(QDate(2025, 5, 6), QTime(7, 8, 10));
    testsupport::writeFile(files + u"/.htaccess"_s, "new", time);
    testsupport::writeFile(files + u"/a.jpg"_s, "a", time);
    // The server's copy is older: the local one replaces it, and it is not removed.
    const FilePlan plan = planFiles({server(".htaccess", 0)}, readLocalListing(files), 384, true);
    EXPECT_TRUE(plan.removals.isEmpty());
    EXPECT_EQ(plan.packages, (QList<QStringList>{{u".htaccess"_s, u"a.jpg"_s}}));
}

TEST(FilePlanner, FilesOfUnsentPackagesKeepTheirOldEntries)
{
    // Each 60 KB file passes the 50 KB limit by itself, so every file gets its own package: three
    // in all.
    const FilePlan plan = planFiles({server("old.jpg", kT - 100), server("b.jpg", kT - 100)},
                                    {local("b.jpg", 60), local("new.jpg", 60), local("old.jpg", 60)}, 50, true);
    ASSERT_EQ(plan.packages.size(), 3);
    // The second package failed, so the third was never sent either.
    EXPECT_EQ(serverLines(plan.serverListAfter({1})), (QStringList{u"old.jpg=1699999900"_s, u"b.jpg=1700000000"_s}));
    // With every package sent, every entry takes the local stamp, and new.jpg is added after the
    // server's own entries.
    EXPECT_EQ(serverLines(plan.serverListAfter({1, 2, 3})),
              (QStringList{u"old.jpg=1700000000"_s, u"b.jpg=1700000000"_s, u"new.jpg=1700000000"_s}));
}

// Each request is "start;count" with a 1-based start. 1200 files come in pages of 500, 500 and
// 200, and a short page does not end the fetch. Only the fourth, empty reply makes addReply return
// false, so there are 4 requests.
TEST(ServerListFetch, PagesOf500UntilAnEmptyReply)
{
    ServerListFetch fetch;
    QStringList requests;
    int next = 0;
    for (;;) {
        requests << fetch.nextRequestValues();
        QStringList page;
        for (int i = 0; i < 500 && next < 1200; ++i, ++next)
            page << u"f%1.jpg=%2"_s.arg(next).arg(kT + next);
        if (!fetch.addReply(page.join(u"\r\n"_s)))
            break;
    }
    EXPECT_EQ(requests, (QStringList{u"1;500"_s, u"501;500"_s, u"1001;500"_s, u"1501;500"_s}));
    ASSERT_EQ(fetch.files().size(), 1200);
    EXPECT_EQ(fetch.files().last(), (ServerFile{u"f1199.jpg"_s, kT + 1199}));
}

TEST(ServerListFetch, BadStampsAndEndlessListingsFail)
{
    // A stamp must be plain integer digits: a fraction, an empty value, a missing '=', an exponent
    // and letters each throw.
    for (const char *line : {"a.jpg=12.5", "a.jpg=", "a.jpg", "a.jpg=1e9", "a.jpg=abc"}) {
        ServerListFetch fetch;
        EXPECT_THROW(fetch.addReply(QString::fromUtf8(line)), platform::Failure) << line;
    }
    // A server that ignores the start index repeats its first page.
    ServerListFetch fetch;
    EXPECT_TRUE(fetch.addReply(u"a.jpg=1\nb.jpg=2"_s));
    // A page equal to the one before it is taken as the server looping and throws, so the fetch
    // cannot run forever.
    EXPECT_THROW(fetch.addReply(u"a.jpg=1\nb.jpg=2"_s), platform::Failure);
    // Names that differ only in letter case are two files of a case-sensitive server.
    ServerListFetch cased;
    EXPECT_TRUE(cased.addReply(u"Photo.jpg=1\nphoto.jpg=2"_s));
    EXPECT_TRUE(cased.addReply(u"PHOTO.JPG=3"_s));
    // The empty reply ends the fetch. All three case variants stay as separate entries.
    EXPECT_FALSE(cased.addReply(QString()));
    EXPECT_EQ(cased.files().size(), 3);
    // Long names reach the byte cap long before the count cap.
    ServerListFetch huge;
    // Each name is 60000 characters, so the size limit on the listing is reached long before the
    // page loop ends. The throw is expected from within the loop.
    const QString name(60000, u'n');
    EXPECT_THROW(
        {
            for (int page = 0; page < 3000; ++page) {
                QStringList lines;
                for (int i = 0; i < 10; ++i)
                    lines << name + QString::number(page * 10 + i) + u"=1"_s;
                huge.addReply(lines.join(u'\n'));
            }
        },
        platform::Failure);
    EXPECT_LT(huge.files().size(), 1200);
    // A name holding "=" keeps it.
    EXPECT_EQ(parseServerLine(u"a=b.jpg=7"_s), (ServerFile{u"a=b.jpg"_s, 7}));
}

TEST(FileSync, LocalStampsAreWallClockSecondsRounded)
{
    // The local wall-clock fields are read as if they were UTC and rounded to the nearest second.
    // 12:00:00.600 gives 12:00:01, and 200 ms earlier (.400) gives 12:00:00, one second less.
    const QDateTime localNoon(QDate(2026, 1, 2), QTime(12, 0, 0, 600), QTimeZone::systemTimeZone());
    const qint64 wall = QDateTime(QDate(2026, 1, 2), QTime(12, 0, 1), QTimeZone::utc()).toSecsSinceEpoch();
    EXPECT_EQ(localStamp(localNoon), wall);
    EXPECT_EQ(localStamp(localNoon.addMSecs(-200)), wall - 1);
}

TEST(FileSync, PackagesListingAndSavedList)
{
    const QString dir = testsupport::freshDir(u"filesync"_s);
    const QString files = dir + u"/Files"_s, temp = dir + u"/Temp"_s;
    QDir().mkpath(temp);
    const QDateTime time(QDate(2025, 5, 6), QTime(7, 8, 10));
    testsupport::writeFile(files + u"/b.jpg"_s, "bbb", time);
    testsupport::writeFile(files + u"/A.jpg"_s, "a", time);
    testsupport::writeFile(files + u"/.hidden"_s, "h", time);
    QDir(files).mkpath(u"sub"_s);
    // The subfolder, the symlink and the .part staging files must all be left out of the listing.
    QFile::link(files + u"/b.jpg"_s, files + u"/link.jpg"_s);
    // An import's staging files, never the shop's own.
    testsupport::writeFile(files + u"/store7.jpg.part"_s, "half", time);
    testsupport::writeFile(files + u"/apendix7.htm.1.part"_s, "half", time);

    const QList<LocalFile> listing = readLocalListing(files);
    // Only the three regular files remain, in name order, with the size in bytes and the rounded
    // local stamp.
    ASSERT_EQ(listing.size(), 3);
    EXPECT_EQ(listing[0].name, u".hidden"_s);
    EXPECT_EQ(listing[1].name, u"A.jpg"_s);
    EXPECT_EQ(listing[2].name, u"b.jpg"_s);
    EXPECT_EQ(listing[2].size, 3);
    EXPECT_EQ(listing[2].stamp, localStamp(time));

    const FilePlan plan = planFiles({}, listing, 384, true);
    // The three small files fit one package under 384 KB, written as Files1.zip in the temp
    // folder.
    const QStringList written = writeFilePackages(plan, files, temp);
    ASSERT_EQ(written, QStringList{temp + u"/Files1.zip"_s});
    const auto entries = platform::Zip::Reader::fromFile(written[0]).entries();
    ASSERT_EQ(entries.size(), 3); // the hidden file goes as the others do
    EXPECT_EQ(entries[0].name, u".hidden"_s);
    EXPECT_EQ(entries[2].name, u"b.jpg"_s);
    EXPECT_EQ(entries[2].modified, time); // the entry keeps the file's time

    // Extra package files with other numbers, plus a file of another name pattern, to check
    // selection and order.
    for (const char *name : {"Files2.zip", "Files10.zip", "Data0000001.zip"})
        testsupport::writeFile(temp + u'/' + QString::fromLatin1(name), "x");
    QStringList order;
    for (const FilePackage &package : listFilePackages(temp))
        order << QFileInfo(package.path).fileName();
    // Only FilesN.zip files are listed, sorted by name as text, so Files10 comes before Files2.
    // The Data file is ignored.
    EXPECT_EQ(order, (QStringList{u"Files1.zip"_s, u"Files10.zip"_s, u"Files2.zip"_s}));

    const QString list = dir + u"/LocalFileList.tmp"_s;
    // A list file that does not exist loads as empty.
    EXPECT_TRUE(loadServerList(list).isEmpty());
    // The round trip must keep non-ASCII names and names holding '='.
    const QList<ServerFile> saved{{u"Ёлка.jpg"_s, kT}, {u"a=b.jpg"_s, 5}};
    saveServerList(list, saved);
    EXPECT_EQ(loadServerList(list), saved);
}
