// The tab-separated import's run on a small shop: how cells find and change
// goods, personal values, sections, characteristics and picture records, and
// that a failing line leaves the shop as it was.

#include "exchange/common/Numbers.h"
#include "exchange/tsv/TsvColumns.h"
#include "exchange/tsv/TsvImport.h"
#include "platform/Failure.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using exchange::profiles::ImportColumn;
using exchange::profiles::ImportProfile;
using namespace exchange::tsv;

namespace {

// ASSERT_TRUE here returns only from this helper, so a failing statement is reported with its SQL
// text while the fixture builder that called it goes on to the next statement.
void runFixtureSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    ASSERT_TRUE(dbtest::exec(db, sql, values)) << sql.toStdString();
}

// Goods 1 «AB-1» (USD price 10, in section 2) with two values of «Цвет» (20);
// goods 2 «C-2» with the personal value «P-7»; the section «Техника» (30) at
// the top with the child «Телефоны» (31) under section 3; supplier «Поставщик А».
void fillImportShop(const QSqlDatabase &db)
{
    // Goods 1 carries currency 3 and goods 2 currency 0, with how values 1 and 2, active 1 and
    // family equal to their own ids; the cases compare against these when a line leaves a field
    // alone.
    runFixtureSql(db, u"INSERT INTO store (id, code, name, price, price_curr_id, status, how, tax, active, in_xml, "
                      u"kind, family) VALUES (1, 'AB-1', 'Стол', 10, 3, 0, 1, 0, 1, 1, 0, 1), "
                      u"(2, 'C-2', 'Стул', 20, 0, 0, 2, 0, 1, 1, 0, 2)"_s);
    // Both goods sit in section 2, so a line that names no section has to leave these rows
    // untouched.
    runFixtureSql(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (2, 1, 1), (2, 2, 2)"_s);
    // The personal value is reached through its own code «P-7» on goods 2; its price, currency,
    // count and tax live in store_add, apart from the goods row.
    runFixtureSql(db, u"INSERT INTO store_add (store_id, param_value_id, code, price, price_curr_id, status, how, "
                      u"tax) VALUES (2, 7, 'P-7', 5, 3, 0, 0, 0)"_s);
    runFixtureSql(db, u"INSERT INTO info (id, name, isfolder, tlevel, tindex, absindex) VALUES (20, 'Цвет', 0, 0, 0, 0)"_s);
    // Inserted in this order, value 100 is goods 1's first characteristic row by rowid and 101 its
    // second; the characteristic cases rely on that order when they speak of the first value.
    runFixtureSql(db, u"INSERT INTO info_value (info_id, id, name, pos) VALUES (20, 100, 'Красный', 1), "
                      u"(20, 101, 'Синий', 2)"_s);
    runFixtureSql(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (1, 20, 100), (1, 20, 101)"_s);
    // Section 30 is a top-level branch with the highest absindex, and 31 has the name a later path
    // ends in but a different parent, so a path through 30 must make a new section rather than
    // reuse 31.
    runFixtureSql(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex, active, istype) VALUES "
                      u"(30, 'Техника', 0, 0, 10, 1, 0), (31, 'Телефоны', 3, 2, 3, 1, 0)"_s);
    // Section 31 sits under «Раздел 2» (3): the rows after it move on by one.
    runFixtureSql(db, u"UPDATE topic SET absindex = absindex + 1 WHERE absindex >= 3 AND id <> 31"_s);
    runFixtureSql(db, u"UPDATE topic SET tlevel = 2 WHERE id = 31"_s);
    // A cell later names this supplier in lower case, which must still find this row.
    runFixtureSql(db, u"INSERT INTO provider (id, name, pos) VALUES (1, 'Поставщик А', 1)"_s);
}

// The four status texts are indexed 0 to 3, and a status cell reads as the index of the text it
// matches; cases replace the list through RunCase::settings.
ImportProfile profileOf(const QList<ImportColumn> &columns)
{
    ImportProfile p;
    p.columns = columns;
    p.status = {u"Есть"_s, u"Нет"_s, u"Ждем"_s, u"Заказ"_s};
    return p;
}

// Joining with '\n' turns the case's list into one text, so an empty QString in the list becomes
// an empty input line.
exchange::TabLines linesOf(const QStringList &lines)
{
    return exchange::TabLines::fromText(lines.join(u'\n'));
}

QVariant valueOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return dbtest::scalar(db, sql, values);
}

