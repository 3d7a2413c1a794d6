/*
 * Runs the KX5 import against a fresh shop database. The fixture reads a package (the sample
 * export or a small edge-case file) and checks that it has no faults. Tests then link the file's
 * characteristics, sections, currencies and providers to the shop's, either by simulated drags
 * that copy rows into the shop and record links, or by hand-built link lists. runKx5Import writes
 * goods, placements, values, kits, descriptions and pictures, asking a hook about each code
 * already taken. Tables, counters and files are compared before and after a run to show that a
 * cancelled import leaves nothing behind. Other tests cover refused picture names in the package,
 * the source folder and where dragged sections and currencies land.
 */
#include "catalog/CatalogServices.h"
#include "core/shopdb/ShopFolder.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Check.h"
#include "exchange/kx5/Kx5Drag.h"
#include "exchange/kx5/Kx5Import.h"
#include "exchange/kx5/Kx5Reader.h"
#include "exchange/kx5/Kx5Values.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exchange::kx5;
using dbtest::column;
using dbtest::scalar;
namespace profiles = exchange::profiles;

namespace {

// The sample package, with its pictures in files_sample.xml beside it, as the sample export writes
// them.
QString sampleFile()
{
    return exchangetest::fixturesDir() + u"/fixtures/sample-kx5/sample.xml"_s;
}

// The folder's file names, sorted and joined with spaces, so a mismatch prints as names.
std::string filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name).join(u' ').toStdString();
}

class Kx5ImportRun : public dbtest::ShopDbTest
{
protected:
    // Each test gets a new prepared shop folder, an open database on it and the sample file read
    // and checked.
    void SetUp() override
    {
        folder = newShop();
        core::prepareShopFolder(folder, platform::Paths::dataDir());
        db = open(folder);
        use(sampleFile());
    }
    void TearDown() override
    {
        // Releases this fixture's copy of the connection before the base TearDown runs.
        db = {};
        dbtest::ShopDbTest::TearDown();
    }

    // Sets source, from which pictures() finds the picture folder, and replaces file. A fatal
    // failure in the check ends only this helper, though the test is still marked failed.
    void use(const QString &path)
    {
        source = path;
        file = readKx5File(path);
        ASSERT_EQ(checkKx5File(file).shownLines(), QStringList());
    }

    // The picture folder is files_ plus the file name, next to the file: for a/sample.xml it is
    // a/files_sample.xml. false and the empty string mean no sources are taken and no source
    // folder is set.
    PictureSources pictures() const
    {
        return {folder, source.left(source.lastIndexOf(u'/')) + u"/files_"_s + source.mid(source.lastIndexOf(u'/') + 1),
                false, QString()};
    }

    // Pairs the shop's existing tree or list (left) with the file's incoming one (right).
    // Characteristics and sections are trees; currencies and providers are flat lists. The final
    // return covers only a kind outside the four.
    LinkPage page(LinkPageKind kind) const
    {
        switch (kind) {
        case LinkPageKind::Info:
            return {kind, existingInfoTree(db), incomingInfoTree(file)};
        case LinkPageKind::Topic:
            return {kind, existingTopicTree(db), incomingTopicTree(file)};
        case LinkPageKind::Currency:
            return {kind, existingList(db, kind), incomingList(file.currencies)};
        case LinkPageKind::Provider:
            return {kind, existingList(db, kind), incomingList(file.providers)};
        }
        return {};
    }

    // Copies every top node of the file's tree (or list) into the shop, as a
    // user dragging them to the end of the left tree does.
    profiles::LinkList dragAll(LinkPageKind kind)
    {
        // Only depth-0 nodes are dragged. Trees go through copyDraggedBranch with -1 as the drop
        // target, and flat rows through copyDraggedRow. p.lines() then gives the links the drags
        // recorded.
        LinkPage p = page(kind);
        for (int i = 0; i < p.right().size(); ++i) {
            if (p.right().at(i).depth != 0)
                continue;
            if (kind == LinkPageKind::Info || kind == LinkPageKind::Topic)
                copyDraggedBranch(p, i, -1, file, db, pictures());
            else
                copyDraggedRow(p, i, file, db);
        }
        return p.lines();
    }

