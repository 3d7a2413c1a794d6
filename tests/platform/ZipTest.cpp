/*
 * Tests the Zip wrapper. It writes archives to memory or to a file through Writer and reads them
 * back through Reader and the free functions. It checks names, bytes, times, folders and progress,
 * and the rules extraction keeps: names that leave the target are refused, entries from other
 * writers are decoded, and file/folder clashes are refused before anything is written. It also
 * checks that a failed extraction undoes its writes and that a size limit stops unpacking.
 * rawArchive builds archives libzip would not write itself by patching name bytes after closing,
 * and treeOf and namesOf turn a folder or an entry list into string lists to compare.
 */
#include "platform/Zip.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;
namespace Zip = platform::Zip;

namespace {

// An archive whose entry names are stored byte for byte as given, with no
// UTF-8 mark: how the Windows peers and old tools write them. libzip marks or
// refuses such names itself, so each is written as an ASCII stand-in of the same
// length and swapped for the real bytes afterwards (no checksum covers names).
QByteArray rawArchive(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty in-memory source that grows; zip_close writes the whole archive into it.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    // zip_close releases the archive's source, so an extra reference keeps buffer alive to be read
    // back below and freed by hand at the end.
    zip_source_keep(buffer);
    // The buffer sources refer to these bytes rather than owning them, and libzip reads them only
    // at zip_close, so they must live until then.
    std::vector<QByteArray> keep;
    QList<QByteArray> standIns;
    for (const auto &[name, data] : entries) {
        keep.push_back(data);
        // The placeholder repeats one letter per entry (A for the first, B for the second, and so
        // on) so that the names differ. For example "Tables\store.db" (15 bytes), the third entry,
        // is added as fifteen 'C's.
        standIns.append(QByteArray(name.size(), char('A' + standIns.size())));
        zip_source_t *source =
            zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index =
            zip_file_add(archive, standIns.last().constData(), source, ZIP_FL_ENC_GUESS);
        EXPECT_GE(index, 0) << name.constData();
        // Stored, not deflated, so each entry's data stays in the archive as the bytes given.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    // Reopens the source to copy it out: seek to the end for the size, back to the start, then
    // read it all.
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    QByteArray bytes(qsizetype(zip_source_tell(buffer)), Qt::Uninitialized);
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    // Replacing with equal lengths keeps every offset valid; any count other than two would mean
    // the letters also occur elsewhere, and the replace would corrupt those bytes.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(bytes.count(standIns[i]), 2); // local header and central directory
        bytes.replace(standIns[i], entries[i].first);
    }
    return bytes;
}

// Every file and folder below `root`, relative, sorted.
QStringList treeOf(const QString &root)
{
    QStringList paths;
    // Hidden is included so files such as ".hidden" are compared too, and folders count as entries
    // so empty ones show.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(root).relativeFilePath(it.next()));
    // Sorted so that comparisons do not depend on the iteration order of the file system.
    paths.sort();
    return paths;
}

QStringList namesOf(const QList<Zip::EntryInfo> &entries)
{
    QStringList names;
    for (const Zip::EntryInfo &e : entries)
        names.append(e.name);
    return names;
}

// Zip keeps local time to the even second.
const QDateTime kStamp = QDateTime(QDate(2009, 3, 7), QTime(14, 5, 8));

} // namespace

TEST(Zip, InMemoryRoundTripKeepsNamesBytesAndTimes)
{
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    const QByteArray repetitive = QByteArray("<row id=\"1\" name=\"Товар\"/>").repeated(2000);
    const QList<Zip::Entry> entries = {
        {u"SomeData.xml"_s, repetitive, kStamp},
        {u"Files/Прайс-лист.txt"_s, platform::Win1251::encode(u"Цена"_s), kStamp.addDays(1)},
        {u"empty.bin"_s, {}, kStamp},
        {u"binary.dat"_s, binary, kStamp},
    };
    const QByteArray archive = Zip::zipToMemory(entries);
    // 2000 copies of one row deflate to a small part of their size; an archive under a tenth of it
    // proves the data was compressed.
    EXPECT_LT(archive.size(), repetitive.size() / 10); // compressed, not stored

    const Zip::Reader reader = Zip::Reader::fromMemory(archive);
    ASSERT_EQ(reader.entries().size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Zip::EntryInfo &info = reader.entries().at(i);
        EXPECT_EQ(info.name, entries[i].name);
        EXPECT_EQ(info.size, entries[i].data.size());
        EXPECT_EQ(info.modified, entries[i].modified) << info.name.toStdString();
        EXPECT_FALSE(info.isFolder);
        EXPECT_EQ(reader.read(entries[i].name), entries[i].data) << info.name.toStdString();
    }
    // readAllEntries keeps archive order, so index 1 is the Cyrillic name and index 3 the 256-byte
    // blob.
    const QList<Zip::Entry> all = Zip::readAllEntries(archive);
    ASSERT_EQ(all.size(), entries.size());
    EXPECT_EQ(all[1].name, u"Files/Прайс-лист.txt"_s);
    EXPECT_EQ(all[3].data, binary);
    EXPECT_EQ(Zip::readEntry(archive, u"SomeData.xml"_s), repetitive);
}

