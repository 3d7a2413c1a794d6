// Saving one description as the editor does, the bulk modification's step and
// the batch maker's run, over a real shop database.

#include "LayoutFixture.h"

#include "catalog/bulk/BulkRun.h"
#include "catalog/descriptions/BulkDescriptionRun.h"
#include "catalog/descriptions/BulkDescriptions.h"
#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrMaker.h"
#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrStore.h"
#include "core/base/OperationLog.h"
#include "core/base/ProgramIni.h"
#include "core/shopdb/ShopFolder.h"
#include "core/sql/Sql.h"
#include "platform/Paths.h"
#include "platform/Failure.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace catalog::descriptions;
using dbtest::exec;
using dbtest::scalar;

namespace {

// Reads a whole file as UTF-8, or gives an empty text when it cannot be opened, so a missing page
// compares as empty instead of stopping the test.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every test gets a new shop with a Files folder, layouts Template1 "М1" and Template2 "М2", a
// Broken layout lacking a fragment, and the sections, goods and placements built below.
class DescrRuns : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        QDir().mkpath(shop + u"/Files"_s);
        // The names given here start the rendered pages' titles, e.g. "<title>М2 Заголовок" for
        // Template2.
        descrtest::writeLayout(shop + u"/Templates/Template1"_s, u"М1"_s);
        descrtest::writeLayout(shop + u"/Templates/Template2"_s, u"М2"_s);
        descrtest::writeLayout(shop + u"/Templates/Broken"_s, u"Б"_s, false);
        // Sections 101 > 102 > 103 and 104; goods 11 in 102 and 103, 12 in 103,
        // 13 in 104, a placement of goods 99 that no longer exists.
        for (auto [id, parent, level] : {std::tuple{101, 0, 0}, {102, 101, 1}, {103, 102, 2}, {104, 0, 0}})
            ASSERT_TRUE(exec(db, u"INSERT INTO topic (id, name, absindex, tlevel, tindex, active) VALUES (?,?,?,?,?,1)"_s,
                             {id, u"Раздел %1"_s.arg(id), id, level, parent}));
        // The code of goods 12 climbs out of a folder; the maker test expects it to read no text
        // file.
        for (auto [id, code] : {std::pair{11, u"A-1"_s}, {12, u"../x"_s}, {13, u"C3"_s}})
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name, descr) VALUES (?,?,?,?)"_s,
                             {id, code, u"Товар %1"_s.arg(id), u"<p>Кратко %1</p>"_s.arg(id)}));
        // Goods 11 is placed twice and goods 99 has no store row; the maker is expected to do 11
        // once and skip 99.
        for (auto [topic, goods] : {std::pair{102, 11}, {103, 11}, {103, 12}, {104, 13}, {103, 99}})
            ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?,?,0)"_s, {topic, goods}));
    }

    // Stores a document directly, without rendering a page or touching settings, as an earlier
    // save would have left it.
    void storeOld(qint64 id, const DescrDocument &d) { storeDocument(db, id, writeDocument(d)); }

    QString shop;
    QSqlDatabase db;
};

TEST_F(DescrRuns, EditorSaveWritesRowsPageAndSettings)
{
    // Two pictures exist on disk; the save keeps the second and is told to delete the first.
    QImage(10, 10, QImage::Format_RGB32).save(shop + u"/Files/store_apendix_big11_1.jpg"_s, "JPEG");
    QImage(10, 10, QImage::Format_RGB32).save(shop + u"/Files/store_apendix_big11_2.jpg"_s, "JPEG");
    EditorSave save;
    save.goodsId = 11;
    save.document.title = u"Заголовок"_s;
    save.document.templateType = 2;
    save.document.sizeTitle = u"5"_s;
    save.document.images = {{0, u"store_apendix_big11_2"_s, u"Фото товара"_s}};
    // The four texts are left, top, width and height, stored after apendix_type as
    // "1,10,20,640,480".
    save.displayTexts = {u"10"_s, u"20"_s, u"640"_s, u"480"_s};
    save.apendixType = 1;
    // The second code points out of Files at the database; the save must not delete anything
    // through it.
    save.deletedCodes = {u"store_apendix_big11_1"_s, u"../../Tables/shop"_s};
    ASSERT_EQ(saveDescription(db, shop, save), SaveResult::Saved);

    // The stored document reads back equal to the one saved.
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}), save.document);
    EXPECT_EQ(scalar(db, u"SELECT apendix_type || ',' || xpos || ',' || ypos || ',' || w || ',' || h FROM store WHERE id = 11"_s)
                  .toString(),
              u"1,10,20,640,480"_s);
    EXPECT_TRUE(fileText(pagePath(shop, 11)).startsWith(u"<html><title>М2 Заголовок</title>\r\n"_s));
    // The width is also kept as the shop's setting Goods/W, and the layout number as
    // Apendix/ModelID.
    EXPECT_EQ(core::ReadShopIni(shop, u"Goods"_s, u"W"_s), u"640"_s);
    EXPECT_EQ(core::ReadShopIni(shop, u"Apendix"_s, u"ModelID"_s), u"2"_s);
    EXPECT_EQ(core::ReadShopIni(shop, u"Apendix"_s, u"SizeTitle"_s), u"4"_s) << "the size's position";
    EXPECT_FALSE(QFile::exists(shop + u"/Files/store_apendix_big11_1.jpg"_s)) << "deleted picture removed";
    EXPECT_TRUE(QFile::exists(shop + u"/Files/store_apendix_big11_2.jpg"_s));
    EXPECT_TRUE(QFile::exists(shop + u"/Tables/shop.db"_s)) << "a hostile code removes nothing";
}

