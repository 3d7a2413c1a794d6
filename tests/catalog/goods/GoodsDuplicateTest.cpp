// Duplicating a goods with its links, pictures and description.
#include "tests/catalog/goods/GoodsFixture.h"

#include "tests/catalog/descriptions/LayoutFixture.h"

#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"
#include "catalog/goods/GoodsDuplicate.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture for duplicating goods 15: it gives the goods one row in every link table, picture
// records with matching files on disk, and a description with six image entries. The renderer
// member records what duplicateGoods hands to the page hook.
class GoodsDuplicateTest : public goodstest::GoodsDbTest
{
protected:
    void SetUp() override
    {
        // The base SetUp creates the shop and empties its goods tables. The Files folder has to
        // exist before picture() can write into it.
        GoodsDbTest::SetUp();
        ASSERT_TRUE(QDir(shopDir).mkpath(u"Files"_s));
        // Goods 15, placed in sections 1 and 2; the next goods id is 40.
        ASSERT_TRUE(dbtest::exec(
            db,
            u"INSERT INTO store (id, code, name, descr, price, disc_price, status, active, how, kind, family,"
            " conf_id, seo_psu, in_xml, price_curr_id, meas) VALUES (15, 'A-100', 'Телевизор', 'Описание',"
            " 12.5, 10.25, 2, 1, 7, 2, 3, 4, 'tv-set', 1, 5, 'шт.')"_s));
        // The old sequence row is deleted first, so 'store' has exactly one row there. Setting seq
        // to 39 makes the next AUTOINCREMENT id 40, which is the id the tests expect for the copy.
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM sqlite_sequence WHERE name = 'store'"_s));
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO sqlite_sequence (name, seq) VALUES ('store', 39)"_s));
        // Gives the placement counter a known value, above the positions 1 to 3 used below. The
        // test then expects one duplicate to raise it by exactly one.
        ASSERT_TRUE(
            dbtest::exec(db, u"UPDATE \"values\" SET key_value = 100 WHERE key_name = 'topic_store_pos'"_s));
        place(1, 15, 1);
        place(2, 15, 2);
        // Goods 16 already holds position 3 in section 2, so the copy has to land after it.
        place(2, 16, 3);
        for (
            const QString &sql : {
                // The two store_comp rows and the two store_adv rows are inserted against their
                // pos order. This lets the test check that the copy follows pos order (21 before
                // 20, 7 before 6) rather than insertion order.
                u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (15, 1, 2)"_s,
                u"INSERT INTO store_disc (store_id, disc_id) VALUES (15, 3)"_s,
                u"INSERT INTO store_param (store_id, param_id) VALUES (15, 4)"_s,
                u"INSERT INTO store_add (store_id, param_value_id, code, price) VALUES (15, 5, 'B-7', 3.5)"_s,
                u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES (15, 20, 1, 8), (15, 21, 2, 3)"_s,
                u"INSERT INTO store_adv (store_id, adv_id, new_name, pos) VALUES (15, 6, 'вторая', 9), (15, 7, 'первая', 2)"_s,
            })
            ASSERT_TRUE(dbtest::exec(db, sql));
        // The goods' own picture: one icons record and one file named after the code.
        picture(u"store15"_s, 15);
        // Two big pictures, one enlarged one, and three that must not be copied.
        for (const QString &code : {u"store_apendix_big15_1"_s, u"store_apendix_big15_2"_s,
                                    u"store_apendix_large15_1"_s, u"store_apendix_big15_3"_s})
            picture(code, 15);
        // Only the first and last entries (type 0) and the type 2 entry are expected in the copy.
        // The test expects these to be dropped: the entry whose code is a relative path, the one
        // with a backslash, and the type 7 entry, even though big15_3 has a record and a file.
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store_apendix (id, xml_data) VALUES (15, ?)"_s,
                                 {u"<Appendix title=\"T\"><Images>"
                                  "<Image type=\"0\" code=\"store_apendix_big15_1\" descr=\"один\"/>"
                                  "<Image type=\"2\" code=\"store_apendix_large15_1\" descr=\"\"/>"
                                  "<Image type=\"0\" code=\"../Tables/shop\" descr=\"\"/>"
                                  "<Image type=\"1\" code=\"a\\b\" descr=\"\"/>"
                                  "<Image type=\"7\" code=\"store_apendix_big15_3\" descr=\"\"/>"
                                  "<Image type=\"0\" code=\"store_apendix_big15_2\" descr=\"два\"/>"
                                  "</Images><Description>текст</Description></Appendix>"_s}));
    }

    // Inserts an icons row with base_w 173, a marker the test matches on the copies. It writes a
    // file whose bytes are the code itself, so any copied file can be traced to its source by its
    // content.
    void picture(const QString &code, qint64 owner)
    {
        ASSERT_TRUE(dbtest::exec(
            db, u"INSERT INTO icons (code, name_table, elem_id, base_w) VALUES (?, 'store', ?, 173)"_s,
            {code, owner}));
        QFile file(shopDir + u"/Files/"_s + code + u".jpg"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(code.toUtf8());
    }
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    QByteArray fileBytes(const QString &name)
    {
        QFile file(shopDir + u"/Files/"_s + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Sorted file names in Files, used to compare the folder before and after a call.
    QStringList files() { return QDir(shopDir + u"/Files"_s).entryList(QDir::Files, QDir::Name); }

    // What the page hook received.
    QString renderedFolder, renderedXml;
    // Maps each new picture code to the source code it was copied from.
    QHash<QString, QString> renderedSources;
    // Records its arguments and returns the XML wrapped in html tags. The test can then compare
    // the written page with pageBytes of that same string.
    catalog::DescriptionPageRenderer renderer = [this](const QString &folder, const QString &xml,
                                                       const QHash<QString, QString> &sources) {
        renderedFolder = folder;
        renderedXml = xml;
        renderedSources = sources;
        return u"<html>%1</html>"_s.arg(xml);
    };
};

} // namespace

TEST_F(GoodsDuplicateTest, CopiesTheGoodsWithItsLinksPicturesAndDescription)
{
    // Picture codes are derived from these counters. With the big counter at N, the two big
    // pictures of goods 40 become store_apendix_big40_{N+1} and {N+2}.
    const qint64 bigBefore = counter("store_apendix_big_num");
    const qint64 smallBefore = counter("store_apendix_small_num");
    const qint64 largeBefore = counter("store_apendix_large_num");
    const qint64 compBefore = counter("store_comp_pos");
    const qint64 advBefore = counter("store_adv_pos");
    const qint64 topicPosBefore = counter("topic_store_pos");

    // The value 40 follows from the sequence set to 39 in SetUp.
    ASSERT_EQ(catalog::duplicateGoods(db, shopDir, 15, 2, renderer), 40);

    // The row: every column with its value and stored type, but the article and seo_psu.
    const QString sameColumns =
        u"SELECT count(*) FROM store a, store b WHERE a.id = 15 AND b.id = 40"
        " AND a.name IS b.name AND a.descr IS b.descr AND a.price IS b.price AND typeof(a.price) = "
        "typeof(b.price)"
        " AND a.disc_price IS b.disc_price AND a.status IS b.status AND a.active IS b.active AND a.how IS "
        "b.how"
        " AND a.kind IS b.kind AND a.family IS b.family AND a.conf_id IS b.conf_id AND a.in_xml IS b.in_xml"
        " AND a.price_curr_id IS b.price_curr_id AND a.meas IS b.meas AND typeof(b.how) = 'integer'"_s;
    // A count of 1 means every listed column matches in both value and SQLite storage type. IS
    // makes two NULLs compare equal.
    EXPECT_EQ(dbtest::scalar(db, sameColumns).toInt(), 1);
    // The copy's code is the source code with ".Double [<new id>]" appended.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT code FROM store WHERE id = 40"_s).toString(),
              u"A-100.Double [40]"_s);
    EXPECT_EQ(dbtest::scalar(db, u"SELECT seo_psu FROM store WHERE id = 40"_s).toString(), QString());

    // Placed at the end of the selected section only.
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{15, 16, 40}));
    // Goods 15 is also placed in section 1, but only the selected section 2 receives the copy.
    EXPECT_EQ(sectionGoods(1), (QList<qint64>{15}));
    EXPECT_EQ(counter("topic_store_pos"), topicPosBefore + 1);

    // Links.
    EXPECT_EQ(integers(u"SELECT value_id FROM store_info WHERE store_id = 40"_s), (QList<qint64>{2}));
    EXPECT_EQ(integers(u"SELECT disc_id FROM store_disc WHERE store_id = 40"_s), (QList<qint64>{3}));
    EXPECT_EQ(integers(u"SELECT param_id FROM store_param WHERE store_id = 40"_s), (QList<qint64>{4}));
    // The add-on row's code gets the same mark as the goods code.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT code FROM store_add WHERE store_id = 40"_s).toString(),
              u"B-7.Double [40]"_s);
    // The copied parts follow the source pos order: 21 (pos 3) comes before 20 (pos 8).
    EXPECT_EQ(integers(u"SELECT inc_store_id FROM store_comp WHERE base_store_id = 40 ORDER BY pos"_s),
              (QList<qint64>{21, 20}));
    // Positions are not copied from the source. They are drawn from the store_comp_pos counter,
    // one per row.
    EXPECT_EQ(integers(u"SELECT pos FROM store_comp WHERE base_store_id = 40 ORDER BY pos"_s),
              (QList<qint64>{compBefore + 1, compBefore + 2}));
    // Adverts also keep the source order, 7 (pos 2) before 6 (pos 9), and take two new positions
    // from their counter.
    EXPECT_EQ(integers(u"SELECT adv_id FROM store_adv WHERE store_id = 40 ORDER BY pos"_s),
              (QList<qint64>{7, 6}));
    EXPECT_EQ(counter("store_adv_pos"), advBefore + 2);

    // Pictures: the goods picture and the three sound description pictures, each a
    // record and a file of the copy's own; the hostile ones take no counter.
    const QString big1 = u"store_apendix_big40_%1"_s.arg(bigBefore + 1);
    const QString big2 = u"store_apendix_big40_%1"_s.arg(bigBefore + 2);
    const QString large1 = u"store_apendix_large40_%1"_s.arg(largeBefore + 1);
    // Big rises by two and large by one. Small stays unchanged because the only type 1 entry is
    // not copied.
    EXPECT_EQ(counter("store_apendix_big_num"), bigBefore + 2);
    EXPECT_EQ(counter("store_apendix_small_num"), smallBefore);
    EXPECT_EQ(counter("store_apendix_large_num"), largeBefore + 1);
    // Each copied file holds its source code as bytes, because picture() wrote it that way. Each
    // new record points to goods 40 and keeps base_w 173.
    for (const auto &[from, to] :
         {std::pair{u"store15"_s, u"store40"_s}, std::pair{u"store_apendix_big15_1"_s, big1},
          std::pair{u"store_apendix_big15_2"_s, big2}, std::pair{u"store_apendix_large15_1"_s, large1}}) {
        SCOPED_TRACE(to.toStdString());
        EXPECT_EQ(fileBytes(to + u".jpg"_s), from.toUtf8());
        EXPECT_EQ(dbtest::scalar(db, u"SELECT elem_id FROM icons WHERE code = ? AND base_w = 173"_s, {to})
                      .toLongLong(),
                  40);
    }
    // Exactly four records: the main picture and three description pictures. big15_3 and the
    // dropped entries get none.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT count(*) FROM icons WHERE elem_id = 40"_s).toInt(), 4);

    // The description names the new codes, in order, and nothing else; the page
    // came from the renderer hook with that document.
    const QString xml = dbtest::scalar(db, u"SELECT xml_data FROM store_apendix WHERE id = 40"_s).toString();
    pugi::xml_document document = platform::Xml::parse(xml.toUtf8(), platform::Xml::Encoding::Utf8);
    QStringList codes;
    for (pugi::xml_node image : document.document_element().child("Images").children())
        codes.append(platform::Xml::attributeText(image, "code"));
    // The kept entries stay in source order and the dropped ones are skipped, so the new codes
    // read big1, large1, big2.
    EXPECT_EQ(codes, (QStringList{big1, large1, big2}));
    EXPECT_THAT(xml.toStdString(), ::testing::HasSubstr("<Description>текст</Description>"));
    EXPECT_EQ(renderedFolder, shopDir);
    EXPECT_EQ(renderedXml, xml);
    // The hook is told which source picture each new code comes from, so it can read the source
    // files.
    EXPECT_EQ(renderedSources, (QHash<QString, QString>{{big1, u"store_apendix_big15_1"_s},
                                                        {large1, u"store_apendix_large15_1"_s},
                                                        {big2, u"store_apendix_big15_2"_s}}));
    // Written by the one page writer: UTF-8, CR LF line ends.
    EXPECT_EQ(fileBytes(u"apendix40.htm"_s), catalog::descriptions::pageBytes(u"<html>"_s + xml + u"</html>"_s));

    // The source is unchanged.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT code FROM store WHERE id = 15"_s).toString(), u"A-100"_s);
    // The source description still holds the relative-path entry; only the copy's XML is filtered.
    EXPECT_THAT(
        dbtest::scalar(db, u"SELECT xml_data FROM store_apendix WHERE id = 15"_s).toString().toStdString(),
        ::testing::HasSubstr("../Tables/shop"));

    // A copy of the copy appends a second mark.
    const qint64 second = catalog::duplicateGoods(db, shopDir, 40, 2);
    // Copying goods 40 appends a second mark with the next id, 41, after the existing one.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT code FROM store WHERE id = ?"_s, {second}).toString(),
              u"A-100.Double [40].Double [41]"_s);
}