    profiles::Kx5Links dragEverything()
    {
        // The links in the order Kx5Links holds them: characteristics, sections, currencies,
        // providers.
        return {dragAll(LinkPageKind::Info), dragAll(LinkPageKind::Topic), dragAll(LinkPageKind::Currency),
                dragAll(LinkPageKind::Provider)};
    }

    Kx5ImportResult run(const profiles::Kx5Links &links, std::function<bool(const QString &)> skip = {},
                        PictureSources where = {})
    {
        // An empty shopFolder marks the default argument, which is replaced by the sample's
        // picture sources.
        if (where.shopFolder.isEmpty())
            where = pictures();
        const catalog::GoodsImportAid aid = catalog::goodsImportAid({.folder = folder, .database = db});
        // Cleared on each run, so each run's questions can be compared on their own.
        askedCodes.clear();
        // The first hook records each taken code it is asked about and returns skip's answer, or
        // true when none is given. In these tests true skips the goods and goes on, and false
        // cancels the import.
        Kx5ImportHooks hooks{[&](const QString &code) {
                                 askedCodes.append(code);
                                 return skip ? skip(code) : true;
                             },
                             {}};
        return runKx5Import({db, &file, links, where}, aid, hooks);
    }

    qint64 goodsIdByCode(const QString &code) const
    {
        // A code missing from store gives a null value, which toLongLong turns into 0.
        return scalar(db, u"SELECT id FROM store WHERE code = ?"_s, {code}).toLongLong();
    }

    QString folder;
    QString source;
    QSqlDatabase db;
    Kx5File file;
    QStringList askedCodes;
};