TEST_F(DescrRuns, EditorSaveThatFailsWritesNothing)
{
    // The old document references this picture, so the failing saves must leave the file on disk.
    QImage(10, 10, QImage::Format_RGB32).save(shop + u"/Files/store_apendix_big11_1.jpg"_s, "JPEG");
    DescrDocument old;
    old.title = u"Старое"_s;
    old.images = {{0, u"store_apendix_big11_1"_s, u"Фото"_s}};
    storeOld(11, old);

    struct Case
    {
        const char *what;
        DisplayTexts texts;
        QString templateName;
        const char *message;
    };
    // Each case must throw a platform::Failure whose message names the bad field or the missing
    // LinkLabel.htm fragment.
    for (const Case &c : {Case{"letters in the width", {u"1"_s, u"1"_s, u"abc"_s, u"4"_s}, u"Template1"_s,
                               "Неправильное значение в поле \"Ширина окна\""},
                          Case{"beyond a small integer", {u"40000"_s, u"1"_s, u"1"_s, u"4"_s}, u"Template1"_s,
                               "Неправильное значение в поле \"Отступ слева\""},
                          Case{"a layout without a fragment", {u"1"_s, u"1"_s, u"1"_s, u"1"_s}, u"Broken"_s,
                               "LinkLabel.htm"}}) {
        EditorSave save;
        save.goodsId = 11;
        save.document.title = u"Новое"_s;
        save.document.templateType = 5;
        save.document.templateName = c.templateName;
        save.document.description = u"<img src=\"descr_img1.jpg\">"_s;
        save.displayTexts = c.texts;
        save.deletedCodes = {u"store_apendix_big11_1"_s};
        try {
            saveDescription(db, shop, save);
            // Reached only when saveDescription returned instead of throwing.
            ADD_FAILURE() << c.what << ": saved";
        } catch (const platform::Failure &f) {
            EXPECT_TRUE(f.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << f.message().toStdString();
        }
        // After each failure the old document, the absent page and the picture file must all be as
        // before.
        EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).title, u"Старое"_s) << c.what;
        EXPECT_FALSE(QFile::exists(pagePath(shop, 11))) << c.what;
        EXPECT_TRUE(QFile::exists(shop + u"/Files/store_apendix_big11_1.jpg"_s)) << c.what;
    }

    // The empty save keeps the old description and its pictures.
    EditorSave empty;
    empty.goodsId = 11;
    // A paragraph holding only a non-breaking space counts as empty, so NothingToSave comes back
    // and the listed picture stays.
    empty.document.description = u"<p>&nbsp;</p>"_s;
    empty.deletedCodes = {u"store_apendix_big11_1"_s};
    EXPECT_EQ(saveDescription(db, shop, empty), SaveResult::NothingToSave);
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).title, u"Старое"_s);
    EXPECT_TRUE(QFile::exists(shop + u"/Files/store_apendix_big11_1.jpg"_s));
}