// An empty goods code stays empty in the copy. In store_add, an empty code stays empty, NULL stays
// NULL, and only 'B-7' gets the mark.
TEST_F(GoodsDuplicateTest, EmptyCodesStayEmptyInTheCopy)
{
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE store SET code = '' WHERE id = 15"_s));
    ASSERT_TRUE(dbtest::exec(
        db, u"INSERT INTO store_add (store_id, param_value_id, code) VALUES (15, 6, ''), (15, 8, NULL)"_s));
    ASSERT_EQ(catalog::duplicateGoods(db, shopDir, 15, 2), 40);
    EXPECT_EQ(dbtest::scalar(db, u"SELECT code FROM store WHERE id = 40"_s).toString(), QString());
    EXPECT_EQ(dbtest::scalar(db, u"SELECT group_concat(param_value_id || ':' || ifnull(code, 'NULL'), ' ') "
                                 u"FROM (SELECT * FROM store_add WHERE store_id = 40 ORDER BY param_value_id)"_s)
                  .toString(),
              u"5:B-7.Double [40] 6: 8:NULL"_s);
}

// The copy's picture files are made only after the commit, so the page must
// take the enlarged picture's size from the source's file, not fall back.
TEST_F(GoodsDuplicateTest, ThePageNamesTheCopysPicturesWithTheSourcePicturesSizes)
{
    descrtest::writeLayout(shopDir + u"/Templates/Template1"_s, u"М1"_s);
    ASSERT_TRUE(QImage(300, 200, QImage::Format_RGB32).save(shopDir + u"/Files/store_apendix_big15_1.jpg"_s, "JPEG"));
    ASSERT_TRUE(
        QImage(800, 600, QImage::Format_RGB32).save(shopDir + u"/Files/store_apendix_large15_1.jpg"_s, "JPEG"));
    const qint64 big = counter("store_apendix_big_num"), large = counter("store_apendix_large_num");

    // Uses the real page renderer instead of the recording hook.
    ASSERT_EQ(catalog::duplicateGoods(db, shopDir, 15, 2, &catalog::descriptions::renderDuplicatePage), 40);

    const QString page = QString::fromUtf8(fileBytes(u"apendix40.htm"_s));
    const QString big1 = u"store_apendix_big40_%1"_s.arg(big + 1);
    const QString large1 = u"store_apendix_large40_%1"_s.arg(large + 1);
    EXPECT_THAT(page.toStdString(),
                ::testing::HasSubstr(QString(u"<img src=\""_s + big1 + u".jpg\">"_s).toStdString()));
    EXPECT_THAT(page.toStdString(),
                ::testing::HasSubstr(QString(u"ShowBigFoto('"_s + large1 + u".jpg',850,650)"_s).toStdString()));
    // The page refers to no source picture code.
    EXPECT_FALSE(page.contains(u"15_"_s)) << "the page names only the copy's pictures";
    // The page ends with CR LF, as written by the page writer.
    EXPECT_TRUE(page.endsWith(u"</html>\r\n"_s));
    // The large picture file is copied byte for byte.
    EXPECT_EQ(fileBytes(large1 + u".jpg"_s), fileBytes(u"store_apendix_large15_1.jpg"_s));
}

