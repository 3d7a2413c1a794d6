// The batch run: which rows it forms, what it logs and stores, and how it ends.
#include "core/pictures/IconBatch.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/core/pictures/PictureFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QImageReader>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::pictures;
using maintenancetest::TestShop;
using Tone = LogLine::Tone;

namespace {

// Each test gets a fresh photos folder for its sources and the shop's Files folder, where formed
// pictures are written.
class IconBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        photos = testsupport::freshDir(u"photos"_s);
        QDir().mkpath(shop.filesDir());
    }

    // Writes a red JPEG of the given size (800x600 unless told otherwise) and returns its path.
    QString photo(const QString &name, QSize size = QSize(800, 600))
    {
        const QString path = photos + u'/' + name;
        picturetest::writeJpeg(path, size, Qt::red);
        return path;
    }

    // Adds one icons row for the given owner and kind. Every row gets border_width 7 and
    // color_back 255. A base_w of 0, NULL or a negative value stands for a row not yet formed, as
    // the onlyNew test shows.
    void icon(const QString &code, qint64 owner, const QString &source, const QVariant &baseW = 0,
              const QString &kind = u"store"_s)
    {
        shop.exec(u"INSERT INTO icons (code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, "
                  "border_width, color_back) VALUES (?, ?, ?, ?, 0, 0, ?, 0, 7, 255)"_s,
                  {code, kind, owner, source, baseW});
    }

    // Only the shop folder and the kind are set; every other option keeps its default.
    IconBatchOptions options(const QString &kind = u"store"_s) const
    {
        IconBatchOptions o;
        o.shopDir = shop.shopDir();
        o.kind = kind;
        return o;
    }

    // Runs to the end; the codes formed, in order, and every log line.
    struct Run
    {
        // total is read once, before the first step. progress holds done() after each step, so a
        // run of three steps gives 1, 2, 3.
        int total = 0;
        QStringList formed;
        QList<LogLine> lines;
        QList<int> progress;
    };
    // Drives the batch one step at a time until it reports finished, collecting each formed code
    // and every log line.
    Run runAll(const IconBatchOptions &o)
    {
        Run run;
        IconBatch batch(shop.db(), o);
        run.total = batch.total();
        while (!batch.finished()) {
            const IconStep step = batch.step();
            if (step.formed)
                run.formed << step.code;
            run.lines << step.lines;
            run.progress << batch.done();
        }
        return run;
    }

    // A BEGIN that fails is taken to mean a transaction is still open. When the BEGIN succeeds, it
    // is rolled back at once, so the probe leaves no transaction behind.
    bool inTransaction()
    {
        QSqlQuery query(shop.db());
        if (!query.exec(u"BEGIN"_s))
            return true;
        query.exec(u"ROLLBACK"_s);
        return false;
    }

    TestShop shop{u"batch"_s};
    QString photos;
};

TEST_F(IconBatchTest, FormsEachPictureLogsTheExactLinesAndStoresTheValuesUsed)
{
    const QString source = photo(u"15.jpg"_s);
    icon(u"store15"_s, 15, source);
    IconBatchOptions o = options();
    o.settings.margin = 5;
    // The colour 0x00ff0000 is stored as the integer 16711680 in color_back below.
    o.settings.backColor = 0x00ff0000;
    o.applyBack = true; // the margin stays the row's own (7)
    const Run run = runAll(o);
    EXPECT_EQ(run.total, 1);
    EXPECT_EQ(run.formed, QStringList{u"store15"_s});
    // A success writes three lines: the success line, 100 dashes and an empty line.
    EXPECT_EQ(run.lines,
              (QList<LogLine>{
                  {Tone::Black, u"Иконка [store15]  успешно отформатирована из файла: "_s + source},
                  {Tone::Black, QString(100, u'-')},
                  {Tone::Black, QString()},
              }));
    // The file on disk is a JPEG the size of the box, 150x120, and not the size of the fitted
    // picture.
    EXPECT_EQ(QImageReader(shop.filesDir() + u"/store15.jpg"_s, "jpeg").size(), QSize(150, 120));
    // 150 - 14 = 136 wide, 102 high, centred at (7, 9).
    EXPECT_EQ(shop.rows(u"SELECT base_w, base_h, icon_w, icon_h, icon_x, icon_y, pos_center, border_width, "
                        "color_back FROM icons"_s),
              QStringList{u"800|600|150|120|7|9|1|7|16711680"_s});
    EXPECT_FALSE(inTransaction());
}