TEST_F(Kx5ImportRun, TheSampleExportImportedIntoANewShopReproducesItsGoods)
{
    const profiles::Kx5Links links = dragEverything();
    EXPECT_EQ(links.topic.size(), 7);
    EXPECT_EQ(links.info.size(), 3); // the folder is copied without a link
    EXPECT_EQ(links.currency.size(), 3);

    const Kx5ImportResult result = run(links);
    ASSERT_EQ(result.outcome, Kx5ImportOutcome::Imported);
    // 17 goods and 12 values were written. No code was taken in a new shop, so the hook was never
    // asked.
    EXPECT_EQ(result.goods, 17);
    EXPECT_EQ(result.values, 12);
    EXPECT_TRUE(askedCodes.isEmpty());

    for (const Goods &goods : file.goods) {
        const QString code = goods.attributes.text("code");
        QSqlQuery row(db);
        ASSERT_TRUE(row.exec(u"SELECT name, price, how, family, id, price_curr_id FROM store WHERE code = '"_s + code +
                             u"'"_s));
        ASSERT_TRUE(row.next()) << code.toStdString();
        EXPECT_EQ(row.value(0).toString(), goods.attributes.text("name"));
        // The stored double is read back through fromStorage with two decimals and compared, as
        // Money, with the file's price parsed by moneyValue.
        EXPECT_EQ(core::Money::fromStorage(row.value(1).toDouble(), 2), *moneyValue(goods.attributes.text("price")));
        EXPECT_EQ(row.value(2).toString(), goods.attributes.text("how"));
        EXPECT_EQ(row.value(3), row.value(4)); // its own family
        // MAX(id) picks the newest RUB row, the one the currency drags added.
        EXPECT_EQ(row.value(5), scalar(db, u"SELECT MAX(id) FROM currency WHERE name = 'RUB'"_s));
        // Each goods' main picture lands in Files as store followed by its new id and .jpg.
        EXPECT_TRUE(QFile::exists(folder + u"/Files/store"_s + row.value(4).toString() + u".jpg"_s));
    }
    // One value per characteristic of a goods (goods 3 names the weight twice).
    EXPECT_EQ(dbtest::rowCount(db, u"store_info"_s), 19);
    // Every store_info row joins a value of the same characteristic, so no value was attached
    // under another one.
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM store_info i JOIN info_value v ON v.id = i.value_id "
                         u"AND v.info_id = i.info_id"_s).toInt(), 19);

    // Placements take consecutive positions in the order of the incoming ones.
    const QVariantList placed = column(db, u"SELECT s.code FROM topic_store t JOIN store s ON s.id = t.store_id "
                                           u"ORDER BY t.pos"_s);
    // 21 placements for 17 goods, so some goods stand in several sections; CH-101 takes the first
    // and the fifth position.
    EXPECT_EQ(placed.size(), 21);
    EXPECT_EQ(placed.value(0).toString(), u"CH-101"_s);
    EXPECT_EQ(placed.value(4).toString(), u"CH-101"_s); // its second place, pos 5
    const qint64 kit = goodsIdByCode(u"NB-601"_s);
    // The kit NB-601 holds its parts by their new ids, in the kit's order.
    EXPECT_EQ(column(db, u"SELECT inc_store_id FROM store_comp WHERE base_store_id = ? ORDER BY pos"_s, {kit}),
              (QVariantList{goodsIdByCode(u"PS-502"_s), goodsIdByCode(u"PS-504"_s), goodsIdByCode(u"CH-102"_s)}));

    // The description: new picture codes from the counters, no Icon elements,
    // the page in UTF-8.
    const qint64 coffee = goodsIdByCode(u"KF-401"_s);
    const QString xml = scalar(db, u"SELECT xml_data FROM store_apendix WHERE id = ?"_s, {coffee}).toString();
    const QString big = u"store_apendix_big"_s + QString::number(coffee) + u'_';
    // Two successive big-picture numbers; the first goods took number 1.
    EXPECT_TRUE(xml.contains(big + u"2\""_s) && xml.contains(big + u"3\""_s)) << xml.toStdString();
    // Neither Icon elements nor open_type survive into the stored description.
    EXPECT_FALSE(xml.contains(u"<Icon"_s));
    EXPECT_FALSE(xml.contains(u"open_type"_s));
    EXPECT_TRUE(QFile::exists(folder + u"/Files/"_s + big + u"3.jpg"_s));
    // The description page goes to Files as apendix followed by the goods id and .htm, and must
    // hold the Cyrillic text as UTF-8 bytes.
    const QByteArray page = testsupport::readFile(folder + u"/Files/apendix"_s + QString::number(coffee) + u".htm"_s);
    EXPECT_TRUE(page.contains(u"Бразилия Сантос"_s.toUtf8())) << page.left(300).toStdString();
    // No .part file is left in Files once the import ends.
    EXPECT_TRUE(QDir(folder + u"/Files"_s).entryList({u"*.part"_s}).isEmpty());

    // Goods without a description keep the description window of a new row.
    const QVariantList plain = column(db, u"SELECT apendix_type IS NULL AND xpos IS NULL AND ypos IS NULL AND "
                                          u"w IS NULL AND h IS NULL FROM store WHERE id NOT IN "
                                          u"(SELECT id FROM store_apendix) AND code <> ''"_s);
    // The list must not be empty, or the loop would check nothing. The query leaves out rows
    // without a code and goods that have a description.
    ASSERT_FALSE(plain.isEmpty());
    for (const QVariant &untouched : plain)
        EXPECT_EQ(untouched.toInt(), 1);
}

TEST_F(Kx5ImportRun, TwoSectionsLinkedToOneGiveTheirGoodsOnePlacementThere)
{
    // The first section of the shop's default tree receives both file sections.
    const qint64 target = page(LinkPageKind::Topic).left().at(0).id;
    // Only sections 1 and 3 are linked, both to target, so goods placed in both sections get one
    // placement there, not two.
    const Kx5ImportResult result = run({{}, {{1, target}, {3, target}}, {}, {}});
    EXPECT_EQ(result.goods, 6); // the goods placed in section 1 or 3
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM topic_store WHERE topic_id = ? AND store_id = ?"_s,
                     {target, goodsIdByCode(u"CH-101"_s)}).toInt(), 1);
    EXPECT_EQ(dbtest::rowCount(db, u"store_comp"_s), 0); // the kit was not imported
    EXPECT_EQ(dbtest::rowCount(db, u"store_info"_s), 0); // no characteristic linked
    // No currency is linked, so price_curr_id stays null.
    EXPECT_TRUE(scalar(db, u"SELECT price_curr_id FROM store WHERE code = 'CH-101'"_s).isNull());
}

