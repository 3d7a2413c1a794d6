// The Excel price list built from a small shop and read back from the sheet's
// XML: rows and their order, the display texts and prices, the detail lines of
// each type, the packing into "Files/price.zip", and the layout descriptions.
#include "tests/publishing/pricelist/PriceListFixture.h"

#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "publishing/pricelist/PriceListBuild.h"
#include "publishing/pricelist/PriceListLayout.h"
#include "publishing/pricelist/PriceListTexts.h"
#include "publishing/pricelist/PriceListWorkbook.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::pricelist;
using pricelisttest::Sheet;

namespace {

// Column captions of the goods table, in order; findRow looks for the row holding them, and every
// sheet after the first must begin with exactly this row.
const QStringList kHeader = {u"Раздел"_s,  u"Артикул"_s, u"Наименование"_s, u"Цена, руб."_s,
                             u"Ед. изм."_s, u"Наличие"_s, u"Отметка"_s,      u"Ссылка на товар"_s};

// The text expected in the link column for goods `id`; it assumes the base address the fixture
// stores, which other tests overwrite only inside their own build.
QString link(int id)
{
    return u"https://shop.example/goods.php?id="_s + QString::number(id);
}

class PriceListTest : public pricelisttest::PriceListShopTest
{
protected:
    // Builds interactively without packing and reads the workbook back.
    Sheet build(int type, bool discPrice = true)
    {
        // The second option is passed false and the job is interactive, so the build must leave
        // the workbook unpacked; the EXPECT after the call checks this.
        PriceListBuildJob job;
        job.db = db;
        job.shopDir = shopDir;
        job.options = {type, false, discPrice};
        job.interactive = true;
        // A fixed clock makes the title's formation time predictable; the first test expects its
        // hour written without a leading zero ("9:05:07").
        job.now = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7));
        const PriceListBuildResult result = buildPriceList(job);
        EXPECT_FALSE(result.packed);
        // Only the first sheet of the workbook is read back, which is enough while the list fits
        // one sheet.
        return pricelisttest::readWorkbook(result.workbookPath);
    }

    QStringList leftoversInTemp() const
    {
        // Every entry of the user temp folder except "." and "..". Tests compare the listing
        // before and after a build to prove it removed everything it wrote there.
        return QDir(platform::Paths::userTempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // The archive a packed build writes; a failed build must leave it byte for byte as it was.
    QString priceZip() const { return QDir(shopDir).filePath(u"Files/price.zip"_s); }
};

TEST_F(PriceListTest, GoodsOfActiveSectionsInTreeAndPlacementOrder)
{
    // Type 0 writes no detail lines, so the goods rows follow one another directly under the
    // header.
    const Sheet sheet = build(0);
    // The titles of the empty organisation, e-mail and ICQ are left out.
    const QStringList titles = {u"Прайс-лист"_s, u"Чайники"_s, u"Сайт: http://www.example.com/"_s,
                                u"Телефон: +7 000 000-00-00"_s,
                                u"Дата формирования: 13.12.2026 9:05:07. Цены указаны в валюте: руб."_s, {}};
    // The title lines fill rows 1 to 6, one per row. The last expected value is a null string, and
    // QString compares null equal to empty, so row 6 may be blank or absent.
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(sheet.row(i + 1).value(0), titles[i]) << "title " << i;
    // findRow gives 0 when no row matches; the assertion stops the test before row offsets are
    // computed from 0.
    const int header = sheet.findRow(kHeader);
    ASSERT_GT(header, 0);
    // Lamp 100 at rate 30 multiplied; Kettle 100 at rate 30 divided (3.3333 shown
    // as 3.33); Mug's sale price 60 at rate 0 (counts as 1); Sock status 7 has no text.
    const QList<QStringList> expected = {
        {u"A"_s, u"L-1"_s, u"Lamp"_s, u"3000"_s, u"шт."_s, u"Отсутствует"_s, u"Новинка"_s, link(11)},
        {u"A"_s, u"K-1"_s, u"Kettle"_s, u"3.33"_s, u"шт."_s, u"На складе"_s, u""_s, link(10)},
        {u"A"_s, u"S-1"_s, u"Sock"_s, u"20"_s, u"пара"_s, u""_s, u"Хит продаж"_s, link(16)},
        {u"A|B"_s, u"K-1"_s, u"Kettle"_s, u"3.33"_s, u"шт."_s, u"На складе"_s, u""_s, link(10)},
        {u"A|B"_s, u"M-1"_s, u"Mug"_s, u"60"_s, u"шт."_s, u"Ожидается"_s, u"Со скидкой"_s, link(12)},
    };
    // Kettle shows up once under "A" and again under "A|B", so goods placed in two sections get
    // one row per section, ordered by section and then by placement.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sheet.row(header + 1 + i), expected[i]) << "row " << i;
    // lastKey is the highest row number holding any cell, so equality proves that nothing follows
    // the fifth goods row.
    EXPECT_EQ(sheet.cells.lastKey(), header + int(expected.size())); // Pen, Cup and Book are absent
    // Prices are numbers with two decimals; the link is text.
    EXPECT_TRUE(sheet.isNumber(header + 2, 3));
    EXPECT_FALSE(sheet.isNumber(header + 2, 7));
    // The two-decimal display of prices comes from this number format in the styles part.
    EXPECT_TRUE(sheet.styles.contains(u"formatCode=\"0.00\""_s));
}

TEST_F(PriceListTest, WithoutSalePriceOptionTheNormalPriceAndNextMarkShow)
{
    // With discPrice off, the sale price is ignored and the mark column falls to the next mark.
    const Sheet sheet = build(0, false);
    // The two values are matched as the first cells of a row, picking Mug's row in the "A|B"
    // section.
    const int mug = sheet.findRow({u"A|B"_s, u"M-1"_s});
    ASSERT_GT(mug, 0);
    // 50 / 30 = 1.6667, shown as 1.67; Mug is new and a best-seller: "Новинка" wins.
    EXPECT_EQ(sheet.row(mug).mid(3, 4), (QStringList{u"1.67"_s, u"шт."_s, u"Ожидается"_s, u"Новинка"_s}));
}

TEST_F(PriceListTest, GoodsLinksHaveOneSlashWhateverTheAddress)
{
    // The base address with a trailing slash, without one, and empty; an empty address leaves a
    // link that starts with the slash.
    const std::pair<QString, QString> cases[] = {
        {u"https://shop.example/"_s, u"https://shop.example/goods.php?id=11"_s},
        {u"https://shop.example"_s, u"https://shop.example/goods.php?id=11"_s},
        {u""_s, u"/goods.php?id=11"_s},
    };
    for (const auto &[address, expected] : cases) {
        SCOPED_TRACE(address.toStdString());
        // The shop setting the link prefix comes from is rewritten before each build.
        dbtest::exec(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'attr_base_url'"_s, {address});
        const Sheet sheet = build(0);
        const int lamp = sheet.findRow({u"A"_s, u"L-1"_s});
        ASSERT_GT(lamp, 0);
        // Column 7 is the link column.
        EXPECT_EQ(sheet.row(lamp).value(7), expected);
    }
}

TEST_F(PriceListTest, EachTypeWritesItsDetailLinesRightAfterTheGoods)
{
    // Characteristics "name: value" by the characteristic's order, hidden ones
    // left out; parameters by their order; both in the name column.
    const std::pair<int, QStringList> cases[] = {
        {0, {}},
        {1, {u"Вес: 1 кг"_s, u"Цвет: Красный"_s}},
        {2, {u"Размер M"_s, u"Размер S"_s}},
        {3, {u"Вес: 1 кг"_s, u"Цвет: Красный"_s, u"Размер M"_s, u"Размер S"_s}},
    };
    for (const auto &[type, details] : cases) {
        SCOPED_TRACE(type);
        const Sheet sheet = build(type);
        // Kettle in section "A" is followed by Sock, as the first test shows, so the row after its
        // details can be checked by name.
        const int kettle = sheet.findRow({u"A"_s, u"K-1"_s});
        ASSERT_GT(kettle, 0);
        for (int i = 0; i < details.size(); ++i)
            EXPECT_EQ(sheet.row(kettle + 1 + i), (QStringList{u""_s, u""_s, details[i]}));
        // The row right after the last detail line must be the next goods, Sock; this proves the
        // details sit directly under their own goods.
        EXPECT_EQ(sheet.row(kettle + 1 + int(details.size())).value(2), u"Sock"_s);
    }
}

// A list longer than a worksheet holds goes on over further sheets, each
// under the column captions, with no goods cut off from its detail lines and
// the rows the same as on one long sheet.
TEST_F(PriceListTest, AListLongerThanASheetGoesOnOverFurtherSheets)
{
    // Type 3 gives each goods several detail rows, so a sheet limit can fall inside one goods'
    // group of rows.
    const PriceListType type = priceListType(3);
    WorkbookJob job;
    job.db = db;
    // The layout is read from the shop's "XLReport" copy and checked against the sources of type
    // 3.
    job.layout = readLayout(QDir(shopDir).filePath(u"XLReport/"_s + type.layoutFile), type.sources);
    job.sources = type.sources;
    job.now = QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7));
    job.tempDir = platform::Paths::userTempDir();
    const QString path = QDir(platform::Paths::userTempDir()).filePath(u"sheets.xlsx"_s);
    // Collects, in row order, every row below the header. On a sheet without a header, findRow
    // gives 0 and every row counts.
    auto dataRows = [](const Sheet &sheet) {
        QList<QStringList> rows;
        for (auto it = sheet.cells.constBegin(); it != sheet.cells.constEnd(); ++it) {
            if (it.key() > sheet.findRow(kHeader))
                rows << sheet.row(it.key());
        }
        return rows;
    };

    // The first write keeps the default rowsPerSheet and gives the reference rows of one long
    // sheet.
    writePriceListWorkbook(job, path);
    const QList<QStringList> whole = dataRows(pricelisttest::readWorkbook(path));
    // More than 8 data rows are needed, so the limit of 8 below forces at least a second sheet.
    ASSERT_GT(whole.size(), 8);

    constexpr int kRows = 8;
    // The limit counts every used row of a sheet, titles and header included.
    job.rowsPerSheet = kRows;
    writePriceListWorkbook(job, path);
    const QList<Sheet> sheets = pricelisttest::readWorkbookSheets(path);
    QFile::remove(path);
    ASSERT_GT(sheets.size(), 1);
    QList<QStringList> together;
    for (int n = 0; n < sheets.size(); ++n) {
        SCOPED_TRACE(n + 1);
        const Sheet &sheet = sheets[n];
        EXPECT_LE(sheet.cells.lastKey(), kRows);
        const QList<QStringList> rows = dataRows(sheet);
        // Sheets after the first carry no titles and start with the header at row 1. Their first
        // data row must be a goods row, recognised by its link in column 7, since detail lines
        // leave that column empty.
        if (n > 0) {
            EXPECT_EQ(sheet.row(1), kHeader);
            ASSERT_FALSE(rows.isEmpty());
            EXPECT_TRUE(rows.first().value(7).startsWith(u"https://"_s)) << "a sheet starts with a goods";
        }
        together << rows;
    }
    // The rows of all sheets put together must equal the single-sheet rows, so the split loses,
    // repeats and reorders nothing.
    EXPECT_EQ(together, whole);
}