TEST(Zip, EmptyArchiveIsValid)
{
    // No entries still yields a valid archive, both in memory and as a file written by finish.
    const QByteArray archive = Zip::zipToMemory({});
    EXPECT_TRUE(Zip::listEntries(archive).isEmpty());

    const QString path = testsupport::freshDir(u"zip-empty"_s) + u"/empty.zip"_s;
    Zip::Writer writer(path);
    writer.finish();
    EXPECT_TRUE(Zip::Reader::fromFile(path).entries().isEmpty());
}

TEST(Zip, FolderOnDiskRoundTrip)
{
    const QString source = testsupport::freshDir(u"zip-src"_s);
    writeFile(source + u"/Shop.ini"_s, "[System]\nStatus=Logout\n", kStamp);
    writeFile(source + u"/.hidden"_s, "h", kStamp);
    writeFile(source + u"/Tables/store.db"_s, QByteArray(100000, 'x'), kStamp.addSecs(-3600));
    writeFile(source + u"/Files/descr/Картинка 1.jpg"_s, "\xFF\xD8 jpeg", kStamp);
    // An empty folder must survive the round trip, since treeOf lists folders as well as files.
    QDir().mkpath(source + u"/Empty"_s);

    const QString archivePath = testsupport::freshDir(u"zip-out"_s) + u"/Local_2010_03_05.zip"_s;
    QList<qint64> progress;
    {
        Zip::Writer writer(archivePath);
        // Progress is reported as a percent out of 100; the checks below want it never to decrease
        // and to end at 100.
        writer.setProgress([&](qint64 percent, qint64 total) {
            EXPECT_EQ(total, 100);
            progress.append(percent);
            return true;
        });
        // An empty subfolder argument means the root itself, and true recurses into every folder
        // below it.
        writer.addTree(source, {}, true);
        writer.finish();
    }
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));

    const QString target = testsupport::freshDir(u"zip-dst"_s);
    QList<qint64> extractProgress;
    Zip::extractFileTo(archivePath, target, [&](qint64 percent, qint64) {
        extractProgress.append(percent);
        return true;
    });
    ASSERT_FALSE(extractProgress.isEmpty());
    EXPECT_EQ(extractProgress.last(), 100);

    // Comparing the trees shows that ".hidden", the Cyrillic name and the empty folder all came
    // through.
    EXPECT_EQ(treeOf(target), treeOf(source));
    for (const QString &relative : treeOf(source)) {
        const QFileInfo original(source + u'/' + relative);
        const QFileInfo copy(target + u'/' + relative);
        if (original.isDir())
            continue;
        EXPECT_EQ(readFile(copy.filePath()), readFile(original.filePath())) << relative.toStdString();
        // Modification times must come back exactly, which the even-second stamps allow.
        EXPECT_EQ(copy.lastModified(), original.lastModified())
            << relative.toStdString() << ' ' << copy.lastModified().toString(Qt::ISODate).toStdString();
    }
}

TEST(Zip, TreeWithoutRecursionAndWithAFilter)
{
    // How the local backup adds folders: each one flat, the upload's snapshot
    // tables left out.
    const QString shop = testsupport::freshDir(u"zip-shop"_s);
    writeFile(shop + u"/Shop.ini"_s, "a");
    writeFile(shop + u"/Temp/t.tmp"_s, "t");
    writeFile(shop + u"/Tables/store.db"_s, "s");
    writeFile(shop + u"/Tables/z_store.db"_s, "z");
    writeFile(shop + u"/Tables/old/inner.db"_s, "i");

    Zip::Writer writer;
    // Without recursion only the files directly in the folder are added: Shop.ini, not Temp/t.tmp.
    writer.addTree(shop, {}, false);
    writer.addTree(shop, u"Tables"_s, false,
                   [](const QString &name) { return !name.startsWith("Tables/z_"_L1); });
    // A folder that does not exist is passed over without throwing.
    writer.addTree(shop, u"XLReport"_s, false); // missing: adds nothing
    const QByteArray archive = writer.finish();
    // Tables/old/inner.db is absent because the Tables call does not recurse, and z_store.db
    // because the filter refused it.
    EXPECT_EQ(namesOf(Zip::listEntries(archive)), QStringList({u"Shop.ini"_s, u"Tables/store.db"_s}));
}