TEST_F(Kx5ImportRun, ValuesMapByTheirExactNameUnderTheLinkedCharacteristic)
{
    // The file's characteristic 4 has the values "200 мл", "250 мл", "600 мл".
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO info (id, tindex, tlevel, absindex, name, isfolder) "
                                 u"VALUES (500, 0, 0, 99, 'Объем', 0)"_s));
    // The shop's characteristic 500 holds 200 мл and 250 МЛ. Names must match exactly, so 250 МЛ
    // does not take 250 мл, which is added with 600 мл after the existing ids.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO info_value (info_id, id, name, pos) VALUES (500, 900, '200 мл', 1), "
                                 u"(500, 901, '250 МЛ', 2)"_s));
    const qint64 target = page(LinkPageKind::Topic).left().at(0).id;
    // Only the file's characteristic 4 and section 7 are linked.
    run({{{4, 500}}, {{7, target}}, {}, {}});
    EXPECT_EQ(column(db, u"SELECT name FROM info_value WHERE info_id = 500 ORDER BY id"_s),
              (QVariantList{u"200 мл"_s, u"250 МЛ"_s, u"250 мл"_s, u"600 мл"_s}));
    // PS-503 takes the existing value 900, matched by its name.
    EXPECT_EQ(scalar(db, u"SELECT value_id FROM store_info WHERE store_id = ?"_s, {goodsIdByCode(u"PS-503"_s)}),
              QVariant(900));
}

TEST_F(Kx5ImportRun, CancelAtATakenCodeLeavesTheShopAndItsFilesAsTheyWere)
{
    const profiles::Kx5Links links = dragEverything();
    // A shop goods whose code differs from the file's CH-102 only in letter case, so that code
    // counts as taken.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store (id, code, name, family) VALUES (800, 'ch-102', 'Старый', 800)"_s));
    // Row counts of every table the import writes, the counters in values and the Files listing
    // are taken before the run, to be compared after the cancel.
    const QStringList tables = {u"store"_s, u"store_info"_s, u"topic_store"_s, u"store_comp"_s, u"info_value"_s,
                                u"icons"_s, u"store_apendix"_s};
    QList<int> before;
    for (const QString &table : tables)
        before.append(dbtest::rowCount(db, table));
    const QVariantList counters = column(db, u"SELECT key_value FROM \"values\" ORDER BY key_name"_s);
    const std::string files = filesIn(folder + u"/Files"_s);

    // The hook answers false at the first taken code, which cancels the whole import.
    EXPECT_EQ(run(links, [](const QString &) { return false; }).outcome, Kx5ImportOutcome::Cancelled);
    // CH-102 is the only code asked about: the run stopped there.
    EXPECT_EQ(askedCodes, QStringList{u"CH-102"_s});
    EXPECT_EQ(takenCodeWarning(u"CH-102"_s), u"Товар с артикулом \"CH-102\" уже есть в магазине!"_s);
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(dbtest::rowCount(db, tables.at(i)), before.at(i)) << tables.at(i).toStdString();
    EXPECT_EQ(column(db, u"SELECT key_value FROM \"values\" ORDER BY key_name"_s), counters);
    EXPECT_EQ(filesIn(folder + u"/Files"_s), files);

    // OK skips the goods; a parameter value's code counts as taken too.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store_add (store_id, param_value_id, code) VALUES (800, 1, 'Kf-401')"_s));
    const Kx5ImportResult result = run(links);
    // The hook now answers true. Both codes are asked about and both goods are skipped, so 15 of
    // the 17 goods are imported.
    EXPECT_EQ(askedCodes, (QStringList{u"CH-102"_s, u"KF-401"_s}));
    EXPECT_EQ(result.goods, 15);
}

// A small file for the edges the sample does not show.
class Kx5ImportEdges : public Kx5ImportRun
{
protected:
    // Runs the sample SetUp first, then replaces the file with the edge package; use() checks it
    // has no faults.
    void SetUp() override
    {
        Kx5ImportRun::SetUp();
        writePackage();
        use(out + u"/edges.xml"_s);
    }