TEST_F(IconBatchTest, FailuresLogTheirOwnReasonAndTheRemovalTakesOnlyMissingSources)
{
    shop.exec(
        u"INSERT INTO store (id, code, name) VALUES (1, 'A-1', 'Шапка'), (2, 'A-2', 'Шарф'), (3, 'A-3', 'Плед')"_s);
    const QString broken = photos + u"/broken.jpg"_s;
    testsupport::writeFile(broken, "not a picture");
    const QString narrow = photo(u"narrow.jpg"_s);
    const QString missing = photos + u"/missing.jpg"_s;
    // These three rows fail for different reasons: a file that is no picture, a file that does not
    // exist, and a rectangle too narrow.
    icon(u"store1"_s, 1, broken);
    icon(u"store2"_s, 2, missing);
    icon(u"store3"_s, 3, narrow);
    // With base_x at 799 on an 800-wide photo, one column is left, which is below the 2x2 minimum.
    shop.exec(u"UPDATE icons SET base_x = 799 WHERE code = 'store3'"_s);

    IconBatchOptions o = options();
    o.removeMissing = true;
    const Run run = runAll(o);
    EXPECT_TRUE(run.formed.isEmpty());
    const QString dashes(100, u'-');
    // Each failure logs its reason in DarkRed, the "not formatted" line in Red, then the separator
    // and an empty line. For the too-small rectangle, the reason comes before the goods line; for
    // read errors, the goods line comes first.
    EXPECT_EQ(run.lines, (QList<LogLine>{
                             {Tone::DarkRed, u"A-1; Шапка"_s},
                             {Tone::DarkRed, u"Ошибка при чтении файла"_s},
                             {Tone::Red, u"Иконка [store1]  не отформатирована из файла: "_s + broken},
                             {Tone::Black, dashes},
                             {Tone::Black, QString()},
                             {Tone::DarkRed, u"A-2; Шарф"_s},
                             {Tone::DarkRed, u"Ошибка при чтении файла"_s},
                             {Tone::Red, u"Иконка [store2]  не отформатирована из файла: "_s + missing},
                             {Tone::Black, dashes},
                             {Tone::Black, QString()},
                             {Tone::DarkRed, u"Размер исходного файла меньше чем 2x2 пикс"_s},
                             {Tone::DarkRed, u"A-3; Плед"_s},
                             {Tone::Red, u"Иконка [store3]  не отформатирована из файла: "_s + narrow},
                             {Tone::Black, dashes},
                             {Tone::Black, QString()},
                         }));
    // removeMissing deletes only store2, whose file does not exist. The unreadable store1 and the
    // too-small store3 stay.
    EXPECT_EQ(shop.rows(u"SELECT code FROM icons ORDER BY code"_s), (QStringList{u"store1"_s, u"store3"_s}));
}