TEST_F(GoodsDuplicateTest, ASourceWithoutPictureRecordOrDescriptionGivesTheCopyNone)
{
    // Goods 16 gets a store row; its placement at position 3 in section 2 comes from SetUp.
    goods(16, u"B-1"_s);
    // A file without a record is not the goods' picture; other goods' data stay theirs.
    QFile stray(shopDir + u"/Files/store16.jpg"_s);
    // An empty store16.jpg without an icons record must not be copied as the goods picture.
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    const qint64 copy = catalog::duplicateGoods(db, shopDir, 16, 2, renderer);

    EXPECT_EQ(dbtest::scalar(db, u"SELECT count(*) FROM icons WHERE elem_id = ?"_s, {copy}).toInt(), 0);
    EXPECT_EQ(dbtest::scalar(db, u"SELECT count(*) FROM store_apendix WHERE id = ?"_s, {copy}).toInt(), 0);
    EXPECT_FALSE(files().contains(u"store%1.jpg"_s.arg(copy)));
    EXPECT_FALSE(files().contains(u"apendix%1.htm"_s.arg(copy)));
    // renderedXml stays null, which shows the hook was never called when there is no description.
    EXPECT_TRUE(renderedXml.isNull());
}

TEST_F(GoodsDuplicateTest, AFailureMidWayLeavesNoRowAndNoFile)
{
    const QStringList filesBefore = files();
    const int goodsBefore = dbtest::rowCount(db, u"store"_s);
    const qint64 bigBefore = counter("store_apendix_big_num");
    // The advert groups come after the goods row, its placement and the other links.
    ASSERT_TRUE(dbtest::exec(db, u"CREATE TRIGGER fail BEFORE INSERT ON store_adv "
                                 "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));

    EXPECT_THROW(catalog::duplicateGoods(db, shopDir, 15, 2, renderer), platform::Failure);

    // Everything is rolled back: no goods row, no placement, no links, and no counter changes. No
    // picture file is written, because files are made only after the commit.
    EXPECT_EQ(dbtest::rowCount(db, u"store"_s), goodsBefore);
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{15, 16}));
    EXPECT_EQ(dbtest::scalar(db, u"SELECT count(*) FROM store_info WHERE store_id <> 15"_s).toInt(), 0);
    EXPECT_EQ(counter("store_apendix_big_num"), bigBefore);
    EXPECT_EQ(files(), filesBefore);

    // A renderer that fails, at the very end before the commit, also leaves nothing.
    ASSERT_TRUE(dbtest::exec(db, u"DROP TRIGGER fail"_s));
    // The throwing renderer runs last before the commit, so the rollback must again leave both the
    // rows and the files unchanged.
    EXPECT_THROW(catalog::duplicateGoods(
                     db, shopDir, 15, 2,
                     [](const QString &, const QString &, const QHash<QString, QString> &) -> QString {
                         throw platform::Failure(u"render"_s);
                     }),
                 platform::Failure);
    EXPECT_EQ(dbtest::rowCount(db, u"store"_s), goodsBefore);
    EXPECT_EQ(files(), filesBefore);
}