TEST_F(DescrRuns, BulkStepChangesOnlyTheTickedValuesAndRendersBeforeStoring)
{
    DescrDocument d11;
    d11.title = u"Старое 11"_s;
    d11.fontImg = u"Georgia"_s;
    d11.description = u"<p>Описание <img src=\"descr_img12.jpg\"></p>"_s;
    storeOld(11, d11);
    DescrDocument d13 = d11;
    d13.templateType = 5;
    d13.templateName = u"Broken"_s; // its layout lacks a fragment
    storeOld(13, d13);
    // Goods 12's stored XML is cut off and cannot be read; the step is expected to log it as "12:
    // …".
    ASSERT_TRUE(exec(db, u"INSERT INTO store_apendix (id, xml_data) VALUES (12, '<Appendix')"_s));

    // Only the title font and size are ticked, and appendixCopy copies the document's text into
    // the short description.
    BulkDescriptionOptions o;
    o.setFontTitle = true;
    o.fontTitle = u"Verdana"_s;
    o.sizeTitle = u"6"_s;
    o.appendixCopy = true;
    core::StringListLog failures;
    BulkDescriptionStep step(db, shop, o, &failures);
    QString descr11 = u"<p>Кратко</p>"_s, descr12 = u"старое"_s, descr13 = u"старое 13"_s;
    // apply takes the short description by reference and may replace it.
    step.apply(11, u"Товар 11"_s, descr11);
    step.apply(12, u"Товар 12"_s, descr12);
    step.apply(13, u"Товар 13"_s, descr13);
    QString none = u"без описания"_s;
    // Goods 99 has no document: nothing is created, its text is left alone and no failure is
    // logged, hence two lines.
    step.apply(99, u"нет"_s, none);

    DescrDocument expected = d11;
    expected.fontTitle = u"Verdana"_s;
    expected.sizeTitle = u"6"_s;
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}), expected);
    // The copied text gets "files/" before each picture, e.g. descr_img12.jpg becomes
    // files/descr_img12.jpg.
    EXPECT_EQ(descr11, u"<p>Описание <img src=\"files/descr_img12.jpg\"></p>"_s);
    EXPECT_FALSE(QFile::exists(pagePath(shop, 11))) << "pages wait for the commit";
    EXPECT_EQ(readForEditor(storedDocument(db, 13).value(), {}), d13) << "a goods that cannot render keeps its document";
    EXPECT_EQ(descr12, u"старое"_s);
    EXPECT_EQ(none, u"без описания"_s);
    EXPECT_FALSE(storedDocument(db, 99)) << "no description is created";
    ASSERT_EQ(failures.lines().size(), 2);
    EXPECT_TRUE(failures.lines()[0].startsWith(u"12: "_s));
    EXPECT_TRUE(failures.lines()[1].startsWith(u"13: "_s) && failures.lines()[1].contains(u"LinkLabel.htm"_s));

    // writePages puts in place only the pages that rendered; goods 13 gets none.
    step.writePages();
    EXPECT_TRUE(fileText(pagePath(shop, 11)).contains(u"<font face=\"Verdana\" size=6>Старое 11</font>"_s));
    EXPECT_FALSE(QFile::exists(pagePath(shop, 13)));
}

// The layout and the copy into the short description are separate: a layout
// that fails leaves the copy to run on the document as stored.
TEST_F(DescrRuns, BulkStepCopiesIntoTheShortDescriptionAlsoWhenTheLayoutFails)
{
    DescrDocument d;
    d.description = u"<p>Хранимый</p>"_s;
    storeOld(11, d);
    d.templateType = 5;
    d.templateName = u"Broken"_s; // its layout lacks a fragment
    storeOld(13, d);
    BulkDescriptionOptions o;
    o.textCopy = true;
    o.appendixCopy = true;
    core::StringListLog failures;
    BulkDescriptionStep step(db, shop, o, &failures);
    // Goods 11 renders, so its document takes the new text; goods 13 fails, so its short text is
    // copied from the stored document instead.
    QString descr11 = u"<p>Новый 11</p>"_s, descr13 = u"<p>Новый 13</p>"_s;
    step.apply(11, u"Товар 11"_s, descr11);
    step.apply(13, u"Товар 13"_s, descr13);
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).description, u"<p>Новый 11</p>"_s);
    EXPECT_EQ(descr11, u"<p>Новый 11</p>"_s);
    EXPECT_EQ(readForEditor(storedDocument(db, 13).value(), {}), d) << "the failed layout stores nothing";
    EXPECT_EQ(descr13, u"<p>Хранимый</p>"_s) << "the copy takes the stored text";
    ASSERT_EQ(failures.lines().size(), 1);
    EXPECT_TRUE(failures.lines()[0].startsWith(u"13: "_s));
}