TEST_F(IconBatchTest, OnlyNewFormsUnformedRowsAndASecondRunFormsNothing)
{
    const QString source = photo(u"a.jpg"_s);
    icon(u"store1"_s, 1, source, 0);
    // base_w 640 marks this row as formed, so onlyNew skips it. The topic row is skipped because
    // its kind differs.
    icon(u"store2"_s, 2, source, 640); // formed before
    icon(u"store3"_s, 3, source, QVariant());
    icon(u"store4"_s, 4, source, -2);
    icon(u"topic1"_s, 1, source, 0, u"topic"_s);
    IconBatchOptions o = options();
    o.onlyNew = true;
    const Run first = runAll(o);
    EXPECT_EQ(first.total, 3);
    EXPECT_EQ(first.formed, (QStringList{u"store1"_s, u"store3"_s, u"store4"_s}));
    EXPECT_EQ(first.progress, (QList<int>{1, 2, 3}));
    // Formed rows take the source width 800 as base_w, while store2 keeps its 640.
    EXPECT_EQ(shop.rows(u"SELECT code, base_w FROM icons WHERE name_table = 'store' ORDER BY code"_s),
              (QStringList{u"store1|800"_s, u"store2|640"_s, u"store3|800"_s, u"store4|800"_s}));

    // Every row now has a positive base_w, so the second run finds nothing and logs nothing.
    const Run second = runAll(o);
    EXPECT_EQ(second.total, 0);
    EXPECT_TRUE(second.lines.isEmpty());
}

TEST_F(IconBatchTest, SectionRestrictionTakesTheSubtreeByIdAndEachGoodsOnce)
{
    // Tree: 1010 (level 0) with 1011 and 1012 below it, 1020 a sibling with 1021 below.
    shop.execAll({
        u"INSERT INTO topic (id, name, tlevel, absindex) VALUES (1010, 'A', 0, 5100), (1011, 'A1', 1, 5101), "
        "(1012, 'A2', 1, 5102), (1020, 'B', 0, 5103), (1021, 'B1', 1, 5104)"_s,
        u"INSERT INTO topic_store (topic_id, store_id) VALUES (1011, 1), (1012, 1), (1012, 2), (1020, 3), (1021, 4), (1010, 5)"_s,
    });
    const QString source = photo(u"a.jpg"_s);
    // Each goods gets one store row, and goods 2 also gets a row of a second kind, used at the
    // end.
    for (int goods = 1; goods <= 5; ++goods)
        icon(u"store"_s + QString::number(goods), goods, source);
    icon(u"store_apendix_small2"_s, 2, source, 0, u"store_apendix_small"_s);

    IconBatchOptions o = options();
    o.sectionId = 1010;
    // Section 1010 reaches goods 5 directly and goods 1 and 2 through 1011 and 1012. Goods 1 is
    // linked twice but is formed only once.
    EXPECT_EQ(runAll(o).formed, (QStringList{u"store1"_s, u"store2"_s, u"store5"_s}));
    o.sectionId = 1012;
    // The run repeats on the same rows without onlyNew, so rows formed by an earlier run are
    // formed again.
    EXPECT_EQ(runAll(o).formed, (QStringList{u"store1"_s, u"store2"_s}));
    o.sectionId = 1020;
    // Goods 4 comes in through the child 1021, not through 1020 itself.
    EXPECT_EQ(runAll(o).formed, (QStringList{u"store3"_s, u"store4"_s}));
    o.sectionId = 9999; // deleted since it was chosen
    // A section id with no topic row yields an empty run, not an error.
    EXPECT_EQ(runAll(o).total, 0);
    o.sectionId = 1012;
    o.kind = u"store_apendix_small"_s;
    // Only the row of the chosen kind is taken, and the section filter still applies to its owner.
    EXPECT_EQ(runAll(o).formed, QStringList{u"store_apendix_small2"_s});
}

TEST_F(IconBatchTest, AdjustStartsEveryPictureFromTheWindowsBox)
{
    // With adjust, the box shrinks to the fitted picture. 800x600 in 150x120 gives 150 by 112.5,
    // which rounds to 112. 600x800 gives 90 by 120.
    icon(u"store1"_s, 1, photo(u"wide.jpg"_s, QSize(800, 600)));
    icon(u"store2"_s, 2, photo(u"tall.jpg"_s, QSize(600, 800)));
    IconBatchOptions o = options();
    o.adjust = true;
    runAll(o);
    EXPECT_EQ(shop.rows(u"SELECT code, icon_w, icon_h FROM icons ORDER BY code"_s),
              (QStringList{u"store1|150|112"_s, u"store2|90|120"_s}));
}