// One table-driven case: the columns and the optional profile changes build the ImportProfile, the
// lines go to runTsvImport, and check inspects both the database and the returned counters and
// log.
struct RunCase
{
    // Used as the gtest parameter name at instantiation, so it may hold only letters, digits and
    // underscores.
    const char *name;
    // Each column is {kind, number, mark}; the number is 0 except for Characteristic columns,
    // where it is the characteristic's id 20, and the mark decides whether the column may change
    // goods that are found rather than added.
    QList<ImportColumn> columns;
    // May be empty; the test calls it only when set, after profileOf has filled the status texts.
    std::function<void(ImportProfile &)> settings;
    QStringList lines;
    std::function<void(const QSqlDatabase &, const TsvImportResult &)> check;
};

class TsvImportRun : public dbtest::ShopDbTest, public testing::WithParamInterface<RunCase>
{
};

// Every case starts from a new shop filled by fillImportShop, so no case sees another's changes.
TEST_P(TsvImportRun, LinesChangeTheShopAsTheirColumnsSay)
{
    const RunCase &c = GetParam();
    const QString shop = newShop();
    const QSqlDatabase db = open(shop);
    fillImportShop(db);
    ImportProfile settings = profileOf(c.columns);
    if (c.settings)
        c.settings(settings);
    // newGoodsTopicId 3 is the section that goods added without a section cell go to, as the
    // unmarked-price case asserts for N-1 and N-2.
    const TsvImportResult result =
        runTsvImport({.db = db, .shopFolder = shop, .lines = linesOf(c.lines), .settings = settings,
                      .newGoodsTopicId = 3});
    c.check(db, result);
}

// Code finds the goods and is not marked; Price is marked, so it rewrites the goods it finds.
const QList<ImportColumn> kCodePrice{{Code, 0, false}, {Price, 0, true}};