TEST_F(DescrRuns, BulkStepReplacesPagesOnlyAfterTheCommitAndLeavesNoNewFiles)
{
    DescrDocument d;
    d.title = u"Старое"_s;
    // Writes an old page for a goods and returns its text, to compare after the step.
    const auto oldPage = [&](qint64 id) {
        writeGoodsPage(shop, id, u"старая страница"_s);
        return fileText(pagePath(shop, id));
    };
    BulkDescriptionOptions o;
    o.setFontTitle = true;
    o.fontTitle = u"Verdana"_s;
    for (const qint64 id : {11, 13})
        storeOld(id, d);
    const QString before11 = oldPage(11), before13 = oldPage(13);
    // A folder where the new page of 13 would go: that page cannot be written.
    ASSERT_TRUE(QDir().mkpath(pagePath(shop, 13) + u".part"_s));
    const QString document13 = storedDocument(db, 13).value();

    {
        core::StringListLog failures;
        BulkDescriptionStep step(db, shop, o, &failures);
        QString descr;
        step.apply(11, u"Товар 11"_s, descr);
        step.apply(13, u"Товар 13"_s, descr);
        EXPECT_EQ(fileText(pagePath(shop, 11)), before11) << "the old page stays until the commit";
        EXPECT_EQ(storedDocument(db, 13).value(), document13) << "a page that cannot be written keeps the document";
        ASSERT_EQ(failures.lines().size(), 1);
        EXPECT_TRUE(failures.lines()[0].startsWith(u"13: "_s));
        // Dropped without writePages(), as after a rollback.
    }
    // After the drop the old pages are intact and the .part file made for 11 is gone.
    EXPECT_EQ(fileText(pagePath(shop, 11)), before11);
    EXPECT_FALSE(QFile::exists(pagePath(shop, 11) + u".part"_s)) << "the new file of a rolled-back run is removed";
    EXPECT_EQ(fileText(pagePath(shop, 13)), before13);

    // A second step without a failure log: writePages replaces 11's page and leaves no .part file
    // behind.
    BulkDescriptionStep step(db, shop, o);
    QString descr;
    step.apply(11, u"Товар 11"_s, descr);
    step.writePages();
    EXPECT_TRUE(fileText(pagePath(shop, 11)).contains(u"face=\"Verdana\""_s));
    EXPECT_FALSE(QFile::exists(pagePath(shop, 11) + u".part"_s));
}

TEST_F(DescrRuns, BulkStepCopiesNameTextAndLayout)
{
    DescrDocument d;
    d.templateName = u"Старый"_s;
    storeOld(11, d);
    BulkDescriptionOptions o;
    o.setTemplate = true;
    o.templateType = 2;
    o.templateName = u"Gallery"_s;
    o.nameCopy = true;
    o.textCopy = true;
    BulkDescriptionStep step(db, shop, o);
    QString descr = u"<b>Кратко</b>"_s;
    // nameCopy takes the title from the goods' name and textCopy the description from the short
    // text, which itself stays unchanged.
    step.apply(11, u"Новое имя"_s, descr);
    const DescrDocument r = readForEditor(storedDocument(db, 11).value(), {});
    EXPECT_EQ(r.templateType, 2);
    EXPECT_EQ(r.templateName, u"Gallery"_s) << "written with every layout number";
    EXPECT_EQ(r.title, u"Новое имя"_s);
    EXPECT_EQ(r.description, u"<b>Кратко</b>"_s);
    EXPECT_EQ(descr, u"<b>Кратко</b>"_s);
    // The document travels as UTF-8 bytes but must stay a text value.
    EXPECT_EQ(scalar(db, u"SELECT typeof(xml_data) FROM store_apendix WHERE id = 11"_s).toString(), u"text"_s);
}

