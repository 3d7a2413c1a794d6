// The goods of a section (statement, columns, row colours) and the code/name
// search of the goods picker.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/goods/GoodsQuery.h"
#include "catalog/goods/GoodsSearch.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/SqlGridModel.h"

#include <QColor>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using catalog::GoodsMatch;

namespace {

// Fixture with three sections whose ids do not follow their tree order, plus helpers that insert
// goods and placements. It empties the section, placement and goods tables first.
class GoodsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        for (const char16_t *table : {u"topic", u"topic_store", u"store"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QStringView(table).toString()));
        // Sections in tree order 30, 10, 20 (absindex), ids deliberately out of order.
        section(30, 0, 0);
        section(10, 1, 1);
        section(20, 2, 0);
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    void section(qint64 id, int absIndex, int level)
    {
        ASSERT_TRUE(exec(db, u"INSERT INTO topic (id, name, absindex, tlevel, tindex) VALUES (?,?,?,?,0)"_s,
                         {id, u"Раздел %1"_s.arg(id), absIndex, level}));
    }
    void goods(qint64 id, const QString &code, const QString &name)
    {
        // Price and status are derived from the id: goods 2 gets price 21 and status 2, and goods
        // 5 gets status 1.
        ASSERT_TRUE(exec(
            db, u"INSERT INTO store (id, code, name, price, status, active, how) VALUES (?,?,?,?,?,1,5)"_s,
            {id, code, name, 10.5 * double(id), int(id % 4)}));
    }
    void place(qint64 topic, qint64 store, int pos)
    {
        ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?,?,?)"_s,
                         {topic, store, pos}));
    }

    QSqlDatabase db;
};

} // namespace