INSTANTIATE_TEST_SUITE_P(
    Cases, TsvImportRun,
    testing::Values(
        RunCase{"CodeFindsGoodsWithoutRegardToCaseOrTrailingBlanksButNotLeadingOnes",
                kCodePrice,
                {},
                {u"ab-1 \t20,5"_s, u" c-2\t30"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    // "ab-1 " finds goods 1 despite case and the trailing blank, and "20,5" reads
                    // with its comma as 20.5; " c-2" with its leading blank finds nothing, so
                    // goods 2 keeps 20 and that line counts as skipped.
                    EXPECT_EQ(valueOf(db, u"SELECT price FROM store WHERE id = 1"_s).toDouble(), 20.5);
                    // No currency named: the stored one stays.
                    EXPECT_EQ(valueOf(db, u"SELECT price_curr_id FROM store WHERE id = 1"_s).toInt(), 3);
                    EXPECT_EQ(valueOf(db, u"SELECT price FROM store WHERE id = 2"_s).toDouble(), 20.0);
                    EXPECT_EQ(r.updatedGoods, 1);
                    EXPECT_EQ(r.skippedLines, 1);
                }},
        RunCase{"QuantityWithATrailingBlankIsZeroAndWithAPlusIsRead",
                {{Code, 0, false}, {How, 0, true}},
                {},
                {u"AB-1\t5 "_s, u"C-2\t+5"_s},
                [](const QSqlDatabase &db, const TsvImportResult &) {
                    // "5 " with a trailing blank is no whole number and stores 0, while "+5"
                    // stores 5.
                    EXPECT_EQ(valueOf(db, u"SELECT how FROM store WHERE id = 1"_s).toInt(), 0);
                    EXPECT_EQ(valueOf(db, u"SELECT how FROM store WHERE id = 2"_s).toInt(), 5);
                }},
        RunCase{"ACountBelowZeroIsStoredAndOneBeyond32BitsRefusesItsLineAndTheLogSaysWhich",
                {{Code, 0, false}, {How, 0, true}, {MinOrder, 0, true}},
                [](ImportProfile &p) { p.addNewGoods = true; },
                {u"AB-1\t4294967296\t1"_s, u"C-2\t-3\t1"_s, u"NEW-1\t7\t99999999999999999999999"_s,
                 u"NEW-2\t2147483647\t-0"_s, u"NEW-3\t-2147483648\t-2"_s, u"NEW-4\t-2147483649\t1"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    // The refused lines change nothing: the goods keep their counts.
                    EXPECT_EQ(valueOf(db, u"SELECT how FROM store WHERE id = 1"_s).toInt(), 1);
                    // NEW-1 is refused for its minimum order alone, so no goods is added although
                    // its count 7 was fine; NEW-4 fails the same way with a count one below the
                    // 32-bit range.
                    EXPECT_EQ(valueOf(db, u"SELECT COUNT(*) FROM store WHERE code = 'NEW-1'"_s).toInt(), 0);
                    EXPECT_EQ(valueOf(db, u"SELECT COUNT(*) FROM store WHERE code = 'NEW-4'"_s).toInt(), 0);
                    // A count below 0 is a count like any other.
                    EXPECT_EQ(valueOf(db, u"SELECT how FROM store WHERE id = 2"_s).toInt(), -3);
                    // The 32-bit bounds themselves are stored; toLongLong reads them back without
                    // narrowing.
                    EXPECT_EQ(valueOf(db, u"SELECT how FROM store WHERE code = 'NEW-2'"_s).toLongLong(), 2147483647);
                    EXPECT_EQ(valueOf(db, u"SELECT how FROM store WHERE code = 'NEW-3'"_s).toLongLong(), -2147483648LL);
                    EXPECT_EQ(valueOf(db, u"SELECT min_order FROM store WHERE code = 'NEW-3'"_s).toInt(), -2);
                    // Three refused lines (1, 3 and 6), two added goods (NEW-2 and NEW-3) and one
                    // updated goods (C-2 with -3).
                    EXPECT_EQ(r.refusedLines, 3);
                    EXPECT_EQ(r.addedGoods, 2);
                    EXPECT_EQ(r.updatedGoods, 1);
                    // Log lines count input lines and columns from 1, so the quantity column is №2
                    // and the minimum-order column №3.
                    ASSERT_EQ(r.log.size(), 3);
                    EXPECT_EQ(r.log.at(0), u"Строка 1: значение \"4294967296\" в колонке №2 (Количество) меньше "
                                           u"-2147483648 или больше 2147483647, строка пропущена."_s);
                    EXPECT_TRUE(r.log.at(1).startsWith(u"Строка 3: значение \"99999999999999999999999\" в колонке №3"_s));
                    EXPECT_TRUE(r.log.at(2).startsWith(u"Строка 6: значение \"-2147483649\" в колонке №2"_s));
                }},
        RunCase{"TextsLongerThanTheirColumnsAreCutThereAndTheLogSaysSo",
                {{Code, 0, false}, {Name, 0, true}, {Meas, 0, true}, {Characteristic, 20, true}},
                [](ImportProfile &p) { p.addNewGoods = true; },
                {u"NEW-1\t"_s + QString(300, u'Я') + u"\t"_s + QString(25, u'ш') + u"\t"_s + QString(256, u'ц'),
                 u"AB-1\tСтол\tшт"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    // The name is cut from 300 to 255 characters, the measure from 25 to 20, and
                    // the characteristic value from 256 to 255, which is then stored as a new
                    // value of characteristic 20.
                    EXPECT_EQ(valueOf(db, u"SELECT name FROM store WHERE code = 'NEW-1'"_s).toString(), QString(255, u'Я'));
                    EXPECT_EQ(valueOf(db, u"SELECT meas FROM store WHERE code = 'NEW-1'"_s).toString(), QString(20, u'ш'));
                    EXPECT_EQ(valueOf(db, u"SELECT COUNT(*) FROM info_value WHERE name = ?"_s, {QString(255, u'ц')}).toInt(),
                              1);
                    // One log line per cut field, in column order; the second line's texts fit and
                    // add nothing.
                    EXPECT_EQ(r.log,
                              (QStringList{
                                  u"Строка 1: текст поля \"Наименование\" длиннее 255 символов, сохранены первые 255."_s,
                                  u"Строка 1: текст поля \"Ед. измерения\" длиннее 20 символов, сохранены первые 20."_s,
                                  u"Строка 1: текст поля \"Характеристика\" длиннее 255 символов, сохранены первые 255."_s}));
                }},
        RunCase{"APersonalCodeChangesOnlyThatValuesMarkedFields",
                {{Code, 0, false}, {Price, 0, true}, {How, 0, true}, {Name, 0, true}, {Tax, 0, false}},
                {},
                {u"p-7\t99 EUR\t3\tДругое\t7"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    // "p-7" matches the personal value's code regardless of case, so the line
                    // counts as an updated value, not as updated goods.
                    EXPECT_EQ(r.updatedValues, 1);
                    EXPECT_EQ(valueOf(db, u"SELECT price FROM store_add"_s).toDouble(), 99.0);
                    // "99 EUR" gives price 99 with currency 4, whereas a bare number, as in the
                    // first case, keeps the stored currency.
                    EXPECT_EQ(valueOf(db, u"SELECT price_curr_id FROM store_add"_s).toInt(), 4);
                    EXPECT_EQ(valueOf(db, u"SELECT how FROM store_add"_s).toInt(), 3);
                    // Tax is not marked, so the found value keeps its tax 0 although the cell says
                    // 7.
                    EXPECT_EQ(valueOf(db, u"SELECT tax FROM store_add"_s).toDouble(), 0.0);
                    // A personal-value line does not reach the goods row: the marked name column
                    // leaves goods 2 named «Стул».
                    EXPECT_EQ(valueOf(db, u"SELECT name FROM store WHERE id = 2"_s).toString(), u"Стул"_s);
                }},
        RunCase{"APriceColumnNotMarkedLeavesFoundGoodsButPricesNewOnes",
                {{Code, 0, false}, {Price, 0, false}},
                [](ImportProfile &p) { p.addNewGoods = true; },
                {u"AB-1\t50"_s, u"N-1\t100 usd"_s, u"N-2\t7"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    EXPECT_EQ(r.addedGoods, 2);
                    // The found goods ignores the unmarked price; new goods take it, "100 usd"
                    // giving currency 3 and the bare "7" currency 0.
                    EXPECT_EQ(valueOf(db, u"SELECT price FROM store WHERE id = 1"_s).toDouble(), 10.0);
                    EXPECT_EQ(valueOf(db, u"SELECT price || '/' || price_curr_id FROM store WHERE code = 'N-1'"_s)
                                  .toString(),
                              u"100.0/3"_s);
                    EXPECT_EQ(valueOf(db, u"SELECT price_curr_id FROM store WHERE code = 'N-2'"_s).toInt(), 0);
                    // New goods: the defaults of the line and of a new goods.
                    EXPECT_EQ(valueOf(db, u"SELECT step_order || min_order || active || in_xml || w || h || "
                                          u"(family = id) || seo_title FROM store WHERE code = 'N-2'"_s)
                                  .toString(),
                              u"11116404801{NAME}"_s);
                    // No section column: the section chosen for new goods.
                    EXPECT_EQ(dbtest::column(db, u"SELECT topic_id FROM topic_store WHERE store_id IN "
                                                 u"(SELECT id FROM store WHERE code LIKE 'N-%')"_s),
                              (QVariantList{3, 3}));
                }},
        RunCase{"WithEmptyStatusTextsAnEmptyCellIsOnOrder",
                {{Code, 0, false}, {Status, 0, true}},
                [](ImportProfile &p) { p.status = {}; },
                {u"AB-1\t"_s, u"C-2\tесть"_s},
                [](const QSqlDatabase &db, const TsvImportResult &) {
                    // With all four texts empty, an empty cell equals every one and index 3 is
                    // compared first, giving 3; "есть" matches none and is asserted to read as 0.
                    EXPECT_EQ(valueOf(db, u"SELECT status FROM store WHERE id = 1"_s).toInt(), 3);
                    EXPECT_EQ(valueOf(db, u"SELECT status FROM store WHERE id = 2"_s).toInt(), 0);
                }},
        RunCase{"ASectionPathIsMadeUnderItsParentThenFoundByItsCode",
                {{Code, 0, false}, {Section, 0, false}},
                [](ImportProfile &p) {
                    // The backslash divides the cell's path into section names.
                    p.addNewGoods = true;
                    p.divChar = u"\\"_s;
                },
                {u"N-1\tТехника\\Телефоны"_s, u"N-2\tтехника\\ТЕЛЕФОНЫ  "_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    // Only one section is made: the first line creates «Телефоны» under 30, and
                    // the second line, differing in case and trailing blanks, finds it through the
                    // code saved in topic_code instead of making another.
                    EXPECT_EQ(r.addedSections, 1);
                    // The made section is told apart from 31 by its id; its 1/30/12 shows tindex
                    // holding the parent id 30, the way 31 holds 3.
                    const qint64 made =
                        valueOf(db, u"SELECT id FROM topic WHERE name = 'Телефоны' AND id <> 31"_s).toLongLong();
                    // The saved code is the path as the first line wrote it, divider included.
                    EXPECT_EQ(valueOf(db, u"SELECT code FROM topic_code WHERE topic_id = ?"_s, {made}).toString(),
                              u"Техника\\Телефоны"_s);
                    EXPECT_EQ(dbtest::column(db, u"SELECT topic_id FROM topic_store WHERE store_id IN "
                                                 u"(SELECT id FROM store WHERE code LIKE 'N-%') ORDER BY pos"_s),
                              (QVariantList{made, made}));
                    // The save walk: the new section right after its parent, the
                    // sections after it moved on.
                    EXPECT_EQ(valueOf(db, u"SELECT tlevel || '/' || tindex || '/' || absindex FROM topic "
                                          u"WHERE id = ?"_s,
                                      {made})
                                  .toString(),
                              u"1/30/12"_s);
                    // Absindex 12 puts the new section right after its parent 30, the last branch,
                    // while the rest keep the fixture's order with 31 after section 3.
                    EXPECT_EQ(dbtest::column(db, u"SELECT id FROM topic ORDER BY absindex"_s),
                              (QVariantList{1, 2, 3, 31, 4, 5, 6, 7, 8, 9, 10, 30, made}));
                }},
        RunCase{"WithCapitalsAnUpperCaseNameFindsTheSection",
                {{Code, 0, false}, {Section, 0, false}},
                [](ImportProfile &p) {
                    p.addNewGoods = true;
                    p.divChar = u"/"_s;
                    // upcase capitalises each name before the search, so «РАЗДЕЛ 2» becomes
                    // «Раздел 2» and finds section 3 without making a new one.
                    p.upcase = true;
                },
                {u"N-1\tкаталог товаров/РАЗДЕЛ 2"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    EXPECT_EQ(r.addedSections, 0);
                    EXPECT_EQ(valueOf(db, u"SELECT topic_id FROM topic_store WHERE store_id = "
                                          u"(SELECT id FROM store WHERE code = 'N-1')"_s)
                                  .toInt(),
                              3);
                }},
        RunCase{"ACharacteristicCellReplacesTheFirstValueOrRemovesItWhenEmpty",
                {{Code, 0, false}, {Characteristic, 20, true}},
                {},
                {u"AB-1\tзелёный"_s, u"C-2\tсиний"_s},
                [](const QSqlDatabase &db, const TsvImportResult &) {
                    // «зелёный» matches no value of 20, so it is made as a new value; goods 1's
                    // first row (100) now points to it, and the second row with 101 stays in
                    // place.
                    const QVariant green = valueOf(db, u"SELECT id FROM info_value WHERE name = 'зелёный'"_s);
                    ASSERT_TRUE(green.isValid());
                    EXPECT_EQ(dbtest::column(db, u"SELECT value_id FROM store_info WHERE store_id = 1 ORDER BY rowid"_s),
                              (QVariantList{green, 101}));
                    // «синий» finds «Синий» and is given to the goods that had none.
                    EXPECT_EQ(dbtest::column(db, u"SELECT value_id FROM store_info WHERE store_id = 2"_s),
                              QVariantList{101});
                }},
        RunCase{"PointingTheFirstValueAtOneTheGoodsHoldsDropsTheFirstRow",
                {{Code, 0, false}, {Characteristic, 20, true}},
                {},
                {u"AB-1\tСиний"_s},
                [](const QSqlDatabase &db, const TsvImportResult &) {
                    // Goods 1 already holds 101 in its second row, so pointing its first row at
                    // 101 drops that row instead of leaving two rows with one value.
                    EXPECT_EQ(dbtest::column(db, u"SELECT value_id FROM store_info WHERE store_id = 1"_s),
                              QVariantList{101});
                }},
        RunCase{"AnEmptyCharacteristicCellRemovesTheFirstValueOnlyWhenMarked",
                {{Code, 0, false}, {Characteristic, 20, true}, {Characteristic, 20, false}},
                {},
                {u"AB-1\t\t"_s},
                [](const QSqlDatabase &db, const TsvImportResult &) {
                    // Both cells are empty and only 101 is left: the marked column removes the
                    // first value, and the unmarked one removes nothing more.
                    EXPECT_EQ(dbtest::column(db, u"SELECT value_id FROM store_info WHERE store_id = 1"_s),
                              QVariantList{101});
                }},
        RunCase{"APicturePathIsCutPrefixedAndTakesTheNativeSeparator",
                {{Code, 0, false}, {Picture, 0, true}},
                [](ImportProfile &p) {
                    p.addNewGoods = true;
                    // howCut and addText are applied to the cell's path before it is saved; the
                    // results below show the prefix joined to the path with '/' throughout.
                    p.howCut = u"1"_s;
                    p.addText = u"C:\\pics\\"_s;
                },
                {u"N-1\t/img/a.jpg"_s, u"AB-1\t/img/b.jpg"_s},
                [](const QSqlDatabase &db, const TsvImportResult &) {
                    // A new goods gets an icons record tied to its id, with name_table "store" and
                    // the default sizes 120 by 150.
                    EXPECT_EQ(valueOf(db, u"SELECT base_url || '|' || name_table || '|' || icon_h || '|' || icon_w "
                                          u"FROM icons WHERE elem_id = (SELECT id FROM store WHERE code = 'N-1')"_s)
                                  .toString(),
                              u"C:/pics/img/a.jpg|store|120|150"_s);
                    // Goods 1's record is found by the code "store1", the table name followed by
                    // the goods id, and its path is rewritten because the picture column is
                    // marked.
                    EXPECT_EQ(valueOf(db, u"SELECT base_url FROM icons WHERE code = 'store1'"_s).toString(),
                              u"C:/pics/img/b.jpg"_s);
                }},
        RunCase{"BlankLinesAddNothingAndAStartRowSkipsTheHeading",
                {{Code, 0, false}, {Name, 0, true}},
                [](ImportProfile &p) {
                    p.addNewGoods = true;
                    // startRow 2 begins reading at the second line, past the heading.
                    p.startRow = 2;
                }, {u"Артикул\tНаименование"_s, QString(), u"\t "_s, u"N-1\tНовый"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    // The empty line and the line of a tab and a blank add nothing: two lines
                    // count as skipped and the store grows from 2 rows to 3.
                    EXPECT_EQ(r.addedGoods, 1);
                    EXPECT_EQ(r.skippedLines, 2);
                    EXPECT_EQ(dbtest::rowCount(db, u"store"_s), 3);
                }},
        RunCase{"WithoutACodeColumnEveryLineIsANewGoods",
                {{Name, 0, true}, {Provider, 0, false}},
                [](ImportProfile &p) { p.addNewGoods = true; },
                {u"Стол\tпоставщик а"_s, u"Стол\tНикто"_s},
                [](const QSqlDatabase &db, const TsvImportResult &r) {
                    // With no code column nothing can be found, so the same name «Стол» gives two
                    // new goods and no update.
                    EXPECT_EQ(r.addedGoods, 2);
                    EXPECT_EQ(r.updatedGoods, 0);
                    // "поставщик а" finds supplier 1 regardless of case; the unknown «Никто»
                    // leaves provider_id 0.
                    EXPECT_EQ(dbtest::column(db, u"SELECT provider_id FROM store WHERE id > 2 ORDER BY id"_s),
                              (QVariantList{1, 0}));
                }},
        RunCase{"AStartRowPastTheLastLineStillRunsTheResets",
                {{Code, 0, false}, {How, 0, true}},
                [](ImportProfile &p) {
                    // There is only one line, so startRow 5 reads none; the resets of counts and
                    // activity still apply to every goods.
                    p.startRow = 5;
                    p.resetHow = true;
                    p.resetActive = true;
                },
                {u"AB-1\t9"_s},
                [](const QSqlDatabase &db, const TsvImportResult &) {
                    // Both goods start with how and active above 0, so a sum of 0 shows that each
                    // was reset and that the line's 9 was never read.
                    EXPECT_EQ(valueOf(db, u"SELECT SUM(how) + SUM(active) FROM store"_s).toInt(), 0);
                }}),
    [](const auto &info) { return std::string(info.param.name); });