// The options run inside the bulk modification: documents and short texts
// change in its transaction, pages follow its commit, a failing goods is
// logged and the others go on.
TEST_F(DescrRuns, BulkRunAppliesTheOptionsAndWritesPagesAfterItsCommit)
{
    DescrDocument d11;
    d11.title = u"Старое 11"_s;
    d11.description = u"<p>Текст <img src=\"descr_img3.jpg\"></p>"_s;
    storeOld(11, d11);
    DescrDocument d13 = d11;
    d13.templateType = 5;
    d13.templateName = u"Broken"_s; // its layout lacks a fragment
    storeOld(13, d13);

    BulkDescriptionOptions o;
    o.nameCopy = true;
    o.appendixCopy = true;
    // The run gets its shop and options through a function; the rollback test reuses one run for
    // two bulk modifications.
    BulkDescriptionRun run([&] { return BulkDescriptionSetup{shop, o}; });
    catalog::BulkRunCallbacks callbacks;
    callbacks.descriptions = &run;
    bool pageBeforeCommit = false;
    // Records whether 11's page appeared while the run was still going; returning true lets it
    // continue.
    callbacks.progress = [&](qint64, qint64) {
        pageBeforeCommit = pageBeforeCommit || QFile::exists(pagePath(shop, 11));
        return true;
    };
    catalog::BulkOptions changes;
    changes.how = 5; // the goods' own columns change in the same run
    // The goods are listed 13, 12, 11, so the failing goods is done first and the others must
    // still go on.
    catalog::runBulkModification(db, {catalog::GoodsScope::Selected, {13, 12, 11}, 0}, changes, callbacks);

    EXPECT_FALSE(pageBeforeCommit);
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).title, u"Товар 11"_s);
    // nameCopy gave the title "Товар 11", which the committed page now shows.
    EXPECT_TRUE(fileText(pagePath(shop, 11)).contains(u"<title>М1 Товар 11</title>"_s));
    EXPECT_EQ(scalar(db, u"SELECT descr FROM store WHERE id = 11"_s).toString(),
              u"<p>Текст <img src=\"files/descr_img3.jpg\"></p>"_s);
    // 13 cannot render: logged, its document and page as they were, its short
    // text copied from the stored document all the same; 12 has no
    // description. Both still got the run's own changes.
    EXPECT_EQ(run.failures().size(), 1);
    EXPECT_TRUE(run.failures().value(0).startsWith(u"13: "_s)) << run.failures().join(u'\n').toStdString();
    EXPECT_EQ(readForEditor(storedDocument(db, 13).value(), {}), d13);
    EXPECT_FALSE(QFile::exists(pagePath(shop, 13)));
    EXPECT_FALSE(storedDocument(db, 12));
    EXPECT_FALSE(QFile::exists(pagePath(shop, 12)));
    EXPECT_EQ(scalar(db, u"SELECT descr FROM store WHERE id = 12"_s).toString(), u"<p>Кратко 12</p>"_s);
    EXPECT_EQ(scalar(db, u"SELECT descr FROM store WHERE id = 13"_s).toString(),
              u"<p>Текст <img src=\"files/descr_img3.jpg\"></p>"_s);
    // All three goods got how = 5, including the one that failed to render and the one without a
    // description.
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM store WHERE id IN (11, 12, 13) AND how = 5"_s).toInt(), 3);
}

TEST_F(DescrRuns, BulkRunRolledBackWritesNoPageAndKeepsTheDocuments)
{
    DescrDocument d;
    d.title = u"Старое"_s;
    storeOld(11, d);
    storeOld(13, d);
    BulkDescriptionOptions o;
    o.nameCopy = true;
    o.textCopy = true;
    BulkDescriptionRun run([&] { return BulkDescriptionSetup{shop, o}; });
    catalog::BulkRunCallbacks callbacks;
    callbacks.descriptions = &run;
    catalog::BulkOptions changes;
    changes.how = 5;
    // The last goods' row cannot be written: the run rolls back after goods
    // 11 was rendered and stored.
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER fail BEFORE UPDATE ON store WHEN NEW.id = 13 "
                         u"BEGIN SELECT RAISE(ABORT, 'injected'); END"_s));
    // The trigger aborts the update of goods 13, so the whole modification throws and rolls back.
    EXPECT_ANY_THROW(
        catalog::runBulkModification(db, {catalog::GoodsScope::Selected, {11, 13}, 0}, changes, callbacks));

    // Goods 11 was rendered before the failure, yet no page appears and its document and how are
    // back as they were.
    EXPECT_FALSE(QFile::exists(pagePath(shop, 11)));
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}), d);
    EXPECT_EQ(scalar(db, u"SELECT how FROM store WHERE id = 11"_s).toInt(), 0);

    // The same hook serves the next run, which writes only its own pages.
    ASSERT_TRUE(exec(db, u"DROP TRIGGER fail"_s));
    // The same callbacks run again; textCopy put 13's short text into its document, so the page
    // shows it inside a div.
    catalog::runBulkModification(db, {catalog::GoodsScope::Selected, {13}, 0}, changes, callbacks);
    EXPECT_TRUE(fileText(pagePath(shop, 13)).contains(u"<div><p>Кратко 13</p></div>"_s));
    // The page rendered for 11 by the rolled-back run is not written by the later run.
    EXPECT_FALSE(QFile::exists(pagePath(shop, 11)));
}