    // The file and its picture folder, written afresh.
    void writePackage()
    {
        // Called again for each case in the link test, to start from the same package.
        out = testsupport::freshDir(u"kx5edges"_s);
        const QString pictures = out + u"/files_edges.xml"_s;
        QDir().mkpath(pictures + u"/shop_files"_s);
        QDir().mkpath(pictures + u"/base_files"_s);
        testsupport::writeFile(pictures + u"/shop_files/p1.jpg"_s, "shop picture");
        testsupport::writeFile(pictures + u"/base_files/src.jpg"_s, "new source");
        testsupport::writeFile(pictures + u"/base_files/frame.png"_s, "frame");
        // sources holds the user's own src.jpg and frame.png with other contents, so taken sources
        // must go under other names.
        sources = out + u"/sources"_s;
        testsupport::writeFile(sources + u"/src.jpg"_s, "a different picture of the user");
        testsupport::writeFile(sources + u"/frame.png"_s, "the user's own frame");
        // Goods 1 has a price and tax with half-cent digits, a non-number base_w, pos_center
        // False, an Appendix with a bad open_type and w, an Image of type 5, a Trait whose value 2
        // belongs to characteristic 2 but is set under characteristic 1, and a Place with pos x.
        // Goods 2's code differs from goods 1's only in the case of its letters.
        const QString body =
            u"<Feature><Info id=\"1\" parent_id=\"0\" name=\"Цвет\"><Value id=\"1\" name=\"Красный\"/></Info>"
            u"<Info id=\"2\" parent_id=\"0\" name=\"Вес\"><Value id=\"2\" name=\"1 кг\"/></Info></Feature>"
            u"<Catalogue><Topic id=\"1\" parent_id=\"0\" name=\"Всё\"/></Catalogue><Store>"
            u"<Goods id=\"1\" name=\"Ёж\" code=\"ёж-1\" price=\"10.005\" tax=\"10.015\">"
            u"<Icon icon_file=\"p1.jpg\" base_file=\"src.jpg\" border_file=\"frame.png\" base_w=\"x\" icon_w=\"44\" "
            u"pos_center=\"False\"/>"
            u"<Appendix template_type=\"1\" open_type=\"abc\" x=\"5\" w=\"x\"><Images><Image type=\"5\">"
            u"<Icon icon_file=\"p1.jpg\"/></Image></Images><Description>Текст</Description></Appendix>"
            u"<GoodsFeature><Trait info_id=\"1\" value_id=\"2\"/><Trait info_id=\"2\" value_id=\"2\"/></GoodsFeature>"
            u"<GoodsCatalogue><Place topic_id=\"1\" pos=\"x\"/></GoodsCatalogue></Goods>"
            u"<Goods id=\"2\" name=\"Ёж второй\" code=\"ЁЖ-1\"><GoodsCatalogue><Place topic_id=\"1\"/></GoodsCatalogue>"
            u"</Goods></Store>"_s;
        // The GoodsList sets with_base_file to True, and the body is encoded to match the
        // windows-1251 declaration.
        testsupport::writeFile(out + u"/edges.xml"_s,
                               "<?xml version=\"1.0\" encoding=\"windows-1251\"?><KX5 version=\"2.1\"><GoodsList "
                               "with_base_file=\"True\">" +
                                   platform::Win1251::encode(body) + "</GoodsList></KX5>");
    }

    QString out;
    QString sources;
};

