// The file optimisation, the description-picture cleanup and the file names made
// from data.
#include "core/maintenance/FileOptimisation.h"
#include "core/maintenance/FileNames.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "tests/core/maintenance/MaintenanceFixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::maintenance;
using maintenancetest::TestShop;

namespace {

// Plain files, hidden ones included, sorted by name so expected lists compare directly.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class FileOptimisationTest : public ::testing::Test
{
protected:
    // Rows exist for store 1, topic 100, info_value 5, param_value 6 and conf_unit 7. Icon records
    // cover these ids, id 0, ids with no row, and two codes with ".." leading out of the folder.
    // Each code gets a .jpg file, next to STORE2.jpg and unrelated.jpg that no record names, two
    // appendix pages, and two files beside the folder matching the escaping codes.
    void SetUp() override
    {
        shop.execAll({
            u"INSERT INTO topic (id, name) VALUES (100, 's')"_s,
            u"INSERT INTO store (id, name) VALUES (1, 'g1')"_s,
            u"INSERT INTO topic_store (topic_id, store_id) VALUES (100, 1)"_s,
            u"INSERT INTO info_value (info_id, id, name) VALUES (1, 5, 'v')"_s,
            u"INSERT INTO param_value (param_id, id, name) VALUES (1, 6, 'p')"_s,
            u"INSERT INTO conf_unit (conf_id, id, name) VALUES (1, 7, 'c')"_s,
            u"INSERT INTO icons (code, name_table, elem_id) VALUES"
            u" ('store1', 'store', 1), ('store1_s1', 'store_apendix_small', 1),"
            u" ('store2', 'store', 2), ('store2_s1', 'store_apendix_small', 2), ('store2_b1', "
            u"'store_apendix_big', 2),"
            u" ('store2_l1', 'store_apendix_large', 2), ('store0', 'store', 0), ('topic100', 'topic', 100),"
            u" ('topic999', 'topic', 999), ('iv5', 'info_value', 5), ('iv0', 'info_value', 0), ('iv8', "
            u"'info_value', 8),"
            u" ('pv6', 'param_value', 6), ('pv9', 'param_value', 9), ('pv0', 'param_value', 0),"
            u" ('cu7', 'conf_unit', 7), ('cu9', 'conf_unit', 9),"
            u" ('../escape', 'store', 3), ('sub/../../escape2', 'topic', 999)"_s,
            u"INSERT INTO store_apendix (id, xml_data) VALUES (1, '<a/>'), (2, '<b/>')"_s,
        });
        for (const QString &name :
             {u"store1"_s, u"store1_s1"_s, u"store2"_s, u"store2_s1"_s, u"store2_b1"_s, u"store2_l1"_s,
              u"store0"_s, u"topic100"_s, u"topic999"_s, u"iv5"_s, u"iv0"_s, u"iv8"_s, u"pv6"_s, u"pv9"_s,
              u"pv0"_s, u"cu7"_s, u"cu9"_s, u"STORE2"_s, u"unrelated"_s})
            shop.writeFile(u"Files/"_s + name + u".jpg"_s);
        shop.writeFile(u"Files/apendix1.htm"_s);
        shop.writeFile(u"Files/apendix2.htm"_s);
        shop.writeFile(u"escape.jpg"_s);
        shop.writeFile(u"escape2.jpg"_s);
    }

    TestShop shop{u"files"_s};
    core::StringListLog log;
};

TEST_F(FileOptimisationTest, DeletesExactlyTheOrphanRecordsAndTheirFiles)
{
    // 10 matches the files removed: the four store2 pictures, topic999, iv0, iv8, pv9, cu9 and
    // apendix2.htm. The two escaping codes lose their records but add no deleted file, while
    // store0 and pv0 are kept.
    EXPECT_EQ(optimizeFiles(shop.db(), shop.shopDir(), log), 10);
    EXPECT_EQ(shop.rows(u"SELECT code FROM icons ORDER BY code"_s),
              (QStringList{u"cu7"_s, u"iv5"_s, u"pv0"_s, u"pv6"_s, u"store0"_s, u"store1"_s, u"store1_s1"_s,
                           u"topic100"_s}));
    // Appendix row 2 belongs to no existing goods and goes, together with apendix2.htm.
    EXPECT_EQ(shop.rows(u"SELECT id FROM store_apendix"_s), (QStringList{u"1"_s}));
    // The files of the remaining records stay, and so does everything the
    // records do not name: a name differing in case only, an unrelated file.
    EXPECT_EQ(filesIn(shop.filesDir()),
              (QStringList{u"STORE2.jpg"_s, u"apendix1.htm"_s, u"cu7.jpg"_s, u"iv5.jpg"_s, u"pv0.jpg"_s,
                           u"pv6.jpg"_s, u"store0.jpg"_s, u"store1.jpg"_s, u"store1_s1.jpg"_s,
                           u"topic100.jpg"_s, u"unrelated.jpg"_s}));
    // Codes that lead out of the folder remove their records, never the file
    // they point at.
    EXPECT_TRUE(shop.fileExists(u"escape.jpg"_s));
    EXPECT_TRUE(shop.fileExists(u"escape2.jpg"_s));
    EXPECT_EQ(log.lines(), (QStringList{u"== Search unused files and delete them =="_s}));
}

TEST_F(FileOptimisationTest, FailingQueryDeletesNothingAndLogsTheQuery)
{
    // Dropping param_value makes its query fail before anything is removed. All 19 icons, both
    // appendix rows and the files remain, and the log ends up four lines long, with the failing
    // SQL second and the abort line third.
    shop.exec(u"DROP TABLE param_value"_s);
    EXPECT_THROW(optimizeFiles(shop.db(), shop.shopDir(), log), platform::Failure);
    EXPECT_EQ(shop.count(u"icons"_s), 19);
    EXPECT_EQ(shop.count(u"store_apendix"_s), 2);
    EXPECT_TRUE(shop.fileExists(u"Files/store2.jpg"_s));
    ASSERT_EQ(log.lines().size(), 4);
    EXPECT_TRUE(
        log.lines().at(1).startsWith(u"+ SQL: SELECT code FROM icons WHERE name_table = 'param_value'"_s))
        << log.lines().at(1).toStdString();
    EXPECT_EQ(log.lines().at(2), u"!!!!!!! Error here. Operation Aborted !!!!!!!!!!!!!!"_s);
}

// Of the names no text column or page mentions, only descr_img3.jpg and descr_img4.PNG are
// deleted; descr_noext and other.jpg stay. A page written in Windows-1251 still keeps the picture
// it names, and so does a name quoted without the files prefix.
TEST(DescrImagesTest, DeletesOnlyPicturesThatNoTextAndNoPageNames)
{
    TestShop shop(u"descr"_s);
    shop.execAll({
        u"INSERT INTO store (id, name, descr) VALUES (1, 'g', '<img src=\"files/descr_img1.jpg\"><img src=\"files/descr_img33.jpg\">')"_s,
        u"INSERT INTO news_content (news_id, id, content) VALUES (1, 1, 'see files/descr_img5.gif')"_s,
        u"INSERT INTO text_block (id, content) VALUES (1, 'files/descr_img4.png')"_s,
        u"DROP TABLE partner_main"_s, // a missing table names nothing
    });
    shop.writeFile(u"Files/apendix1.htm"_s, QByteArrayLiteral("<img src=\"descr_img2.jpg\">"));
    shop.writeFile(u"Files/topic100.htm"_s, platform::Win1251::encode(u"<img src=\"descr_фото.jpg\">"_s));
    for (const QString &name :
         {u"descr_img1.jpg"_s, u"descr_img2.jpg"_s, u"descr_img3.jpg"_s, u"descr_img33.jpg"_s,
          u"descr_img4.PNG"_s, u"descr_img5.gif"_s, u"descr_фото.jpg"_s, u"descr_noext"_s, u"other.jpg"_s})
        shop.writeFile(u"Files/"_s + name);
    // This file lies outside Files and must survive although nothing names it.
    shop.writeFile(u"descr_img3.jpg"_s); // beside the folder, never looked at

    const QStringList deleted = optimizeDescrImages(shop.db(), shop.shopDir());
    // descr_img3.jpg is no substring of descr_img33.jpg; names compare with case.
    EXPECT_EQ(deleted, (QStringList{u"descr_img3.jpg"_s, u"descr_img4.PNG"_s}));
    EXPECT_EQ(filesIn(shop.filesDir()),
              (QStringList{u"apendix1.htm"_s, u"descr_img1.jpg"_s, u"descr_img2.jpg"_s, u"descr_img33.jpg"_s,
                           u"descr_img5.gif"_s, u"descr_noext"_s, u"descr_фото.jpg"_s, u"other.jpg"_s,
                           u"topic100.htm"_s}));
    EXPECT_TRUE(shop.fileExists(u"descr_img3.jpg"_s));
}

TEST(DescrImagesTest, RemoveReferencedFilesKeepsOrderAndWorksWithoutACommonBeginning)
{
    TestShop shop(u"referenced"_s);
    shop.exec(u"INSERT INTO store (id, name, descr) VALUES (1, 'g', 'b.jpg and x/c.gif'), (2, 'h', NULL)"_s);
    QStringList names{u"c.gif"_s, u"a.jpg"_s, u"b.jpg"_s, u"B.JPG"_s};
    // A name is dropped when a value contains it, as with b.jpg, or c.gif after "x/". Survivors
    // keep their order, the comparison is case-sensitive so B.JPG stays, NULL values match
    // nothing, and an unknown column leaves the list unchanged.
    RemoveReferencedFiles(names, shop.db(), u"store"_s, u"descr"_s);
    EXPECT_EQ(names, (QStringList{u"a.jpg"_s, u"B.JPG"_s}));
    RemoveReferencedFiles(names, shop.db(), u"store"_s, u"no_such_column"_s);
    EXPECT_EQ(names, (QStringList{u"a.jpg"_s, u"B.JPG"_s}));
}

struct SafeNameCase
{
    const char16_t *name;
    const char16_t *expected;
};

// Straight and curly double quotes become a backtick. ":", "<", ">", "\", "|" and "/" become "I".
// "?" and "*" are dropped.
TEST(SafeFileNameTest, ReplacesAndDropsTheCharactersFileNamesCannotHold)
{
    const QString seventy = QString(69, u'a') + u'?';
    const SafeNameCase cases[] = {
        {u"Куртка \"Аляска\" 2/3?", u"Куртка `Аляска` 2I3"},
        {u"a:b<c>d\\e|f*g\u201Ch", u"aIbIcIdIeIfg`h"},
        {u"", u""},
    };
    for (const SafeNameCase &c : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf16(c.name)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.name).toStdString();
    // Cut to 70 characters before the replacements: the question mark at 70 is
    // dropped and nothing after it comes back.
    EXPECT_EQ(SafeFileName(seventy + QString(10, u'b')), QString(69, u'a'));
    // Cyrillic letters are kept and count one each toward the 70-character cut.
    EXPECT_EQ(SafeFileName(QString(80, u'я')).size(), 70);
}

// A single name is joined onto the folder. Empty, ".", "..", any name with a slash and an absolute
// path give an empty result, while "...jpg", which only starts with dots, is accepted.
TEST(SafeFileNameTest, ChildPathKeepsNamesInsideTheirFolder)
{
    EXPECT_EQ(childPath(u"/shop/Files"_s, u"store1.jpg"_s), u"/shop/Files/store1.jpg"_s);
    EXPECT_EQ(childPath(u"/shop/Files"_s, u"...jpg"_s), u"/shop/Files/...jpg"_s);
    for (const QString &bad : {u""_s, u"."_s, u".."_s, u"../x.jpg"_s, u"a/b.jpg"_s, u"/etc/passwd"_s})
        EXPECT_TRUE(childPath(u"/shop/Files"_s, bad).isEmpty()) << bad.toStdString();
}

} // namespace