// Keeps the maker's log lines in memory, marking failures with a leading "!" so tests can tell
// them apart.
class Log : public MakerLog
{
public:
    void clear() override { lines.clear(); }
    void add(const QString &line) override { lines.append(line); }
    void addFailure(const QString &line) override { lines.append(u"!"_s + line); }
    QStringList lines;
};

// Layout number 1 renders with Template1 (titles start "М1"), so the Broken name only matters once
// a test sets number 5; display is left 5, top 6, width 700, height 500.
DescrMakerSettings makerSettings()
{
    DescrMakerSettings s;
    s.layout.templateType = 1;
    s.layout.templateName = u"Broken"_s;
    s.display = {u"5"_s, u"6"_s, u"700"_s, u"500"_s};
    s.apendixType = 1;
    return s;
}

TEST_F(DescrRuns, MakerReplacesDescriptionsOfABranchOnce)
{
    DescrDocument old;
    old.title = u"Старое"_s;
    storeOld(11, old);
    storeOld(13, old);
    const QString texts = shop + u"/texts"_s, photos = shop + u"/photos"_s;
    QDir().mkpath(texts);
    QDir().mkpath(photos);
    QFile text(texts + u"/A-1.htm"_s);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The text is written in Windows-1251, so finding "Из файла" in the document proves the maker
    // decodes it.
    text.write(platform::Win1251::encode(u"<p>Из файла</p>"_s));
    text.close();
    QImage(300, 200, QImage::Format_RGB32).save(photos + u"/A-1.jpg"_s, "JPEG");
    QFile(shop + u"/x.htm"_s).open(QIODevice::WriteOnly); // what "../x" would reach from the text folder

    DescrMakerSettings s = makerSettings();
    // Section 102 with its child 103 covers goods 11, 12 and the missing 99, but not 13 in section
    // 104.
    s.onlyTopicId = 102;
    s.textFromFiles = true;
    s.textFolder = texts;
    s.imageFrom = 1;
    s.imageFolder = photos;
    // The 300 by 200 photo is scaled to the 60 by 40 box, while the picture record keeps the
    // source width 300.
    s.picture.box = QSize(60, 40);
    Log log;
    qint64 lastDone = 0;
    const MakerResult r = runDescrMaker(db, shop, s, log, [&](qint64 done, qint64) {
        lastDone = done;
        return true;
    });
    EXPECT_EQ(r.made, 2) << "11 once though placed twice, 12; 99 has no goods row";
    EXPECT_EQ(lastDone, 2);

    const DescrDocument d11 = readForEditor(storedDocument(db, 11).value(), {});
    EXPECT_EQ(d11.title, u"Товар 11"_s);
    EXPECT_EQ(scalar(db, u"SELECT group_concat(DISTINCT typeof(xml_data)) FROM store_apendix"_s).toString(), u"text"_s);
    EXPECT_EQ(d11.description, u"<p>Из файла</p>"_s);
    ASSERT_EQ(d11.images.size(), 1);
    EXPECT_EQ(d11.images[0].code, u"store_apendix_big11_1"_s);
    EXPECT_EQ(QImage(shop + u"/Files/store_apendix_big11_1.jpg"_s).size(), QSize(60, 40));
    EXPECT_EQ(scalar(db, u"SELECT name_table || ',' || elem_id || ',' || base_w FROM icons WHERE code = 'store_apendix_big11_1'"_s)
                  .toString(),
              u"store_apendix_big,11,300"_s);
    const DescrDocument d12 = readForEditor(storedDocument(db, 12).value(), {});
    EXPECT_EQ(d12.description, u" "_s) << "an article that is no file name reads no file";
    EXPECT_TRUE(d12.images.isEmpty());
    EXPECT_EQ(readForEditor(storedDocument(db, 13).value(), {}).title, u"Старое"_s) << "outside the branch";
    EXPECT_EQ(scalar(db, u"SELECT apendix_type || ',' || xpos || ',' || ypos || ',' || w || ',' || h FROM store WHERE id = 12"_s)
                  .toString(),
              u"1,5,6,700,500"_s);
    EXPECT_TRUE(fileText(pagePath(shop, 12)).startsWith(u"<html><title>М1 Товар 12</title>"_s));
    EXPECT_TRUE(log.lines.contains(u" [A-1] Товар 11"_s));
    EXPECT_TRUE(log.lines.contains(u"Удаляем предыдущее описание."_s));
    EXPECT_TRUE(log.lines.contains(u"Изображение [store_apendix_big11_1]  успешно сформировано из файла: "_s + photos +
                                   u"/A-1.jpg"_s));
}

