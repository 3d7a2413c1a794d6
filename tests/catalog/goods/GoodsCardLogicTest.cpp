// The goods card's logic over a small shop: the save and its checks, the one
// article-code rule, characteristic assignments, personal values and families.
#include "tests/catalog/goods/GoodsFixture.h"

#include "catalog/goods/ArticleCodes.h"
#include "catalog/goods/AssignmentTree.h"
#include "catalog/goods/GoodsCharacteristics.h"
#include "catalog/goods/GoodsFamily.h"
#include "catalog/goods/GoodsRecord.h"
#include "catalog/goods/PersonalValues.h"
#include "core/base/ProgramIni.h"

#include <gmock/gmock.h>

// gtest finds this overload for QString values, so failure messages print the text as quoted UTF-8
// instead of raw bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;

namespace {

class GoodsCardLogicTest : public goodstest::GoodsDbTest
{
protected:
    // The tables of assignments, characteristics and parameters are emptied. Goods 1 and 2 get the
    // codes Ёлка-1 and DOG. Parameter 1 gets values 10, 11 and 12, and both goods get a personal
    // code for value 10.
    void SetUp() override
    {
        GoodsDbTest::SetUp();
        for (const char *table : {"store_add", "store_info", "store_param", "info", "info_value", "param",
                                  "param_value"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QLatin1String(table)));
        goods(1, u"Ёлка-1"_s);
        goods(2, u"DOG"_s);
        ASSERT_TRUE(exec(db, u"INSERT INTO param (id, name, tlevel, absindex, isfolder, phis_type) VALUES "
                             u"(1, 'Размер', 0, 0, 0, 0)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO param_value (id, param_id, name, pos) VALUES (10, 1, 'S', 1), "
                             u"(11, 1, 'M', 2), (12, 1, 'L', 3)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO store_add (store_id, param_value_id, code) VALUES (1, 10, 'ёлка-s'), "
                             u"(2, 10, 'пёс-s')"_s));
    }
};

TEST_F(GoodsCardLogicTest, OneCodeSpaceOverGoodsAndPersonalValues)
{
    // A holder is a goods id and a parameter value id, where 0 stands for the goods' main code;
    // taken tells whether the code clashes for that holder.
    struct Case
    {
        const char16_t *what;
        QString code;
        catalog::CodeHolder holder;
        bool taken;
    };
    // The cases show the code rules. Codes compare without case, including Ё against ё. A holder's
    // own code is free. A goods' personal codes also block its main code, and its main code blocks
    // its personal ones. "%" is matched literally, and a longer code does not match a prefix.
    const Case cases[] = {
        {u"another goods' code, other case and ё", u"ЁЛКА-1"_s, {2, 0}, true},
        {u"another goods' code, Latin case", u"dog"_s, {1, 0}, true},
        {u"the goods' own code", u"ёлка-1"_s, {1, 0}, false},
        {u"this goods' personal code", u"ЁЛКА-S"_s, {1, 0}, true},
        {u"empty", QString(), {1, 0}, false},
        {u"personal: the goods' own main code", u"ЁЛКА-1"_s, {1, 11}, true},
        {u"personal: its own row", u"ЁЛКА-S"_s, {1, 10}, false},
        {u"personal: another goods' code of the same value", u"ПЁС-S"_s, {1, 10}, true},
        {u"a pattern character is plain", u"ёлка%"_s, {2, 0}, false},
        {u"a longer code", u"ёлка-11"_s, {2, 0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::articleCodeTaken(db, c.code, c.holder), c.taken) << QString::fromUtf16(c.what).toStdString();

    // Pseudo codes also compare without case. The goods' own pseudo code is not a clash, and an
    // empty one is never taken.
    ASSERT_TRUE(exec(db, u"UPDATE store SET seo_psu = 'Yolka' WHERE id = 1"_s));
    EXPECT_TRUE(catalog::pseudoCodeTaken(db, u"YOLKA"_s, 2));
    EXPECT_FALSE(catalog::pseudoCodeTaken(db, u"YOLKA"_s, 1));
    EXPECT_FALSE(catalog::pseudoCodeTaken(db, QString(), 2));
}

// The code look-ups find their candidates through the code columns' indexes
// in the case-insensitive collation: every answer equals the one the same
// look-up gives by reading every row, once those indexes are dropped, over
// codes whose letter case is not a plain one-to-one mapping.
TEST_F(GoodsCardLogicTest, CodeLookUpsThroughTheIndexesAnswerAsTheScan)
{
    // The stored codes include letters whose case mapping is not one to one (ß, dotless ı, final
    // sigma, the titlecase ǅ, the ﬀ ligature), a surrogate-pair emoji, LIKE wildcards, a backslash
    // and surrounding spaces.
    const QStringList stored = {u"ТВ-0123"_s, u"Straße"_s, u"STRASSE"_s, u"ıi"_s,  u"Σίσυφος"_s,
                                u"ǅem"_s,     u"ﬀ-2"_s,    u"😀-1"_s,     u"a%b"_s, u"a_b"_s,
                                u"a\\b"_s,    u" тв-1 "_s, u"ЁЖ-ё"_s,    u"x1"_s};
    QStringList asked = {u"тв-0123"_s, u"ТВ-0123 "_s, u"STRASSE"_s, u"strasse"_s, u"STRAẞE"_s,  u"straße"_s,
                         u"II"_s,      u"ıI"_s,       u"İi"_s,      u"ΣΊΣΥΦΟΣ"_s, u"σίσυφοσ"_s, u"ǄEM"_s,
                         u"ǆem"_s,     u"FF-2"_s,     u"ﬀ-2"_s,     u"😀-1"_s,     u"a%B"_s,     u"axb"_s,
                         u"A_B"_s,     u"A\\B"_s,     u" ТВ-1 "_s,  u"тв-1"_s,    u"ёж-Ё"_s,    u"ЕЖ-Е"_s,
                         u"X1"_s,      u"x"_s,        u"ёлка-1"_s,  u"ЁЛКА-S"_s,  u"Пёс-s"_s,   u"nothing"_s};
    // Each stored code is also asked exactly as stored, so every row gets at least one exact
    // match.
    asked += stored;
    // Goods 100+i holds stored[i] as both code and pseudo code. Its value-11 row holds the next
    // goods' code in lower case, and the modulo wraps the last one, i = 13 giving (13 + 1) % 14 =
    // 0, back to "тв-0123".
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const qint64 id = 100 + i;
        goods(id, stored.at(i));
        ASSERT_TRUE(exec(db, u"UPDATE store SET seo_psu = ? WHERE id = ?"_s, {stored.at(i), id}));
        // Each personal value holds the code of the next goods in other case.
        ASSERT_TRUE(exec(db, u"INSERT INTO store_add (store_id, param_value_id, code) VALUES (?, 11, ?)"_s,
                         {id, stored.at((i + 1) % stored.size()).toLower()}));
    }
    // A goods without any code makes NULL codes part of the rows searched.
    ASSERT_TRUE(exec(db, u"INSERT INTO store (id, name) VALUES (300, 'без кода')"_s));
    // The holders are no goods, goods 1 from SetUp, goods 100 and 101 owning stored codes, and
    // value 11 of goods 100 and 113.
    const QList<catalog::CodeHolder> holders = {{0, 0}, {1, 0}, {100, 0}, {101, 0}, {100, 11}, {113, 11}};
    // One line per asked code: a 'C' or '-' for each holder, then for goods 0, 100 and 101 the
    // pseudo check and both halves of checkGoodsCodes. Two runs can then be compared as plain
    // string lists.
    const auto answers = [&] {
        QStringList lines;
        for (const QString &code : asked) {
            QString line = code + u':';
            for (const catalog::CodeHolder &holder : holders)
                line += catalog::articleCodeTaken(db, code, holder) ? u'C' : u'-';
            for (const qint64 goodsId : {qint64(0), qint64(100), qint64(101)}) {
                line += catalog::pseudoCodeTaken(db, code, goodsId) ? u'P' : u'-';
                const catalog::GoodsCodeCheck both = catalog::checkGoodsCodes(db, goodsId, code, code);
                line += both.codeTaken ? u'c' : u'-';
                line += both.pseudoCodeTaken ? u'p' : u'-';
            }
            lines.append(line);
        }
        return lines;
    };
    const QStringList indexed = answers();
    // Without these indexes the same look-ups must read every row, which gives the reference
    // answers.
    for (const char *index : {"store_code_nocase", "store_psu_nocase", "store_add_code_nocase"})
        ASSERT_TRUE(exec(db, u"DROP INDEX "_s + QLatin1String(index)));
    EXPECT_EQ(indexed, answers());
    // Neither all taken nor all free: the comparison has both kinds of answer.
    const QString all = indexed.join(QString());
    EXPECT_TRUE(all.contains(u'C') && all.contains(u'P') && all.contains(u'-'));
}

TEST_F(GoodsCardLogicTest, SaveChecksTheBoxesAsTyped)
{
    // Each case reloads goods 2 so that edits from the earlier cases do not carry over.
    auto form = [&] {
        catalog::GoodsForm f = *catalog::loadGoodsForm(db, 2);
        return f;
    };
    struct Case
    {
        const char16_t *what;
        std::function<void(catalog::GoodsForm &)> edit;
        QStringList messages;
        // stored is nullptr when the case leaves the stored values unchecked.
        const char16_t *stored; // price, how, meas after a save
    };
    // A refused save stores nothing, as the unchanged price 10 shows. A code clash is the only
    // message reported, even with a bad price. Letters in the quantity are not refused; they store
    // 1. A bad sale price is named by the sale tick box's caption.
    const Case cases[] = {
        {u"empty price is 0", [](auto &f) { f.price.clear(); }, {}, u"0.0|5|"},
        {u"negative price", [](auto &f) { f.price = u"-5"_s; }, {u"Неправильное значение в поле \"Цена\""_s},
         u"10.0|5|"},
        {u"letters in the quantity", [](auto &f) { f.how = u"много"_s; }, {}, u"10.0|1|"},
        {u"unit cut", [](auto &f) { f.meas = QString(25, u'ш'); }, {}, nullptr},
        {u"grouped price", [](auto &f) { f.price = u"1 234,5"_s; }, {}, u"1234.5|5|"},
        {u"code clash hides the bad price",
         [](auto &f) {
             f.code = u"ёлка-1"_s;
             f.price = u"abc"_s;
         },
         {u"Товар с артикулом \"ёлка-1\" уже существует!"_s},
         u"10.0|5|"},
        {u"bad sale price named by its tick box",
         [](auto &f) {
             f.sale = true;
             f.discPrice = u"1,2,3"_s;
         },
         {u"Неправильное значение в поле \"Распродажа по цене\""_s},
         u"10.0|5|"},
    };
    for (const Case &c : cases) {
        // Each case starts from price 10, quantity 5 and no unit.
        ASSERT_TRUE(exec(db, u"UPDATE store SET price = 10, how = 5, meas = NULL WHERE id = 2"_s));
        catalog::GoodsForm f = form();
        c.edit(f);
        EXPECT_EQ(catalog::saveGoodsForm(db, 2, f, {}), c.messages) << QString::fromUtf16(c.what).toStdString();
        if (c.stored) {
            EXPECT_EQ(scalar(db, u"SELECT price || '|' || how || '|' || ifnull(meas, '') FROM store WHERE id = 2"_s)
                          .toString(),
                      QString::fromUtf16(c.stored))
                << QString::fromUtf16(c.what).toStdString();
        }
    }
    EXPECT_EQ(scalar(db, u"SELECT length(meas) FROM store WHERE id = 2"_s).toInt(), 0); // the last case reset it
    catalog::GoodsForm f = form();
    f.meas = QString(25, u'ш');
    // A unit of 25 characters is saved without a message and stored with length 20.
    ASSERT_TRUE(catalog::saveGoodsForm(db, 2, f, {}).isEmpty());
    EXPECT_EQ(scalar(db, u"SELECT length(meas) FROM store WHERE id = 2"_s).toInt(), 20);
}

TEST_F(GoodsCardLogicTest, NewGoodsIsPlacedWithItsSaveAndRemembersTheValuesUsed)
{
    // The row exists before the form is filled; the save below then fills and places it.
    const qint64 id = catalog::insertNewGoods(db, shopDir);
    catalog::GoodsForm f = catalog::newGoodsForm(shopDir);
    EXPECT_EQ(f.how, u"100"_s);
    EXPECT_EQ(f.tax, u"0,00"_s);
    EXPECT_EQ(f.seoDescr, u"{DESCR}"_s);
    f.name = u"Новый"_s;
    f.tax = u"1,5"_s;
    f.meas = u"шт"_s;
    f.how = u"7"_s;
    const qint64 posBefore = counter("topic_store_pos");
    // NewGoodsPlacement{5} places the new goods in section 5 with the next counter value, so its
    // position is posBefore + 1.
    ASSERT_TRUE(catalog::saveGoodsForm(db, id, f, {}, catalog::NewGoodsPlacement{5}).isEmpty());
    // The values remembered in shopDir become the next form's defaults, with the tax shown at two
    // decimals ("1,5" comes back as "1,50").
    catalog::rememberNewGoodsValues(shopDir, f);
    EXPECT_EQ(sectionGoods(5), QList<qint64>{id});
    EXPECT_EQ(sectionPositions(5), QList<qint64>{posBefore + 1});
    // A new goods gets the size 500 by 400, and its family is its own id.
    EXPECT_EQ(scalar(db, u"SELECT w || 'x' || h || ' ' || family FROM store WHERE id = ?"_s, {id}).toString(),
              u"500x400 "_s + QString::number(id));
    const catalog::GoodsForm next = catalog::newGoodsForm(shopDir);
    EXPECT_EQ(next.tax, u"1,50"_s);
    EXPECT_EQ(next.meas, u"шт"_s);
    EXPECT_EQ(next.how, u"7"_s);

    // A cancelled add leaves nothing and its id is never given again.
    const qint64 cancelled = catalog::insertNewGoods(db, shopDir);
    catalog::discardNewGoods(db, cancelled);
    EXPECT_FALSE(scalar(db, u"SELECT id FROM store WHERE id = ?"_s, {cancelled}).isValid());
    // Discarding deletes the row, and the next id is still higher than the cancelled one.
    EXPECT_GT(catalog::insertNewGoods(db, shopDir), cancelled);
}

TEST_F(GoodsCardLogicTest, SalePriceAfterPercent)
{
    // Every text in the cases parses, so the optional is dereferenced without a check.
    const auto m = [](const char16_t *text) { return *core::Money::parseLocale(QString::fromUtf16(text)); };
    struct Case
    {
        const char16_t *price, *percent, *sale; // nullptr: no sale
    };
    // For example, 200 at 10 % gives 180,00 and 10,10 at 15 % gives 8,58. A percent of 0, a
    // negative one or one above 100 gives no sale, and 100 % gives 0,00.
    const Case cases[] = {{u"200", u"10", u"180,00"}, {u"10,10", u"15", u"8,58"}, {u"200", u"0", nullptr},
                          {u"200", u"150", nullptr},  {u"200", u"-10", nullptr},  {u"200", u"100", u"0,00"}};
    for (const Case &c : cases) {
        const auto sale = catalog::salePriceAfterPercent(m(c.price), m(c.percent));
        ASSERT_EQ(sale.has_value(), c.sale != nullptr) << QString::fromUtf16(c.percent).toStdString();
        if (sale) {
            EXPECT_EQ(catalog::moneyText(*sale), QString::fromUtf16(c.sale));
        }
    }
}

TEST_F(GoodsCardLogicTest, CharacteristicAssignmentsKeepOneValueAndCopyReadsFirst)
{
    // Folder 1 holds the characteristics 2 (colour, with values 20 and 21) and 3 (weight, with
    // value 30).
    ASSERT_TRUE(exec(db, u"INSERT INTO info (id, name, tlevel, absindex, isfolder) VALUES (1, 'Вещи', 0, 0, 1), "
                         u"(2, 'Цвет', 1, 1, 0), (3, 'Вес', 1, 2, 0)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO info_value (id, info_id, name, pos) VALUES (20, 2, 'Красный', 1), "
                         u"(21, 2, 'Синий', 2), (30, 3, '1 кг', 1)"_s));
    // An import gave goods 1 two colours.
    ASSERT_TRUE(exec(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (1, 2, 20), (1, 2, 21), "
                         u"(2, 3, 30)"_s));
    // Lists a goods' assignments as info:value pairs sorted by both ids, or an empty string when
    // it has none.
    auto held = [&](qint64 goods) {
        return scalar(db, u"SELECT group_concat(info_id || ':' || value_id, ' ') FROM (SELECT * FROM store_info "
                          u"WHERE store_id = ? ORDER BY info_id, value_id)"_s,
                      {goods})
            .toString();
    };
    // The tree has one node per row of info: the folder and the two characteristics.
    const QList<catalog::AssignmentNode> tree = catalog::characteristicTree(db, 1);
    ASSERT_EQ(tree.size(), 3);
    EXPECT_EQ(tree[1].parent, 0);
    EXPECT_EQ(tree[1].caption(), u"Цвет: Красный"_s); // one node for both values
    EXPECT_FALSE(tree[2].assigned);

    // Assigning replaces both colours with the single value 21.
    catalog::assignCharacteristic(db, 1, 2, 21);
    EXPECT_EQ(held(1), u"2:21"_s);

    catalog::copyCharacteristics(db, 1, 1); // the goods itself: nothing changes
    EXPECT_EQ(held(1), u"2:21"_s);
    catalog::copyCharacteristics(db, 1, 2); // replaces all, also characteristics the source lacks
    EXPECT_EQ(held(1), u"3:30"_s);

    // The name is found without regard to case. An empty name adds nothing and returns 0. Adding
    // "красный" creates a new value with a higher id even though "Красный" exists, and assigns it
    // in place of 21.
    EXPECT_EQ(catalog::findCharacteristicValue(db, 2, u"КРАСНЫЙ"_s), 20);
    EXPECT_EQ(catalog::addCharacteristicValue(db, 1, 2, QString()), 0);
    const qint64 added = catalog::addCharacteristicValue(db, 1, 2, u"красный"_s);
    EXPECT_GT(added, 21);
    EXPECT_EQ(held(1), u"2:"_s + QString::number(added) + u" 3:30"_s);

    // The search matches part of a name without case. "%" is literal and matches no name until
    // value 21 is renamed to contain it.
    EXPECT_EQ(catalog::searchCharacteristicValue(db, 2, u"ИН"_s), 21);
    EXPECT_EQ(catalog::searchCharacteristicValue(db, 2, u"%"_s), 0);
    ASSERT_TRUE(exec(db, u"UPDATE info_value SET name = '50% скидка' WHERE id = 21"_s));
    EXPECT_EQ(catalog::searchCharacteristicValue(db, 2, u"0% С"_s), 21);

    catalog::resetAllCharacteristics(db, 1);
    EXPECT_EQ(held(1), QString());
}

TEST_F(GoodsCardLogicTest, PersonalValuesWriteRules)
{
    // The form carries the price text 12,5, the code X-1 and the quantity 3, used below.
    catalog::PersonalForm form{u"12,5"_s, u"Новая цена"_s, u""_s, u"Новая такса"_s, u"X-1"_s, u"3"_s, 0, 1};
    // Lists goods 1's personal rows as value:price:code:quantity, with 0 and '-' standing for
    // NULL.
    auto rows = [&] {
        return scalar(db, u"SELECT group_concat(param_value_id || ':' || ifnull(price, 0) || ':' || ifnull(code, '-') || ':' "
                          u"|| ifnull(how, 0), ' ') FROM (SELECT * FROM store_add WHERE store_id = 1 ORDER BY param_value_id)"_s)
            .toString();
    };
    // Several rows selected: the code goes to none of them.
    EXPECT_EQ(catalog::writePersonalValues(db, 1, 11, {11, 12}, false, true, form), QString());
    EXPECT_EQ(rows(), u"10:0:ёлка-s:0 11:12.5:-:3 12:12.5:-:3"_s);
    // One row: the code is written; an existing code is refused.
    EXPECT_EQ(catalog::writePersonalValues(db, 1, 11, {11}, false, true, form), QString());
    // One row selected while the cursor stays on the row holding the code: the
    // code would repeat in the selected row.
    EXPECT_EQ(catalog::writePersonalValues(db, 1, 11, {12}, false, true, form),
              u"Товар с артикулом \"X-1\" уже существует!"_s);
    // After the refusal, row 12 still has no code and X-1 stays on row 11.
    EXPECT_EQ(rows(), u"10:0:ёлка-s:0 11:12.5:X-1:3 12:12.5:-:3"_s);
    form.code = u"ПЁС-S"_s;
    EXPECT_EQ(catalog::writePersonalValues(db, 1, 12, {12}, false, true, form),
              u"Товар с артикулом \"ПЁС-S\" уже существует!"_s);
    form.code.clear();
    form.price = u"12.5"_s;
    // A point decimal is refused in the personal price box.
    EXPECT_EQ(catalog::writePersonalValues(db, 1, 12, {12}, false, true, form),
              u"Неправильное значение в поле \"Новая цена\""_s);
    form.price = u"-2"_s;
    form.how = u"abc"_s;
    // All values with an empty code box: every code is emptied.
    EXPECT_EQ(catalog::writePersonalValues(db, 1, 10, {10, 11, 12}, true, true, form), QString());
    // A negative price is accepted, the quantity "abc" is stored as 0, and each code becomes empty
    // rather than NULL.
    EXPECT_EQ(rows(), u"10:-2.0::0 11:-2.0::0 12:-2.0::0"_s);

    // Resetting the parameter unassigns it, but the personal rows of its values remain.
    catalog::assignParameter(db, 1, 1);
    catalog::resetParameter(db, 1, 1);
    EXPECT_FALSE(catalog::parameterAssigned(db, 1, 1));
    EXPECT_EQ(catalog::personalValues(db, 1, 1).size(), 3); // the personal values stay
    EXPECT_TRUE(catalog::personalValues(db, 1, 1).at(2).personal);
    // Only the personal rows of values 10 and 12 are deleted.
    catalog::resetPersonalValues(db, 1, {10, 12});
    EXPECT_EQ(rows(), u"11:-2.0::0"_s);
}

TEST_F(GoodsCardLogicTest, FamilyMoves)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
    // 1 is the card's goods (no family yet); 2, 3, 4 a family numbered 3; 5 alone; 6 with family 0.
    for (const auto &[id, family] : {std::pair{1, 1}, {2, 3}, {3, 3}, {4, 3}, {5, 5}, {6, 0}, {7, 7}})
        ASSERT_TRUE(exec(db, u"INSERT INTO store (id, family, price) VALUES (?, ?, ?)"_s, {id, family, 10 - id}));
    auto families = [&] {
        return scalar(db, u"SELECT group_concat(id || ':' || family, ' ') FROM (SELECT * FROM store ORDER BY id)"_s)
            .toString();
    };
    // Goods 2 brings its whole family 3, that is 2, 3 and 4, along.
    catalog::addToFamily(db, 1, 1, {2}); // brings all three along
    catalog::addToFamily(db, 1, 1, {6}); // a goods of no family comes alone
    EXPECT_EQ(families(), u"1:1 2:1 3:1 4:1 5:5 6:1 7:7"_s);
    QList<qint64> members;
    for (const catalog::FamilyMember &m : catalog::familyMembers(db, 1, 1))
        members << m.id;
    EXPECT_EQ(members, (QList<qint64>{6, 4, 3, 2})); // cheapest first

    // The removed goods 4 becomes a family of its own id.
    EXPECT_EQ(catalog::removeFromFamily(db, 1, 1, {4}), 1); // an ordinary member
    EXPECT_EQ(families(), u"1:1 2:1 3:1 4:4 5:5 6:1 7:7"_s);

    // Seen from 2's card: removing 1, which numbers the family, renumbers the rest with 2.
    EXPECT_EQ(catalog::removeFromFamily(db, 2, 1, {1}), 2);
    EXPECT_EQ(families(), u"1:1 2:2 3:2 4:4 5:5 6:2 7:7"_s);

    // Once 3 and 6 leave, only goods 2 remains in family 2, and its card lists no members.
    EXPECT_EQ(catalog::removeFromFamily(db, 2, 2, {3, 6}), 2);
    EXPECT_TRUE(catalog::familyMembers(db, 2, 2).isEmpty());
}

} // namespace