TEST_F(Kx5ImportEdges, OddValuesTakeTheFormatsDefaultsAndNothingIsHalfDone)
{
    // A picture record of the first new goods' code left behind by another run.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO icons (code, name_table, elem_id, base_url) "
                                 u"VALUES ('store1', 'store', 1, 'old')"_s));
    const qint64 target = page(LinkPageKind::Topic).left().at(0).id;
    // Sources are taken into the user's folder rather than left out.
    PictureSources where = pictures();
    where.takeSources = true;
    where.sourceFolder = sources;
    // Both file characteristics link to shop characteristic 1, and section 1 links to target.
    const Kx5ImportResult result = run({{{1, 1}, {2, 1}}, {{1, target}}, {}, {}}, {}, where);
    ASSERT_EQ(result.outcome, Kx5ImportOutcome::Imported);
    // The second goods' code differs only in the case of its Cyrillic letters
    // from the one imported just before.
    EXPECT_EQ(askedCodes, QStringList{u"ЁЖ-1"_s});
    // Only the first goods is imported; the second was skipped.
    EXPECT_EQ(result.goods, 1);

    const qint64 id = goodsIdByCode(u"ёж-1"_s);
    // In this shop the first new goods gets id 1, so its picture code is store1.
    ASSERT_EQ(id, 1);
    QSqlQuery row(db);
    ASSERT_TRUE(row.exec(u"SELECT price, tax, apendix_type, xpos, w, h FROM store WHERE id = 1"_s));
    ASSERT_TRUE(row.next());
    EXPECT_DOUBLE_EQ(row.value(0).toDouble(), 10.0);  // halves go to the even cent
    EXPECT_DOUBLE_EQ(row.value(1).toDouble(), 10.02);
    EXPECT_EQ(row.value(2).toInt(), 0);   // "abc": the default
    EXPECT_EQ(row.value(3).toInt(), 5);
    EXPECT_EQ(row.value(4).toInt(), 500); // "x": the default
    // h is absent from the file's Appendix and also takes the default.
    EXPECT_EQ(row.value(5).toInt(), 400);
    // The trait whose value belongs to another characteristic is passed over.
    EXPECT_EQ(column(db, u"SELECT info_id FROM store_info WHERE store_id = 1"_s), (QVariantList{1}));
    // The picture of unknown type got no code and no picture.
    const QString xml = scalar(db, u"SELECT xml_data FROM store_apendix WHERE id = 1"_s).toString();
    // The stored description holds no code attribute for the image of type 5.
    EXPECT_FALSE(xml.contains(u"code="_s)) << xml.toStdString();
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM icons WHERE name_table LIKE 'store_apendix%'"_s).toInt(), 0);

    // The record replaced the old one; the source and the frame went under
    // free names, as the folder held other pictures of those names.
    QSqlQuery icon(db);
    // Exactly one icons row with code store1 may remain.
    ASSERT_TRUE(icon.exec(u"SELECT base_url, border_url, base_w, icon_w, pos_center FROM icons WHERE code = 'store1'"_s));
    ASSERT_TRUE(icon.next());
    // src.jpg and frame.png already held the user's files, so the taken copies went to src_1.jpg
    // and frame_1.png, and the originals are unchanged.
    EXPECT_EQ(icon.value(0).toString(), sources + u"/src_1.jpg"_s);
    EXPECT_EQ(icon.value(1).toString(), sources + u"/frame_1.png"_s);
    EXPECT_EQ(icon.value(2).toInt(), 5); // "x": the default
    EXPECT_EQ(icon.value(3).toInt(), 44);
    EXPECT_EQ(icon.value(4).toInt(), 0);
    EXPECT_FALSE(icon.next());
    EXPECT_EQ(testsupport::readFile(sources + u"/src.jpg"_s), "a different picture of the user");
    EXPECT_EQ(testsupport::readFile(sources + u"/src_1.jpg"_s), "new source");
    EXPECT_EQ(testsupport::readFile(sources + u"/frame.png"_s), "the user's own frame");
    EXPECT_EQ(testsupport::readFile(sources + u"/frame_1.png"_s), "frame");
    // Neither .part files in sources nor staged- files in the shop's Temp folder are left.
    EXPECT_EQ(QDir(sources).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(folder + u"/Temp"_s).entryList({u"staged-*"_s}, QDir::Files), QStringList());
    EXPECT_EQ(testsupport::readFile(folder + u"/Files/store1.jpg"_s), "shop picture");
}