TEST_F(DescrRuns, MakerKeepsTheOldDescriptionOfAGoodsWhosePageCannotBeWritten)
{
    DescrDocument old;
    old.title = u"Старое"_s;
    storeOld(11, old);
    storeOld(12, old);
    // A folder where the new page of 11 would be written.
    ASSERT_TRUE(QDir().mkpath(pagePath(shop, 11) + u".part"_s));
    DescrMakerSettings s = makerSettings();
    s.onlyTopicId = 102;
    Log log;
    const MakerResult r = runDescrMaker(db, shop, s, log);
    EXPECT_EQ(r.made, 1);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).title, u"Старое"_s);
    // Goods 11 keeps apendix_type 0: its row is left untouched along with its document.
    EXPECT_EQ(scalar(db, u"SELECT apendix_type FROM store WHERE id = 11"_s).toInt(), 0);
    EXPECT_EQ(readForEditor(storedDocument(db, 12).value(), {}).title, u"Товар 12"_s);
    EXPECT_TRUE(fileText(pagePath(shop, 12)).startsWith(u"<html><title>М1 Товар 12</title>"_s));
    EXPECT_FALSE(QFile::exists(pagePath(shop, 12) + u".part"_s));
    // Exactly one line reports the file that could not be written.
    EXPECT_TRUE(log.lines.filter(u"!Не удается записать файл"_s).size() == 1) << log.lines.join(u'\n').toStdString();
}

TEST_F(DescrRuns, MakerStopsWhenItsProgressSaysStopAndKeepsTheGoodsDone)
{
    DescrDocument old;
    old.title = u"Старое"_s;
    storeOld(11, old);
    storeOld(12, old);
    DescrMakerSettings s = makerSettings();
    s.onlyTopicId = 102;
    Log log;
    QList<qint64> told;
    const MakerResult r = runDescrMaker(db, shop, s, log, [&](qint64 done, qint64) {
        told.append(done);
        // Returning false after goods 11 stops the run before goods 12.
        return false; // stop after the first goods
    });
    EXPECT_EQ(r.made, 1);
    EXPECT_EQ(told, QList<qint64>{1});
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).title, u"Товар 11"_s);
    EXPECT_TRUE(QFile::exists(pagePath(shop, 11))) << "the goods done is committed and its page in place";
    EXPECT_EQ(readForEditor(storedDocument(db, 12).value(), {}).title, u"Старое"_s);
    EXPECT_FALSE(QFile::exists(pagePath(shop, 12)));
}

TEST_F(DescrRuns, MakerOnlyNewSkipsDescribedGoodsAndLogsFailedPictures)
{
    DescrDocument old;
    old.title = u"Старое"_s;
    storeOld(11, old);
    // The goods' own picture record names a file that does not exist, so forming the description
    // picture from it fails.
    ASSERT_TRUE(exec(db, u"INSERT INTO icons (code, name_table, elem_id, base_url) VALUES ('store13', 'store', 13, ?)"_s,
                     {QVariant(shop + u"/missing.jpg"_s)}));
    DescrMakerSettings s = makerSettings();
    s.onlyNew = true;
    Log log;
    const MakerResult r = runDescrMaker(db, shop, s, log);
    // Without a branch every described goods is considered: 11 is skipped, 12 and 13 are made.
    EXPECT_EQ(r.made, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).title, u"Старое"_s);
    EXPECT_FALSE(log.lines.contains(u" [A-1] Товар 11"_s)) << "skipped silently";
    EXPECT_TRUE(log.lines.contains(u"!Изображение [store_apendix_big13_1]  не удалось сформировать из файла: "_s + shop +
                                   u"/missing.jpg"_s));
    EXPECT_TRUE(readForEditor(storedDocument(db, 13).value(), {}).images.isEmpty());
    EXPECT_EQ(scalar(db, u"SELECT elem_id FROM icons WHERE code = 'store_apendix_big13_1'"_s).toInt(), 13)
        << "the record stays without geometry";
}