TEST(Zip, FileArchiveReplacesAnOldFileOnlyWhenFinished)
{
    const QString path = testsupport::freshDir(u"zip-replace"_s) + u"/out.zip"_s;
    // An older file with other content at the path must stay as it is until a writer finishes.
    writeFile(path, "not an archive");
    {
        Zip::Writer abandoned(path);
        abandoned.addData(u"a.txt"_s, "a");
    } // destroyed without finish()
    EXPECT_EQ(readFile(path), QByteArray("not an archive"));

    Zip::Writer writer(path);
    writer.addData(u"a.txt"_s, "a");
    writer.finish();
    EXPECT_EQ(Zip::Reader::fromFile(path).read(u"a.txt"_s), QByteArray("a"));
}

TEST(Zip, EntryNamesFromOtherWritersAreDecoded)
{
    // Three name forms libzip would not write itself: code-page bytes, UTF-8 without its flag, and
    // a backslash separator.
    const QByteArray archive = rawArchive({
        {platform::Win1251::encode(u"Прайс.xml"_s), "cp1251"},
        {u"Отчёт.txt"_s.toUtf8(), "utf8 without mark"},
        {"Tables\\store.db", "backslash"},
    });
    const Zip::Reader reader = Zip::Reader::fromMemory(archive);
    // The reader decodes each name and turns backslashes into slashes, so lookups and extraction
    // use the decoded form.
    EXPECT_EQ(namesOf(reader.entries()), QStringList({u"Прайс.xml"_s, u"Отчёт.txt"_s, u"Tables/store.db"_s}));
    EXPECT_EQ(reader.read(u"Прайс.xml"_s), QByteArray("cp1251"));
    EXPECT_TRUE(reader.contains(u"Tables/store.db"_s));

    const QString target = testsupport::freshDir(u"zip-names"_s);
    reader.extractTo(target);
    EXPECT_EQ(readFile(target + u"/Tables/store.db"_s), QByteArray("backslash"));
    EXPECT_EQ(readFile(target + u"/Прайс.xml"_s), QByteArray("cp1251"));
}

TEST(Zip, ExtractionRefusesNamesOutsideTheFolderAndWritesNothing)
{
    const QByteArray hostile[] = {
        "../x", "/abs", "a/../../x", "..\\x", "a\\..\\..\\x", "C:\\x", "c:x", "./../x", "..",
    };
    for (const QByteArray &name : hostile) {
        // A fresh base for each name, with the target two levels below it, so an escape such as
        // "a/../../x" would land inside base and show up in treeOf(base).
        const QString base = testsupport::freshDir(u"zip-evil"_s);
        const QString target = base + u"/inside/deeper"_s;
        // A harmless entry first: it must not be written either.
        const QByteArray archive = rawArchive({{"harmless.txt", "ok"}, {name, "evil"}});
        EXPECT_THROW(Zip::extractTo(archive, target), platform::Failure) << name.constData();
        EXPECT_EQ(treeOf(base), QStringList()) << name.constData();
        // An absolute name that was not refused would create this file at the file-system root.
        EXPECT_FALSE(QFileInfo::exists(u"/abs"_s));
    }
}

TEST(Zip, SafeRelativePath)
{
    // Backslashes become slashes, and "." segments, empty segments and a trailing slash are
    // dropped: "./a//b/" gives "a/b". ".." is refused only as a whole segment, so "a..b" stays.
    // Absolute, UNC and drive paths, and anything that ends up empty, give an empty string.
    const std::pair<QString, QString> cases[] = {
        {u"a/b.txt"_s, u"a/b.txt"_s},
        {u"a\\b.txt"_s, u"a/b.txt"_s},
        {u"./a//b/"_s, u"a/b"_s},
        {u"a..b/c"_s, u"a..b/c"_s},
        {u"../x"_s, {}},
        {u"a/../b"_s, {}},
        {u"/etc/passwd"_s, {}},
        {u"\\\\server\\x"_s, {}},
        {u"D:/x"_s, {}},
        {QString(), {}},
        {u"./"_s, {}},
    };
    for (const auto &[name, path] : cases)
        EXPECT_EQ(Zip::safeRelativePath(name), path) << name.toStdString();
}