// A package's pictures are its own files: a picture folder that is a link, a
// linked file or a hidden name takes nothing from outside the package.
TEST_F(Kx5ImportEdges, LinksAndHiddenNamesInThePackageAreRefused)
{
    // outside holds files of the package's picture names, so any refused link that was followed
    // would find them.
    const QString outside = testsupport::freshDir(u"outside"_s);
    testsupport::writeFile(outside + u"/p1.jpg"_s, "a private file");
    testsupport::writeFile(outside + u"/src.jpg"_s, "a private file");
    testsupport::writeFile(outside + u"/frame.png"_s, "a private file");
    // The goods' picture names "p1.jpg", "src.jpg" and "frame.png"; its
    // description's picture names "p1.jpg".
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        // The refused-name sets expected on the goods' own Icon and on the Icon of its
        // description's Image.
        RefusedNames goodsPicture;
        RefusedNames descriptionPicture;
    };
    QString pictures;
    // Removes whatever stands at link, folder or file, and puts a symbolic link to the target
    // there instead.
    const auto relink = [](const QString &link, const QString &to) {
        QDir(link).removeRecursively();
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(to, link));
    };
    // Linking shop_files refuses icon_file on both pictures. Linking base_files refuses only the
    // source and frame. Linking the whole picture folder refuses all three, even though outside
    // was given a shop_files/p1.jpg. A linked picture file refuses icon_file on both, as both name
    // p1.jpg.
    const Case cases[] = {
        {"shop_files linked", [&] { relink(pictures + u"/shop_files"_s, outside); }, RefusedName::IconFile,
         RefusedName::IconFile},
        {"base_files linked", [&] { relink(pictures + u"/base_files"_s, outside); },
         RefusedName::BaseFile | RefusedName::BorderFile, {}},
        {"the package's picture folder linked",
         [&] {
             QDir().mkpath(outside + u"/shop_files"_s);
             QFile::copy(outside + u"/p1.jpg"_s, outside + u"/shop_files/p1.jpg"_s);
             relink(pictures, outside);
         },
         RefusedName::IconFile | RefusedName::BaseFile | RefusedName::BorderFile, RefusedName::IconFile},
        {"a picture linked",
         [&] {
             QFile::remove(pictures + u"/shop_files/p1.jpg"_s);
             ASSERT_TRUE(QFile::link(outside + u"/p1.jpg"_s, pictures + u"/shop_files/p1.jpg"_s));
         },
         RefusedName::IconFile, RefusedName::IconFile},
    };
    // Each case rebuilds the package, so links from earlier cases do not carry over, and then
    // reads it anew.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writePackage();
        pictures = out + u"/files_edges.xml"_s;
        c.arrange();
        const Kx5File read = readKx5File(out + u"/edges.xml"_s);
        ASSERT_EQ(read.goods.size(), 2);
        const Goods &goods = read.goods.at(0);
        // The pictures are still read; only their names are marked refused.
        ASSERT_TRUE(goods.icon);
        ASSERT_TRUE(goods.appendix());
        ASSERT_EQ(goods.appendix()->images().size(), 1);
        ASSERT_TRUE(goods.appendix()->images().at(0).icon);
        EXPECT_EQ(goods.icon->refused, c.goodsPicture);
        EXPECT_EQ(goods.appendix()->images().at(0).icon->refused, c.descriptionPicture);
    }

    // A hidden name is refused whatever its folder holds.
    writePackage();
    pictures = out + u"/files_edges.xml"_s;
    testsupport::writeFile(pictures + u"/base_files/.bashrc"_s, "a hidden file");
    // pictureFileIn returns an empty string for a hidden name although the file exists, and the
    // full path for a plain name that is present.
    EXPECT_EQ(exchange::pictureFileIn(pictures + u"/base_files"_s, u".bashrc"_s), QString());
    EXPECT_FALSE(exchange::isPlainFileName(u".bashrc"_s));
    EXPECT_FALSE(exchange::isPlainFileName(u".."_s));
    EXPECT_TRUE(exchange::isPlainFileName(u"frame.png"_s));
    EXPECT_EQ(exchange::pictureFileIn(pictures + u"/base_files"_s, u"frame.png"_s), pictures + u"/base_files/frame.png"_s);
}