// Every case must throw before any log line is written and before any document changes, so exactly
// one store_apendix row remains.
TEST_F(DescrRuns, MakerChecksEverythingBeforeTouchingAGoods)
{
    DescrDocument old;
    old.title = u"Старое"_s;
    storeOld(11, old);
    struct Case
    {
        const char *what;
        DescrMakerSettings settings;
        const char *message;
    };
    DescrMakerSettings badField = makerSettings();
    badField.display.w = u"широко"_s;
    DescrMakerSettings noFragment = makerSettings();
    noFragment.layout.templateType = 5;
    DescrMakerSettings outward = makerSettings();
    outward.layout.templateType = 5;
    // A layout folder that climbs out of Templates must be refused.
    outward.layout.templateName = u"../Templates"_s;
    for (const Case &c : {Case{"bad width", badField, "Ширина окна"}, Case{"missing fragment", noFragment, "LinkLabel.htm"},
                          Case{"outward folder", outward, "../Templates"}}) {
        Log log;
        EXPECT_THROW(
            {
                try {
                    runDescrMaker(db, shop, c.settings, log);
                } catch (const platform::Failure &f) {
                    EXPECT_TRUE(f.message().contains(QString::fromUtf8(c.message))) << c.what;
                    throw;
                }
            },
            platform::Failure)
            << c.what;
        EXPECT_TRUE(log.lines.isEmpty()) << c.what;
        EXPECT_EQ(readForEditor(storedDocument(db, 11).value(), {}).title, u"Старое"_s) << c.what;
        EXPECT_EQ(scalar(db, u"SELECT count(*) FROM store_apendix"_s).toInt(), 1) << c.what;
    }
}

} // namespace

namespace {

// The layouts we ship fill every placeholder but the storefront's "{INFO}", and
// the sample shop's pages are what its documents render to.
TEST_F(DescrRuns, ShippedLayoutsAndSamplePagesAgreeWithTheRenderer)
{
    const QString data = platform::Paths::dataDir();
    // The shipped layouts are copied over those the fixture wrote.
    ASSERT_TRUE(core::copyDirectory(data + u"/Templates"_s, shop + u"/Templates"_s));
    QImage(640, 480, QImage::Format_RGB32).save(shop + u"/Files/store_apendix_large11_1.jpg"_s, "JPEG");
    for (int n = 1; n <= 4; ++n) {
        DescrDocument d;
        d.templateType = n;
        d.title = u"Заголовок"_s;
        d.images = {{0, u"b1"_s, u"Б1"_s}, {2, u"store_apendix_large11_1"_s, {}}, {0, u"b2"_s, {}}, {1, u"s1"_s, {}}};
        d.description = u"<p>Текст</p>"_s;
        pugi::xml_document xml;
        buildDocument(d, xml);
        DescrRenderer renderer(shop);
        const QString page = renderer.render(xml.document_element());
        // {INFO} is removed first, so the pattern then catches any other upper-case placeholder
        // left unfilled.
        const QString rest = QString(page).remove(u"{INFO}"_s);
        // static keeps one compiled pattern for all four layouts.
        static const QRegularExpression placeholder(u"\\{[A-Z]+\\}"_s);
        EXPECT_FALSE(rest.contains(placeholder)) << "Template" << n;
        EXPECT_TRUE(page.contains(u"ShowBigFoto('store_apendix_large11_1.jpg',690,530)"_s)) << "Template" << n;
        EXPECT_TRUE(page.contains(u"<p>Текст</p>"_s) && page.contains(u"s1.jpg"_s)) << "Template" << n;
    }

    const QString sample = data + u"/DBSample"_s;
    ASSERT_TRUE(QFile::exists(sample + u"/Tables/shop.db"_s));
    // The sample is opened as a copy under the connection name "sample", apart from the fixture's
    // own connection.
    const QString copy = emptyShop();
    ASSERT_TRUE(core::copyDirectory(sample, copy));
    ASSERT_TRUE(core::copyDirectory(data + u"/Templates"_s, copy + u"/Templates"_s));
    QSqlDatabase sampleDb = open(copy, u"sample"_s);
    QSqlQuery q = core::db::runSql(sampleDb, u"SELECT id, xml_data FROM store_apendix ORDER BY id"_s);
    int described = 0;
    DescrRenderer renderer(copy);
    while (q.next()) {
        ++described;
        const qint64 id = q.value(0).toLongLong();
        QFile page(pagePath(copy, id));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << id;
        // Each page on disk must equal, text for text, what the renderer makes from the stored
        // XML; toStdString makes gtest print both sides.
        EXPECT_EQ(QString::fromUtf8(page.readAll()).toStdString(),
                  QString::fromUtf8(pageBytes(renderer.renderText(q.value(1).toString()))).toStdString())
            << id;
        // Every picture a sample document references must exist in its Files folder.
        for (const DescrImage &image : readForEditor(q.value(1).toString(), {}).images)
            EXPECT_TRUE(QFile::exists(copy + u"/Files/"_s + image.code + u".jpg"_s)) << image.code.toStdString();
    }
    // The sample shop holds exactly two descriptions.
    EXPECT_EQ(described, 2);
}

} // namespace
