// The goods search's index gives exactly what a pass with the shop's LIKE
// gives, keeps in step with every change of the goods, and is made for a shop
// that lacks it.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/GoodsSearchIndex.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

class GoodsSearchIndexTest : public ShopDbTest
{
protected:
    void SetUp() override { db = openNewShop(); }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    void addGoods(qint64 id, const QString &code, const QString &name)
    {
        ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name) VALUES (?, ?, ?)"_s, {id, code, name}));
    }

    static QList<qint64> sorted(QList<qint64> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QList<qint64> indexed(const QString &text) { return sorted(core::db::goodsContaining(db, text)); }
    QList<qint64> scanned(const QString &text) { return sorted(core::db::goodsContainingByScan(db, text)); }

    // Every text of the list answered alike by the index and by the scan.
    void expectSameAsScan(const QStringList &texts)
    {
        for (const QString &text : texts)
            EXPECT_EQ(indexed(text), scanned(text)) << "search text: " << text.toStdString();
    }

    void fillCatalogue();

    QSqlDatabase db;
};

// A small generated catalogue: words of both alphabets in every letter case,
// codes with dashes and digits, and texts with characters whose folding the
// index leaves to the LIKE (the Kelvin sign folds to "k", the Cyrillic small
// letter rounded ve to "в", the micro sign to a Greek letter).
void GoodsSearchIndexTest::fillCatalogue()
{
    const auto add = [this](qint64 id, const QString &code, const QString &name) {
        addGoods(id, code, name);
    };
    const QStringList words{u"Чайник"_s,    u"ЧАЙНИК"_s,  u"чайник"_s, u"Самовар"_s,     u"ёлка"_s,
                            u"ЁЛКА"_s,      u"Ёжик"_s,    u"kettle"_s, u"Kettle"_s,      u"ТВ"_s,
                            u"1200 Вт"_s,   u"вт"_s,      u"Ѐмко"_s,   u"Џем"_s,         u"«Утюг»"_s,
                            u"№5"_s,        u"50%_off"_s, u"a\\b"_s,   u"\u212Aettle"_s, u"\u1C80ода"_s,
                            u"5 \u00B5m"_s, u"Straße"_s,  u"ΣΟΦΙΑ"_s,  u"x\ty"_s};
    qint64 id = 0;
    for (int round = 0; round < 6; ++round) {
        for (qsizetype w = 0; w < words.size(); ++w) {
            const QString code = round % 2 ? u"ТВ-%1"_s.arg(1000 + id, 4, 10, QChar(u'0')) : u"tv%1"_s.arg(id);
            const QString name = words.at(w) + u' ' + words.at((w + round + 1) % words.size());
            add(++id, code, name);
        }
    }
    add(++id, u"Вт"_s, u"Я"_s);          // texts shorter than a piece of three
    add(++id, QString(), u"без кода"_s); // no code
}

TEST_F(GoodsSearchIndexTest, AnswersExactlyAsTheLikeScanOverAGeneratedCatalogue)
{
    fillCatalogue();
    // Found through the index, in any letter case, and nothing more or less.
    EXPECT_EQ(indexed(u"ёЛК"_s).size(), scanned(u"ёлк"_s).size());
    EXPECT_FALSE(indexed(u"ёЛК"_s).isEmpty());
    EXPECT_FALSE(indexed(u"вт"_s).isEmpty());
    expectSameAsScan({u"ЧАЙник"_s, u"чайник"_s, u"Самовар"_s, u"самовар кет"_s, u"ЁЛК"_s,
                      u"ёлка"_s,   u"ЕЛКА"_s,   u"ТВ-1012"_s, u"тв-10"_s,       u"TV1"_s,
                      u"Вт"_s,     u"вТ"_s,     u"Я"_s,       u"ЕЖ"_s,          u"ёж"_s,
                      u"kettle"_s, u"KETTLE"_s, u"ke"_s,      u"ЅЕ"_s,          u"ѐмк"_s,
                      u"ЏЕМ"_s,    u"«утюг"_s,  u"№5"_s,      u"50%_"_s,        u"%_"_s,
                      u"0%"_s,     u"a\\b"_s,   u"\\"_s,      u"вода"_s,        u"ВОДА"_s,
                      u"мм"_s,     u"5 µm"_s,   u"5 μm"_s,    u"STRASSE"_s,     u"straße"_s,
                      u"σοφια"_s,  u"x\ty"_s,   u"\"x"_s,     u"без"_s,         u"ничего такого"_s,
                      u"ab"_s,     u"a"_s,      u"Ч"_s,       QString()});
}