class TsvImportFailure : public dbtest::ShopDbTest
{
};

TEST_F(TsvImportFailure, AWriteFailingOnALineLeavesTheShopAsItWas)
{
    const QString shop = newShop();
    const QSqlDatabase db = open(shop);
    fillImportShop(db);
    // The shop refuses the third line's goods, after the resets and two lines.
    runFixtureSql(db, u"CREATE TRIGGER refuse_bad BEFORE INSERT ON store WHEN NEW.code = 'BAD' "
                      u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    // The snapshot joins each goods' fields into one text per row, so any change made by the
    // resets or the lines shows as a differing row.
    const QVariantList before = dbtest::column(
        db, u"SELECT id || price || how || status || active FROM store ORDER BY id"_s);
    // The key_value counters of the "values" table are compared too, so any counter moved during
    // the failed run must be back as well.
    const QVariant counters = valueOf(db, u"SELECT GROUP_CONCAT(key_value) FROM \"values\""_s);
    ImportProfile settings = profileOf({{Code, 0, false}, {Price, 0, true}, {Section, 0, false}});
    settings.addNewGoods = true;
    settings.resetPrice = true;
    settings.resetHow = true;
    settings.resetActive = true;
    const QStringList lines{u"AB-1\t1"_s, u"N-1\t2\tНовый раздел"_s, u"BAD\t3"_s, u"C-2\t4"_s, u"N-2\t5"_s};
    // No newGoodsTopicId is passed here; the failure arrives as a thrown platform::Failure, not
    // through a result.
    EXPECT_THROW(runTsvImport({.db = db, .shopFolder = shop, .lines = linesOf(lines), .settings = settings}),
                 platform::Failure);
    EXPECT_EQ(dbtest::column(db, u"SELECT id || price || how || status || active FROM store ORDER BY id"_s),
              before);
    // The 12 sections are the fixture's own plus 30 and 31, so «Новый раздел» was undone and no
    // path code was kept.
    EXPECT_EQ(dbtest::rowCount(db, u"topic"_s), 12);
    EXPECT_EQ(dbtest::rowCount(db, u"topic_code"_s), 0);
    EXPECT_EQ(valueOf(db, u"SELECT GROUP_CONCAT(key_value) FROM \"values\""_s), counters);
}

TEST_F(TsvImportFailure, AnUnreadablePictureHeightGivesNewRecordsTheDefault)
{
    const QString shop = newShop();
    const QSqlDatabase db = open(shop);
    // Appending adds an [IconAuto_store] section to the shop's Shop.ini; the leading newline keeps
    // its heading on a line of its own.
    QFile ini(QDir(shop).filePath(u"Shop.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    // "12a" is not a whole number, so the height falls back to 120, while the readable width 90
    // and colour 255 are used.
    ini.write("\n[IconAuto_store]\nIconHeight=12a\nIconWidth=90\nBackColor=255\n");
    ini.close();
    // The picture column is not marked, yet a new goods still gets its record.
    ImportProfile settings = profileOf({{Code, 0, false}, {Picture, 0, false}});
    settings.addNewGoods = true;
    runTsvImport({.db = db, .shopFolder = shop, .lines = linesOf({u"N-1\tc:\\a.jpg"_s}), .settings = settings,
                  .newGoodsTopicId = 3});
    // The backslash of "c:\a.jpg" comes back as '/'.
    EXPECT_EQ(valueOf(db, u"SELECT icon_h || '/' || icon_w || '/' || color_back || '/' || base_url FROM icons"_s)
                  .toString(),
              u"120/90/255/c:/a.jpg"_s);
}

TEST(TsvCells, WholeNumbersStatusesAndSectionNames)
{
    // Texts 1 and 3 are equal, so the order of comparison decides which index a match gives.
    const std::array<QString, 4> texts{u"Есть"_s, u"Нет"_s, u"Ждем"_s, u"Нет"_s};
    // Equal texts: "Под заказ" is compared first.
    EXPECT_EQ(statusOfText(u"нет", texts), 3);
    EXPECT_EQ(statusOfText(u"ЖДЕМ", texts), 2);
    EXPECT_EQ(statusOfText(u"Есть", texts), 0);
    // wholeNumberOf allows leading blanks and a sign, but reads a trailing blank, an exponent, an
    // empty cell, a lone sign and a value beyond 32 bits all as 0, with no refusal as ParseCount
    // has.
    for (const auto &[cell, number] : {std::pair{u"  -12", -12}, std::pair{u"+5", 5}, std::pair{u"5 ", 0},
                                       std::pair{u"1e3", 0}, std::pair{u"", 0}, std::pair{u"+", 0},
                                       std::pair{u"99999999999", 0}})
        EXPECT_EQ(wholeNumberOf(QStringView(cell)), number) << QString::fromUtf16(cell).toStdString();
    // Counts: what is no whole number reads as 0; a whole number outside
    // 32 bits is refused, one below 0 is kept.
    for (const auto &[cell, count] :
         {std::pair{u"  12", exchange::CountCell{12, false}}, std::pair{u"+5", exchange::CountCell{5, false}},
          std::pair{u"5 ", exchange::CountCell{}}, std::pair{u"abc", exchange::CountCell{}},
          std::pair{u"-0", exchange::CountCell{}}, std::pair{u"2147483647", exchange::CountCell{2147483647, false}},
          std::pair{u"2147483648", exchange::CountCell{0, true}}, std::pair{u"-1", exchange::CountCell{-1, false}},
          std::pair{u" -2147483648", exchange::CountCell{-2147483648LL, false}},
          std::pair{u"-2147483649", exchange::CountCell{0, true}}, std::pair{u"-", exchange::CountCell{}},
          std::pair{u"99999999999999999999999", exchange::CountCell{0, true}},
          std::pair{u"-99999999999999999999999", exchange::CountCell{0, true}}})
        EXPECT_EQ(exchange::ParseCount(cell), count) << QString::fromUtf16(cell).toStdString();
    // The doubled divider gives an empty piece that is dropped, leaving three names.
    EXPECT_EQ(sectionNames(u"А\\Б\\\\В"_s, u"\\"_s), (QStringList{u"А"_s, u"Б"_s, u"В"_s}));
    // An empty divider keeps the whole path as one name.
    EXPECT_EQ(sectionNames(u"А\\Б"_s, QString()), QStringList{u"А\\Б"_s});
    // The first letter is made upper case and the rest lower case.
    EXPECT_EQ(capitalised(u"тЕЛЕФОНЫ"_s), u"Телефоны"_s);
    // Only trailing spaces, tabs and carriage returns go and the leading blank stays, matching
    // code lookups that ignore trailing blanks but not leading ones.
    EXPECT_EQ(withoutTrailingBlanks(u" a \t\r "), u" a"_s);
}

} // namespace