TEST(Zip, DamagedArchivesFailWithoutCrashing)
{
    QByteArray xml;
    // The ids vary from row to row, so the XML compresses less evenly and the archive stays larger
    // than 2000 bytes, leaving room to damage bytes 500 to 529 inside the compressed data.
    for (int i = 0; i < 5000; ++i)
        xml.append("<row id=\"" + QByteArray::number(i * 7919 % 10007) + "\"/>");
    const QByteArray good = Zip::zipToMemory({{u"SomeData.xml"_s, xml, kStamp}});
    ASSERT_GT(good.size(), 2000);

    // Not an archive at all, and an archive cut short.
    EXPECT_THROW(Zip::listEntries("RETURN_VALUE garbage, not a zip"), platform::Failure);
    // Losing the last ten bytes cuts into the directory at the end, so even listing fails.
    EXPECT_THROW(Zip::listEntries(good.left(good.size() - 10)), platform::Failure);
    EXPECT_THROW(Zip::listEntries(good.left(good.size() / 2)), platform::Failure);

    // Compressed data damaged in the middle: the directory reads, the entry does not.
    QByteArray damaged = good;
    // XOR with 0x5A changes thirty bytes of deflated data while the directory at the end stays
    // intact, so the reader still opens.
    for (qsizetype i = 500; i < 530; ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);
    const Zip::Reader reader = Zip::Reader::fromMemory(damaged);
    EXPECT_THROW(reader.read(u"SomeData.xml"_s), platform::Failure);
    // verify unpacks every entry, so the damaged one makes it throw as read does.
    EXPECT_THROW(reader.verify(), platform::Failure);

    // An extraction over an existing file keeps the old file when the entry is damaged.
    const QString target = testsupport::freshDir(u"zip-damaged"_s);
    writeFile(target + u"/SomeData.xml"_s, "old");
    // The damaged entry fails before it replaces the existing file of the same name, so the old
    // content stays.
    EXPECT_THROW(reader.extractTo(target), platform::Failure);
    EXPECT_EQ(treeOf(target), QStringList({u"SomeData.xml"_s}));
    EXPECT_EQ(readFile(target + u"/SomeData.xml"_s), QByteArray("old"));

    // Asking for a name the archive lacks is a Failure, not an empty result.
    EXPECT_THROW(Zip::readEntry(good, u"Other.xml"_s), platform::Failure);
    EXPECT_THROW(Zip::Reader::fromFile(target + u"/missing.zip"_s), platform::Failure);
    EXPECT_NO_THROW(Zip::Reader::fromMemory(good).verify());
}

namespace {

// An extraction that stops at an entry it cannot write leaves the folder as it
// found it: new files and folders gone, replaced files back.
// A file entry with the name of a folder of other entries would set one of
// them aside under a stray name ("X.extract-old~"): such an archive is refused
// whole, in either order, for both ways of writing.
TEST(Zip, AFileAndAFolderOfOneNameAreRefusedBeforeAnythingIsWritten)
{
    // A file named like a folder of other entries, in both orders, and once nested under d behind
    // a harmless first entry.
    const QList<QList<Zip::Entry>> archives = {
        {{u"X/file.txt"_s, "in the folder", kStamp}, {u"X"_s, "a file", kStamp}},
        {{u"X"_s, "a file", kStamp}, {u"X/file.txt"_s, "in the folder", kStamp}},
        {{u"a.txt"_s, "a", kStamp}, {u"d/X/f"_s, "f", kStamp}, {u"d/X"_s, "file", kStamp}},
    };
    for (const auto &entries : archives) {
        // Both sync modes must refuse, since the clash is found before any write.
        for (const auto sync : {Zip::Reader::Sync::EachFile, Zip::Reader::Sync::ByCaller}) {
            const QString target = testsupport::freshDir(u"zip-clash"_s);
            const Zip::Reader reader = Zip::Reader::fromMemory(Zip::zipToMemory(entries));
            EXPECT_THROW(reader.extractTo(target, {}, sync), platform::Failure);
            // An empty target shows that not even the harmless entry or a parent folder was
            // written.
            EXPECT_EQ(treeOf(target), QStringList()) << entries.last().name.toStdString();
        }
    }
}

// Archives of a shop's data are the owner's only, whatever the umask, from
// the first byte (libzip's temporary file takes the target's mode).
TEST(Zip, AnOwnerOnlyArchiveIsCreatedPrivate)
{
    const QString folder = testsupport::freshDir(u"zip-private"_s);
    // With umask 0 nothing masks group or other bits, so only the writer's own handling can leave
    // the file private.
    const mode_t before = ::umask(0);
    for (const bool existing : {false, true}) {
        for (const bool empty : {false, true}) {
            const QString path = folder + u"/a%1%2.zip"_s.arg(int(existing)).arg(int(empty));
            if (existing) {
                writeFile(path, "older");
                // An existing file is first opened up to others, so the archive must narrow that
                // mode rather than inherit it.
                QFile::setPermissions(path, QFile::Permissions(0x6666));
            }
            Zip::Writer writer(path, Zip::Writer::Access::OwnerOnly);
            if (!empty)
                writer.addData(u"a.txt"_s, "a");
            writer.finish();
            EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                       | QFile::WriteOther),
                      QFile::Permissions())
                << path.toStdString();
        }
    }
    ::umask(before);
    // Four archives, one for each mix of existing and empty, and nothing else left in the folder.
    EXPECT_EQ(treeOf(folder).size(), 4) << "no temporary file left";
}