TEST_F(GoodsSearchIndexTest, EveryPlainCharacterFoldsInTheIndexAsInTheLike)
{
    // Each character of the plain set between two letters, and the search by
    // its upper and lower case forms, through the index and by the scan.
    QStringList texts;
    qint64 id = 0;
    core::db::Transaction transaction(db);
    for (char32_t c = 0x20; c <= 0x20BF; ++c) {
        const bool plain = (c <= 0x7E) || (c >= 0xA0 && c <= 0xBF) || (c >= 0x400 && c <= 0x45F) ||
                           (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || c == 0x2116 ||
                           (c >= 0x20A0 && c <= 0x20BF);
        if (!plain)
            continue;
        const QString ch = QString::fromUcs4(&c, 1);
        addGoods(++id, QString(), u"q"_s + ch + u"z"_s);
        texts << u"q"_s + ch.toUpper() + u"z"_s << u"Q"_s + ch.toLower() + u"Z"_s << ch.toUpper() + u"z"_s;
    }
    transaction.commit();
    expectSameAsScan(texts);
}

TEST_F(GoodsSearchIndexTest, KeptInStepWithInsertsChangesDeletesAndRollbacks)
{
    addGoods(1, u"A-1"_s, u"Чайник электрический"_s);
    addGoods(2, u"B-2"_s, u"Самовар"_s);
    addGoods(3, u"C-3"_s, u"Утюг"_s);
    EXPECT_EQ(indexed(u"чайник"_s), QList<qint64>{1});

    ASSERT_TRUE(exec(db, u"UPDATE store SET name = 'Кофеварка' WHERE id = 1"_s));
    ASSERT_TRUE(exec(db, u"UPDATE store SET code = 'ЧАЙНИК-7' WHERE id = 3"_s));
    ASSERT_TRUE(exec(db, u"UPDATE store SET price = 5 WHERE id = 2"_s)); // no text changed
    EXPECT_EQ(indexed(u"чайник"_s), QList<qint64>{3});
    EXPECT_EQ(indexed(u"кофевар"_s), QList<qint64>{1});
    EXPECT_EQ(indexed(u"самовар"_s), QList<qint64>{2});

    ASSERT_TRUE(exec(db, u"DELETE FROM store WHERE id = 3"_s));
    EXPECT_EQ(indexed(u"чайник"_s), QList<qint64>{});

    {
        // A change undone takes its index entries with it.
        core::db::Transaction transaction(db);
        addGoods(4, u"D-4"_s, u"Чайник новый"_s);
        ASSERT_TRUE(exec(db, u"UPDATE store SET name = 'Чайник' WHERE id = 2"_s));
        EXPECT_EQ(indexed(u"чайник"_s), (QList<qint64>{2, 4}));
    }
    EXPECT_EQ(indexed(u"чайник"_s), QList<qint64>{});
    EXPECT_EQ(indexed(u"самовар"_s), QList<qint64>{2});

    // A row replaced whole: the conflict's delete takes the old text's pieces.
    ASSERT_TRUE(exec(db, u"INSERT OR REPLACE INTO store (id, code, name) VALUES (2, 'E-5', 'Утюг')"_s));
    EXPECT_EQ(indexed(u"самовар"_s), QList<qint64>{});
    EXPECT_EQ(indexed(u"утюг"_s), QList<qint64>{2});
    // A row kept by an ignored insert keeps its pieces; a row moved onto
    // another's id replaces it.
    ASSERT_TRUE(exec(db, u"INSERT OR IGNORE INTO store (id, code, name) VALUES (2, 'F-6', 'Самовар')"_s));
    EXPECT_EQ(indexed(u"утюг"_s), QList<qint64>{2});
    EXPECT_EQ(indexed(u"са"_s), QList<qint64>{});
    ASSERT_TRUE(exec(db, u"UPDATE OR REPLACE store SET id = 2 WHERE id = 1"_s));
    EXPECT_EQ(indexed(u"утюг"_s), QList<qint64>{});
    EXPECT_EQ(indexed(u"кофе"_s), QList<qint64>{2});
    expectSameAsScan({u"утюг"_s, u"самовар"_s, u"кофе"_s, u"E-5"_s, u"ут"_s, u"са"_s});
}

TEST_F(GoodsSearchIndexTest, MadeByTheFirstSearchOfAConnectionAndNeverStoredInTheShop)
{
    const QString shop = newShop();
    db = open(shop);
    const QString indexObjects = u"SELECT count(*) FROM sqlite_temp_master WHERE name IN ('store_search', "
                                 "'store_search_odd', 'store_search_insert', 'store_search_update', "
                                 "'store_search_delete')"_s;
    const QStringList tablesBefore = core::db::existingTableNames(db);
    addGoods(1, u"A-1"_s, u"Ёлка искусственная"_s);
    EXPECT_EQ(integers(db, indexObjects), QList<qint64>{0});
    EXPECT_EQ(indexed(u"ёлк"_s), QList<qint64>{1});
    // The FTS5 table, the goods checked by LIKE, three triggers.
    EXPECT_EQ(integers(db, indexObjects), QList<qint64>{5});
    EXPECT_EQ(core::db::existingTableNames(db), tablesBefore);
    EXPECT_EQ(integers(db, u"SELECT count(*) FROM sqlite_master WHERE name LIKE '%search%'"_s),
              QList<qint64>{0});

    // A one-character search needs no index; neither does a text outside the plain set.
    EXPECT_EQ(indexed(u"Ё"_s), QList<qint64>{1});

    // Another connection to the shop (the shop opened again) makes its own
    // from the goods as they are then.
    db = QSqlDatabase();
    db = open(shop);
    addGoods(2, u"B-2"_s, u"Ёлочные игрушки"_s);
    EXPECT_EQ(integers(db, indexObjects), QList<qint64>{0});
    EXPECT_EQ(indexed(u"ЁЛО"_s), QList<qint64>{2});
    addGoods(3, u"C-3"_s, u"Ёлка"_s);
    EXPECT_EQ(indexed(u"ёлк"_s), (QList<qint64>{1, 3}));
    EXPECT_EQ(indexed(u"ЕЛК"_s), QList<qint64>{}); // "Е" is no "Ё"

    // Rebuilt from the goods as they are.
    core::db::rebuildGoodsSearchIndex(db);
    EXPECT_EQ(indexed(u"ёлк"_s), (QList<qint64>{1, 3}));
}

} // namespace