// A percent sign becomes '*' and a double quote becomes a single quote, then the text is cut to
// 255 characters. In the fourth case, 254 letters plus "**" is 256 long, so one star is kept. A
// null text stays null.
TEST(GoodsSearchText, QuotesAndPercentSignsAreReplacedThenCut)
{
    const struct
    {
        QString typed;
        QString shown;
    } cases[] = {
        {u"50%"_s, u"50*"_s},
        {u"дюйм \"5\""_s, u"дюйм '5'"_s},
        {QString(300, u'ж'), QString(255, u'ж')},
        {QString(254, u'a') + u"%%"_s, QString(254, u'a') + u"*"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(catalog::normalizedSearchText(c.typed), c.shown) << c.typed.left(20).toStdString();
}

// Matching ignores case in Cyrillic too, including Ё. '_' and '*' are literal characters, and a
// single quote is just text. A lone backslash finds nothing.
TEST_F(GoodsTest, FindsCodeOrNameLiterallyIgnoringCaseInAnyAlphabet)
{
    goods(1, u"KT-1"_s, u"Электрический Чайник"_s);
    goods(2, u"a_b"_s, u"Ёлочная игрушка"_s);
    goods(3, u"axb"_s, u"Скидка 50*"_s);
    goods(4, u"O'Brien"_s, u"Скидка 50%"_s);
    for (qint64 id = 1; id <= 4; ++id)
        place(10, id, int(id));
    const struct
    {
        QString text;
        QList<qint64> goods;
    } cases[] = {
        {u"чайник"_s, {1}},  {u"ЁЛОЧН"_s, {2}},     {u"kt-"_s, {1}}, {u"a_b"_s, {2}}, // "_" is no wildcard
        {u"50*"_s, {3}},     // "*" neither, and "%" never reaches the search
        {u"o'brien"_s, {4}}, // a quote is part of the bound text
        {u"\\"_s, {}},       {u"нет такого"_s, {}},
    };
    for (const auto &c : cases) {
        QList<qint64> found;
        for (const GoodsMatch &match : catalog::findGoods(db, c.text))
            found.append(match.storeId);
        EXPECT_EQ(found, c.goods) << c.text.toStdString();
    }
}

// Matches follow tree order (absindex 30, 10, 20), then position within each section. The
// placement in the missing section 99 comes last. Goods 3 does not match.
TEST_F(GoodsTest, MatchesComeInTreeOrderThenPlacementOrderAndEnterCyclesThem)
{
    goods(1, u"X1"_s, u"Чайник малый"_s);
    goods(2, u"X2"_s, u"Чайник большой"_s);
    goods(3, u"X3"_s, u"Кофейник"_s);
    place(20, 1, 1);
    place(10, 2, 9);
    place(10, 1, 3);
    place(30, 2, 5);
    place(99, 1, 1); // a section that is gone
    place(10, 3, 1);
    const QList<GoodsMatch> expected = {{30, 2}, {10, 1}, {10, 2}, {20, 1}, {99, 1}};
    EXPECT_EQ(catalog::findGoods(db, u"чайник"_s), expected);

    catalog::GoodsSearch search;
    QList<GoodsMatch> visited;
    // Six calls on five matches wrap around to the first. The change of case in the text does not
    // restart the walk.
    for (int enter = 0; enter < 6; ++enter)
        visited.append(*search.next(db, u"ЧАЙНИК"_s).match);
    EXPECT_EQ(visited, expected + QList<GoodsMatch>{expected.first()});
    search.restart();
    EXPECT_EQ(search.next(db, u"чайник"_s).match, expected.first());
    // Another text starts at its first match.
    EXPECT_EQ(search.next(db, u"чайник"_s).match, expected.at(1));
    // The same text continues from the last match, while a different text starts again at its own
    // first match.
    EXPECT_EQ(search.next(db, u"ник"_s).match, expected.first());

    // Each count gives the prefix of the full list; a count above five gives all five.
    for (qsizetype count = 1; count <= expected.size() + 1; ++count)
        EXPECT_EQ(catalog::firstGoodsMatches(db, u"чайник"_s, count), expected.mid(0, count)) << count;

    // When nothing matches, the step still returns the normalized text.
    const catalog::GoodsSearch::Step none = search.next(db, u"самовар \"100%\""_s);
    EXPECT_FALSE(none.match.has_value());
    EXPECT_EQ(none.text, u"самовар '100*'"_s);
}

TEST_F(GoodsTest, FirstMatchesAreTheFirstOfEveryMatchWhereverTheWalkStops)
{
    // The first section holds more placements than the walk reads: a text
    // found early is answered by the walk, one found only past its limit, in
    // a later section or in a section gone, by the index; the answers agree
    // with the full listing for every count.
    ASSERT_TRUE(exec(db, u"BEGIN"_s));
    // Section 30 holds ten more placements than the walk reads, so goods crowd+1 is beyond the
    // walk's limit.
    const qint64 crowd = catalog::kWalkedPlacements + 10;
    for (qint64 id = 1; id <= crowd; ++id) {
        goods(id, u"K%1"_s.arg(id), id == 7 ? u"Чайник ранний"_s : u"Кофейник %1"_s.arg(id));
        place(30, id, int(id));
    }
    goods(crowd + 1, u"L1"_s, u"Чайник поздний"_s);
    place(30, crowd + 1, int(crowd + 1));
    place(10, crowd + 1, 1);
    goods(crowd + 2, u"L2"_s, u"Самовар"_s);
    place(20, crowd + 2, 2);
    place(99, crowd + 2, 1); // a section that is gone
    goods(crowd + 3, u"L3"_s, u"Самовар угольный"_s);
    place(99, crowd + 3, 0);
    // Goods 7 also appears later, in section 20, so its answers come from two sections.
    place(20, 7, 5);
    ASSERT_TRUE(exec(db, u"COMMIT"_s));

    for (const QString &text : {u"чайник"_s, u"самовар"_s, u"кофейник 4"_s, u"K"_s, u"нет такого"_s}) {
        const QList<GoodsMatch> all = catalog::findGoods(db, text);
        for (const qsizetype count :
             {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(4), qsizetype(2000)})
            EXPECT_EQ(catalog::firstGoodsMatches(db, text, count), all.mid(0, count))
                << text.toStdString() << " " << count;
    }
    // Section 20 comes first, then the missing section 99 ordered by position: crowd+3 at 0 before
    // crowd+2 at 1.
    EXPECT_EQ(catalog::findGoods(db, u"самовар"_s),
              (QList<GoodsMatch>{{20, crowd + 2}, {99, crowd + 3}, {99, crowd + 2}}));
}

// Positions -1, NULL and 1 order as -1, 0, 1 in both the full listing and the limited one.
TEST_F(GoodsTest, FirstMatchesKeepTheFullOrderWhenAPlacementHasNoPosition)
{
    // A placement without a position lists as position 0, between the
    // negative ones and the positive ones, as the full listing orders it.
    goods(1, u"A"_s, u"Чайник первый"_s);
    goods(2, u"B"_s, u"Чайник второй"_s);
    goods(3, u"C"_s, u"Чайник третий"_s);
    place(30, 1, -1);
    place(30, 3, 1);
    ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (30, 2, NULL)"_s));
    const QList<GoodsMatch> expected = {{30, 1}, {30, 2}, {30, 3}};
    EXPECT_EQ(catalog::findGoods(db, u"чайник"_s), expected);
    for (qsizetype count = 1; count <= 4; ++count)
        EXPECT_EQ(catalog::firstGoodsMatches(db, u"чайник"_s, count), expected.mid(0, count)) << count;
}

TEST_F(GoodsTest, TheSearchReadsOnlyThePlacementsOfTheGoodsFoundAlsoInOlderShops)
{
    using ::testing::HasSubstr;
    // The ids are passed as one bound text value, not as separate parameters.
    const QVariantList ids{u"[3,5,8]"_s};
    const std::string steps = queryPlan(db, catalog::goodsPlacementsSql(), ids);
    EXPECT_THAT(steps, HasSubstr("SEARCH topic_store USING INDEX topic_store_goods (store_id=?)"));

    // A shop made before the index existed gets it when its tables are checked at opening.
    ASSERT_TRUE(exec(db, u"DROP INDEX topic_store_goods"_s));
    EXPECT_THAT(queryPlan(db, catalog::goodsPlacementsSql(), ids),
                ::testing::Not(HasSubstr("topic_store_goods")));
    core::db::createMissingTables(db);
    // After createMissingTables the plan is identical to the one with the original index.
    EXPECT_EQ(queryPlan(db, catalog::goodsPlacementsSql(), ids), steps);
}

TEST_F(GoodsTest, ManyGoodsFoundComeInTheSameOrderAsAFew)
{
    // Beyond the goods read by index the search passes over every placement;
    // the order is the same: tree order, then each section's.
    ASSERT_TRUE(exec(db, u"BEGIN"_s));
    // More matching goods than the index probe reads. Section 10 gets position many - id, so its
    // matches come in descending id order.
    const qint64 many = catalog::kProbedGoods + 5;
    QList<GoodsMatch> expected;
    for (qint64 id = 1; id <= many; ++id) {
        goods(id, u"M%1"_s.arg(id), u"Чайник %1"_s.arg(id));
        place(20, id, int(id));
        place(10, id, int(many - id));
    }
    goods(many + 1, u"N"_s, u"Кофейник"_s);
    place(10, many + 1, 0);
    ASSERT_TRUE(exec(db, u"COMMIT"_s));
    for (qint64 id = many; id >= 1; --id)
        expected.append({10, id});
    for (qint64 id = 1; id <= many; ++id)
        expected.append({20, id});
    EXPECT_EQ(catalog::findGoods(db, u"чайник"_s), expected);

    // Ids far apart (goods brought in with ids of their own) are found as well,
    // and a goods not found between them stays out.
    const qint64 far = qint64(1) << 40;
    goods(far, u"F"_s, u"Чайник дальний"_s);
    place(30, far, 0);
    goods(far - 1, u"G"_s, u"Кофейник дальний"_s);
    place(30, far - 1, 1);
    expected.prepend({30, far});
    EXPECT_EQ(catalog::findGoods(db, u"чайник"_s), expected);
}

TEST_F(GoodsTest, SectionGoodsComeInPlacementOrderWithTheirColumns)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM currency"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO currency (id, name) VALUES (7, 'грн')"_s));
    goods(1, u"A"_s, u"Первый"_s);
    goods(2, u"B"_s, u"Второй"_s);
    goods(3, u"C"_s, u"Третий"_s);
    ASSERT_TRUE(exec(db, u"DELETE FROM provider"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO provider (id, name) VALUES (4, 'Оптовик')"_s));
    // Goods 2 gets a value in every column, including the currency and provider joins, so every
    // declared column can be checked on row 0.
    ASSERT_TRUE(exec(db, u"UPDATE store SET price_curr_id = 7, dprice_curr_id = 7, pprice_curr_id = 7, "
                         "price = 1234567.89, disc_price = 1, prov_price = 2, provider_id = 4, meas = 'шт', "
                         "in_xml = 1 WHERE id = 2"_s));
    place(10, 1, 5);
    place(10, 2, 2);
    place(20, 3, 1);

    core::db::SqlGridModel model;
    model.setColumns(catalog::goodsColumns());
    model.setQuery(db, catalog::goodsInSectionSql(), {10}, u"id"_s, catalog::goodsInSectionOrder());
    // Goods 2 (pos 2) lists before goods 1 (pos 5), and goods 3, placed only in section 20, is
    // absent.
    EXPECT_EQ(model.keys(), (QList<qint64>{2, 1}));
    // Every declared column is a column of the statement (goods 2 has a value in each).
    for (const core::db::GridColumn &column : model.columns())
        EXPECT_TRUE(model.value(0, column.field).isValid()) << column.field.toStdString();
    auto cell = [&](int row, const QString &field) {
        return model.data(model.index(row, model.columnOf(field))).toString();
    };
    // The price is shown with space grouping and a decimal comma.
    EXPECT_EQ(cell(0, u"price"_s), u"1 234 567,89"_s);
    EXPECT_EQ(cell(0, u"price_curr"_s), u"грн"_s);
    // Row 0 is goods 2 with status 2, and row 1 is goods 1 with status 1.
    EXPECT_EQ(cell(0, u"status"_s), u"Ожидается"_s);
    EXPECT_EQ(cell(1, u"status"_s), u"Отсутствует"_s);
    EXPECT_EQ(model.headerData(model.columnOf(u"prov_name"_s), Qt::Horizontal).toString(), u"Имя"_s);
}

// When several rules apply, the later one wins. An inactive goods gets grey text over its status
// colour but keeps the kind's background. how 0 sets italic. Unknown status 7 and kind 5 leave
// both colours unset, and none of these cases strikes the row out.
TEST(GoodsRowStyle, LaterRulesWin)
{
    const QColor none;
    const struct
    {
        int status, kind;
        bool active;
        qint64 how;
        QColor foreground, background;
        bool italic;
    } cases[] = {
        {0, 0, true, 1, none, none, false},
        {1, 0, true, 1, QColor(152, 0, 0), none, false},
        {2, 1, true, 1, QColor(152, 152, 0), QColor(244, 244, 231), false},
        {3, 2, true, 0, QColor(0, 152, 0), QColor(231, 244, 240), true},
        {1, 2, false, 3, QColor(190, 190, 190), QColor(231, 244, 240), false},
        {0, 0, false, 0, QColor(190, 190, 190), none, true},
        {7, 5, true, 2, none, none, false},
    };
    for (const auto &c : cases) {
        const core::db::CellStyle style = catalog::goodsRowStyle(c.status, c.kind, c.active, c.how);
        EXPECT_EQ(style.foreground, c.foreground) << c.status << c.kind << c.active << c.how;
        EXPECT_EQ(style.background, c.background) << c.status << c.kind << c.active << c.how;
        EXPECT_EQ(style.italic, c.italic) << c.status << c.kind << c.active << c.how;
        EXPECT_FALSE(style.strikeOut);
    }
}