TEST_F(PriceListTest, PackedBuildHoldsExactlyTheWorkbookAndLeavesNoTemporaryFiles)
{
    // Covers both the interactive build and the upload build (interactive false).
    for (bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        const QStringList before = leftoversInTemp();
        PriceListBuildJob job;
        job.db = db;
        job.shopDir = shopDir;
        // The upload's build packs even when Pack is off.
        job.options = {2, interactive, true};
        job.interactive = interactive;
        // Both modes must report a packed result.
        ASSERT_TRUE(buildPriceList(job).packed);
        const platform::Zip::Reader zip = platform::Zip::Reader::fromFile(priceZip());
        // The archive holds exactly one entry: the workbook of type 2 under its own name.
        ASSERT_EQ(zip.entries().size(), 1);
        EXPECT_EQ(zip.entries()[0].name, u"PLParam1.xlsx"_s);
        // The entry is read into memory and its first sheet is parsed from the bytes.
        const Sheet sheet = pricelisttest::readWorkbookBytes(zip.read(u"PLParam1.xlsx"_s));
        EXPECT_GT(sheet.findRow({u"A|B"_s, u"M-1"_s}), 0);
        // The workbook written to the temp folder before packing must be gone afterwards.
        EXPECT_EQ(leftoversInTemp(), before);
    }
}