TEST_F(Kx5ImportEdges, ASourceFolderNotChosenTakesNoSources)
{
    EXPECT_FALSE(isSourceFolderSet(u"C:\\"_s));
    EXPECT_FALSE(isSourceFolderSet(QString()));
    EXPECT_TRUE(isSourceFolderSet(sources));
    const qint64 target = page(LinkPageKind::Topic).left().at(0).id;
    PictureSources where = pictures();
    where.takeSources = true;
    where.sourceFolder = u"C:\\"_s;
    // Taking sources is asked for with C:\, yet none is taken: the icons row gets no base_url text
    // and no such folder is made.
    run({{}, {{1, target}}, {}, {}}, {}, where);
    EXPECT_EQ(scalar(db, u"SELECT base_url FROM icons WHERE code = 'store1'"_s).toString(), QString());
    EXPECT_FALSE(QDir(u"C:\\"_s).exists());
}

TEST_F(Kx5ImportRun, DroppedSectionsGoUnderTheTargetWithTheWholeTreeRenumbered)
{
    LinkPage topics = page(LinkPageKind::Topic);
    const int before = topics.left().size();
    const int target = 1; // the default tree's second section
    const qint64 targetId = topics.left().at(target).id;
    // rightIndexOf(2) finds the file's section with id 2, which with its three kinds makes a
    // branch of four nodes.
    const int tea = topics.rightIndexOf(2); // "Чай" with its three kinds
    // Dropped on left index 1, the branch goes under that section.
    copyDraggedBranch(topics, tea, target, file, db, pictures());
    // Four sections join the left tree, and one link is recorded for each.
    ASSERT_EQ(topics.left().size(), before + 4);
    EXPECT_EQ(topics.lines().size(), 4);

    // The table's positions are the tree as shown.
    const QVariantList ids = column(db, u"SELECT id FROM topic ORDER BY absindex"_s);
    // The table in absindex order matches the left tree index by index: the same ids, tindex
    // holding the parent's id (0 at the top) and tlevel holding the depth.
    ASSERT_EQ(ids.size(), topics.left().size());
    for (int i = 0; i < ids.size(); ++i) {
        const LinkNode &node = topics.left().at(i);
        EXPECT_EQ(ids.at(i).toLongLong(), node.id);
        const int parent = parentIndexOf(topics.left(), i);
        EXPECT_EQ(scalar(db, u"SELECT tindex FROM topic WHERE id = ?"_s, {node.id}).toLongLong(),
                  parent < 0 ? 0 : topics.left().at(parent).id);
        EXPECT_EQ(scalar(db, u"SELECT tlevel FROM topic WHERE id = ?"_s, {node.id}).toInt(), node.depth);
    }
    // The first link is Чай itself; its existingId is its new id in the shop.
    const qint64 teaId = topics.lines().at(0).existingId;
    EXPECT_EQ(scalar(db, u"SELECT tindex FROM topic WHERE id = ?"_s, {teaId}).toLongLong(), targetId);
    EXPECT_EQ(scalar(db, u"SELECT name FROM topic WHERE id = ?"_s, {teaId}).toString(), u"Чай"_s);
    // leftText shows a linked node as the shop name, <=, then the file name.
    EXPECT_EQ(topics.leftText(topics.leftIndexOf(teaId)), u"Чай <= Чай"_s);

    // A currency goes to the end of the list, whatever it was dropped on.
    LinkPage currencies = page(LinkPageKind::Currency);
    const int count = currencies.left().size();
    // Although dropped on row 1, the currency goes last in the list and last by pos.
    copyDraggedRow(currencies, 1, file, db);
    ASSERT_EQ(currencies.left().size(), count + 1);
    const qint64 usd = currencies.left().last().id;
    EXPECT_EQ(column(db, u"SELECT id FROM currency ORDER BY pos"_s).last().toLongLong(), usd);
    // The copied row's multiplex is 92.5.
    EXPECT_DOUBLE_EQ(scalar(db, u"SELECT multiplex FROM currency WHERE id = ?"_s, {usd}).toDouble(), 92.5);
    // The one recorded link pairs the file's currency 2 with the new row.
    EXPECT_EQ(currencies.lines(), (profiles::LinkList{{2, usd}}));
}

} // namespace