TEST(Zip, AFailedExtractionUndoesWhatItWrote)
{
    const QString target = testsupport::freshDir(u"zip-undo"_s);
    writeFile(target + u"/keep.txt"_s, "old");
    // A folder at the path where the last entry's file must go, so extraction fails only after the
    // first three entries are written.
    QDir(target).mkpath(u"blocked/c.txt"_s); // a folder where the last entry's file must go
    const QStringList before = treeOf(target);

    const QByteArray archive = Zip::zipToMemory({{u"a.txt"_s, "new a", kStamp},
                                                 {u"keep.txt"_s, "new keep", kStamp},
                                                 {u"sub/deeper/b.txt"_s, "new b", kStamp},
                                                 {u"blocked/c.txt"_s, "cannot land", kStamp}});
    EXPECT_THROW(Zip::extractTo(archive, target), platform::Failure);
    // Undoing removes a.txt and the new sub/deeper folders and puts keep.txt back with its old
    // content.
    EXPECT_EQ(treeOf(target), before);
    EXPECT_EQ(readFile(target + u"/keep.txt"_s), QByteArray("old"));

    // Without the obstacle the same archive extracts whole, and nothing set aside stays.
    QDir(target + u"/blocked"_s).removeRecursively();
    // With the obstacle gone, the same archive extracts whole and replaces keep.txt.
    Zip::extractTo(archive, target);
    EXPECT_EQ(treeOf(target), (QStringList{u"a.txt"_s, u"blocked"_s, u"blocked/c.txt"_s, u"keep.txt"_s, u"sub"_s,
                                           u"sub/deeper"_s, u"sub/deeper/b.txt"_s}));
    EXPECT_EQ(readFile(target + u"/keep.txt"_s), QByteArray("new keep"));
}

// A small archive can unpack to gigabytes: a reader given a limit stops there.
TEST(Zip, ReadingWithALimitStopsAtTheLimit)
{
    // Three MiB of one byte deflate to a few kilobytes.
    const QByteArray big(3 * 1024 * 1024, 'z');
    const QByteArray archive = Zip::zipToMemory({{u"bomb.xml"_s, big, kStamp}});
    ASSERT_LT(archive.size(), 64 * 1024) << "a few kilobytes that unpack to megabytes";
    // A 1 MiB limit below the 3 MiB entry throws TooLarge, while a limit equal to the size passes
    // on the next line.
    EXPECT_THROW(Zip::readEntry(archive, u"bomb.xml"_s, 1024 * 1024), Zip::TooLarge);
    EXPECT_EQ(Zip::readEntry(archive, u"bomb.xml"_s, big.size()), big);

    // An archive that understates the entry's size is stopped while unpacking.
    QByteArray lying = archive;
    // The entry's true size as four little-endian bytes, to be found in both headers.
    const quint32 size = qToLittleEndian(quint32(big.size()));
    const QByteArray stated(reinterpret_cast<const char *>(&size), 4);
    ASSERT_EQ(lying.count(stated), 2) << "local header and central directory";
    // Both stated sizes become a much smaller one, under the limit, so only the unpacking itself
    // can notice the overrun.
    lying.replace(stated, QByteArray("\x10\x00\x00\x00", 4));
    EXPECT_THROW(Zip::readEntry(lying, u"bomb.xml"_s, 1024 * 1024), Zip::TooLarge);
}

} // namespace