TEST_F(PriceListTest, FailedBuildKeepsTheOldArchive)
{
    // Plants an archive from an earlier upload whose contents must survive the failed builds.
    QDir(shopDir).mkpath(u"Files"_s);
    QFile old(priceZip());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the archive of the last upload");
    old.close();
    // Two ways to fail: a column line whose width is a word rather than a number, and no layout
    // file at all (empty text means the file is not written).
    const std::pair<const char *, QByteArray> layouts[] = {
        {"bad layout", "column\tname\tНаименование\twide\n"},
        {"missing layout", {}},
    };
    for (const auto &[what, text] : layouts) {
        SCOPED_TRACE(what);
        const QStringList before = leftoversInTemp();
        const QString layout = QDir(shopDir).filePath(u"XLReport/PLSimple.txt"_s);
        // The layout is removed first so that the "missing" case really has no file; the "bad"
        // case then writes its text in its place.
        QFile::remove(layout);
        if (!text.isEmpty()) {
            QFile file(layout);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        PriceListBuildJob job;
        job.db = db;
        job.shopDir = shopDir;
        job.options = {0, true, true};
        // A bad or missing layout must surface as platform::Failure.
        EXPECT_THROW(buildPriceList(job), platform::Failure);
        QFile kept(priceZip());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The old bytes are still there, so the archive is not replaced or truncated before a
        // build succeeds.
        EXPECT_EQ(kept.readAll(), QByteArray("the archive of the last upload"));
        // Even on failure, nothing the build created is left in the temp folder.
        EXPECT_EQ(leftoversInTemp(), before);
    }
}

TEST(PriceListLayout, BadDescriptionsNameTheirLine)
{
    // Each layout text is paired with a fragment its error must contain. Line numbers in messages
    // are 1-based and count every line, the title line included.
    const std::pair<const char *, const char16_t *> cases[] = {
        {"title\tx\ncolumn\tprice_typo\tЦена\t10\n", u"строка 2: неизвестное поле \"price_typo\""},
        {"column\tname\tИмя\t0\n", u"строка 1: ширина колонки"},
        {"column\tname\tИмя\t10\t0.00\n", u"не числовое"},
        {"title\t{ShopFax}\ncolumn\tname\tИмя\t10\n", u"неизвестный параметр {ShopFax}"},
        {"column\tname\tИмя\t10\ndetail\tParam\tname\tname\n", u"строка 2: источник \"Param\""},
        {"column\tname\tИмя\t10\ndetail\tInfo\tname\tcode\n", u"колонки \"code\" в макете нет"},
        {"# only a comment\n", u"не задано ни одной колонки"},
        {"colum\tname\tИмя\t10\n", u"неизвестная инструкция"},
    };
    for (const auto &[text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            // Only "Info" is allowed as a detail source, which is why the "Param" detail line is
            // rejected.
            parseLayout(QString::fromUtf8(text), u"PLInfo.txt"_s, {u"Info"_s});
            // Getting here means the text was accepted without a throw.
            ADD_FAILURE() << "accepted";
        } catch (const platform::Failure &failure) {
            // Every message starts with the layout's file name, passed as the second argument.
            EXPECT_TRUE(failure.message().startsWith(u"Ошибка в макете прайс-листа \"PLInfo.txt\""_s));
            EXPECT_TRUE(failure.message().contains(QString::fromUtf16(message))) << failure.what();
        }
    }
}

TEST(PriceListLayout, ShippedLayoutsAreValidForTheirTypes)
{
    // All four list types, each with the layout shipped in the data folder.
    for (int type = 0; type < 4; ++type) {
        const PriceListType t = priceListType(type);
        const Layout layout =
            readLayout(QDir(platform::Paths::dataDir()).filePath(u"XLReport/"_s + t.layoutFile), t.sources);
        // A shipped layout declares one detail description for each source of its type.
        EXPECT_EQ(layout.details.size(), t.sources.size()) << type;
    }
}

TEST(PriceListTexts, PricesInTheBaseCurrency)
{
    using core::Money;
    struct Case
    {
        const char *amount, *rate;
        bool division;
        const char *expected;
    };
    // Traced: 100 / 30 gives 3.3333 (four decimals kept); 100 × 30 gives 3000 without division; a
    // rate of 0 leaves 100 as it is; a rate of −2 with division gives −200, the product; 0.01 / 3
    // gives 0.0033.
    const Case cases[] = {
        {"100", "30", true, "3.3333"}, {"100", "30", false, "3000"}, {"100", "0", true, "100"},
        {"100", "-2", true, "-200"},   {"0.01", "3", true, "0.0033"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toBaseCurrency(*Money::parseXml(QString::fromLatin1(c.amount)),
                                 *Money::parseXml(QString::fromLatin1(c.rate)), c.division)
                      .toXmlText(),
                  QString::fromLatin1(c.expected))
            << c.amount << " " << c.rate;
    // Shown to two decimals, halves to even.
    EXPECT_EQ(Money::parseXml(u"2.125"_s)->roundedToCents().toXmlText(), u"2.12"_s);
}

} // namespace

namespace {

// An empty file named "Files" stops the archive folder from being created. The workbook of type 3
// is written first, and the build must throw and still remove it from the temp folder.
TEST_F(PriceListTest, WorkbookWrittenButNotPackedIsStillRemoved)
{
    // "Files" is a file here: the workbook is written, the archive cannot be.
    QFile blocker(QDir(shopDir).filePath(u"Files"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList before = leftoversInTemp();
    PriceListBuildJob job;
    job.db = db;
    job.shopDir = shopDir;
    job.options = {3, true, true};
    EXPECT_THROW(buildPriceList(job), platform::Failure);
    // The temp listing is unchanged even though the failure came after the workbook was written.
    EXPECT_EQ(leftoversInTemp(), before);
}

} // namespace