TEST_F(IconBatchTest, KeepingTheSourceSizeWritesTheWholeSourcesSize)
{
    // keepSourceSize skips the box entirely, so the file keeps the 320x200 of its source.
    icon(u"store1"_s, 1, photo(u"a.jpg"_s, QSize(320, 200)));
    IconBatchOptions o = options();
    o.keepSourceSize = true;
    runAll(o);
    EXPECT_EQ(QImageReader(shop.filesDir() + u"/store1.jpg"_s, "jpeg").size(), QSize(320, 200));
}

TEST_F(IconBatchTest, AnUnwritableDestinationMidRunIsLoggedAndEndsTheRun)
{
    const QString source = photo(u"a.jpg"_s);
    for (int goods = 1; goods <= 3; ++goods)
        icon(u"store"_s + QString::number(goods), goods, source);
    IconBatch batch(shop.db(), options());
    ASSERT_EQ(batch.total(), 3);
    EXPECT_TRUE(batch.step().formed);
    // A folder at the destination path makes writing store2 fail after store1 is already formed.
    QDir().mkpath(shop.filesDir() + u"/store2.jpg"_s); // the file's place is taken
    const IconStep failed = batch.step();
    EXPECT_FALSE(failed.formed);
    ASSERT_GE(failed.lines.size(), 2);
    // The first line holds the write error with its detail, so only its start is compared.
    EXPECT_TRUE(failed.lines[0].text.startsWith(u"Ошибка при записи файла"_s))
        << failed.lines[0].text.toStdString();
    EXPECT_EQ(failed.lines[1],
              (LogLine{Tone::Red, u"Иконка [store2]  не отформатирована из файла: "_s + source}));
    // A write failure ends the whole run: the failed row counts as done, store3 is never tried,
    // and a further step logs nothing.
    EXPECT_TRUE(batch.finished());
    EXPECT_TRUE(batch.failed());
    EXPECT_EQ(batch.done(), 2);
    EXPECT_TRUE(batch.step().lines.isEmpty());
    EXPECT_FALSE(inTransaction()); // what was done is committed
    // store1 keeps its formed values, and the rows after it are left at base_w 0.
    EXPECT_EQ(shop.rows(u"SELECT code, base_w FROM icons ORDER BY code"_s),
              (QStringList{u"store1|800"_s, u"store2|0"_s, u"store3|0"_s}));
}

TEST_F(IconBatchTest, AbortStopsBeforeTheNextPictureAndKeepsWhatWasDone)
{
    const QString source = photo(u"a.jpg"_s);
    for (int goods = 1; goods <= 3; ++goods)
        icon(u"store"_s + QString::number(goods), goods, source);
    IconBatch batch(shop.db(), options());
    EXPECT_TRUE(batch.step().formed);
    // The abort takes effect at the next step, before any picture is read or written.
    batch.requestAbort();
    const IconStep after = batch.step();
    EXPECT_FALSE(after.formed);
    EXPECT_TRUE(after.lines.isEmpty());
    EXPECT_TRUE(batch.finished());
    EXPECT_TRUE(batch.stopped());
    EXPECT_FALSE(batch.failed());
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(shop.rows(u"SELECT code, base_w FROM icons ORDER BY code"_s),
              (QStringList{u"store1|800"_s, u"store2|0"_s, u"store3|0"_s}));
    EXPECT_FALSE(QFileInfo::exists(shop.filesDir() + u"/store2.jpg"_s));
}

} // namespace

// Prints a log line as its tone number, a colon and its text.
void PrintTo(const LogLine &line, std::ostream *out)
{
    *out << int(line.tone) << ":" << line.text.toStdString();
}
