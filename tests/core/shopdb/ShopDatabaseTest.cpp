// The connection to a shop database: one program at a time, Unicode-aware
// matching, units of work, counters.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/Counters.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// The exact text the refused second connection must carry; it is compared verbatim with the
// failure's message, so a change to the wording where shops are opened must be mirrored here.
const QString kLockedMessage = u"База данных магазина уже открыта другой программой."_s;

class ShopDatabaseTest : public ShopDbTest
{
};

// While one connection holds the shop open, a second one must throw with kLockedMessage and leave
// no connection registered under its name. The first connection keeps writing. Once the first is
// closed, a fresh connection opens and sees that row.
TEST_F(ShopDatabaseTest, SecondConnectionToAnOpenShopIsRefusedWithTheMessage)
{
    const QString shop = newShop();
    {
        QSqlDatabase first = open(shop, u"first"_s);
        try {
            // The returned handle is dropped on purpose: reaching FAIL means the open did not
            // throw.
            open(shop, u"second"_s);
            FAIL() << "the second connection was accepted";
        } catch (const platform::Failure &failure) {
            EXPECT_EQ(failure.message(), kLockedMessage);
        }
        EXPECT_FALSE(QSqlDatabase::contains(u"second"_s));
        // The first connection is undisturbed and keeps writing.
        EXPECT_TRUE(exec(first, u"INSERT INTO store (name) VALUES ('x')"_s));
    }
    // The block has already destroyed the `first` handle, so no QSqlDatabase copy still refers to
    // the connection when it is closed; the same pattern follows for `second`.
    core::db::closeShopDatabase(u"first"_s);
    {
        QSqlDatabase second = open(shop, u"second"_s);
        // One row shows that the insert through "first" reached the file, and that the copied
        // template holds no store rows.
        EXPECT_EQ(rowCount(second, u"store"_s), 1);
    }
    // Closed, a shop leaves only its database file in the folder.
    core::db::closeShopDatabase(u"second"_s);
    // The list must be exactly shop.db, so any extra file that closing leaves in Tables fails the
    // check.
    EXPECT_EQ(QDir(shop + u"/Tables"_s).entryList(QDir::Files), QStringList{u"shop.db"_s});
}

// 4096 bytes of 'x' are not a database, so opening must throw and must not leave the default
// "dbtest" connection registered.
TEST_F(ShopDatabaseTest, UnusableFilesAreReported)
{
    const QString shop = emptyShop();
    QFile junk(core::db::shopDatabaseFile(shop));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_THROW(open(shop), platform::Failure);
    EXPECT_FALSE(QSqlDatabase::contains(u"dbtest"_s));

    // emptyShop creates Tables only under the returned folder, so "/missing" names a shop without
    // a Tables folder, where the database file cannot be created.
    const QString noTables = emptyShop() + u"/missing"_s;
    EXPECT_THROW(open(noTables), platform::Failure);
}

// The seeded names differ only in case, in Ё against Е, or contain the LIKE wildcards % and _ as
// plain characters. That lets each check below tell folding and wildcards apart.
class UnicodeMatchingTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        for (const QString &name :
             {u"Ёлка"_s, u"ёлочка"_s, u"Ель"_s, u"елка"_s, u"Apple"_s, u"a%b"_s, u"axb"_s, u"Шкаф-КУПЕ 2"_s})
            exec(db, u"INSERT INTO store (name) VALUES (?)"_s, {name});
    }
    void TearDown() override
    {
        // The handle is released before the base TearDown closes the connections this test opened.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // Returns the names matching the WHERE text with positional bindings, in id order, which is
    // the seeding order the expected lists follow.
    QStringList names(const QString &where, const QVariantList &values)
    {
        QStringList result;
        for (const QVariant &v :
             column(db, u"SELECT name FROM store WHERE "_s + where + u" ORDER BY id"_s, values))
            result.append(v.toString());
        return result;
    }
    QSqlDatabase db;
};

TEST_F(UnicodeMatchingTest, UpperAndLowerFoldRussianLetters)
{
    EXPECT_EQ(names(u"upper(name) = upper(?)"_s, {u"ёЛКА"_s}), QStringList{u"Ёлка"_s});
    EXPECT_EQ(names(u"lower(name) = lower(?)"_s, {u"шкаф-купе 2"_s}), QStringList{u"Шкаф-КУПЕ 2"_s});
    EXPECT_EQ(scalar(db, u"SELECT upper('ёлка Apple')"_s).toString(), u"ЁЛКА APPLE"_s);
    EXPECT_EQ(scalar(db, u"SELECT lower('ЁЛКА')"_s).toString(), u"ёлка"_s);
    // NULL stays NULL, and a number comes back as its text, "12".
    EXPECT_TRUE(scalar(db, u"SELECT upper(NULL)"_s).isNull());
    EXPECT_EQ(scalar(db, u"SELECT upper(12)"_s).toString(), u"12"_s);
}

TEST_F(UnicodeMatchingTest, LikeIgnoresCaseAndKeepsItsWildcards)
{
    struct Case
    {
        QString pattern;
        QStringList found;
    };
    // Ё and Е stay different letters here: "ёЛКА" finds Ёлка but not елка. A pattern without
    // wildcards must match the whole name, so "App" finds nothing. "a_b" finds the literal "a%b"
    // because _ takes any single character.
    const Case cases[] = {
        {u"ёЛКА"_s, {u"Ёлка"_s}},
        {u"ёл%"_s, {u"Ёлка"_s, u"ёлочка"_s}},
        {u"%ЛКА"_s, {u"Ёлка"_s, u"елка"_s}},
        {u"_ЛКА"_s, {u"Ёлка"_s, u"елка"_s}},
        {u"е_ь"_s, {u"Ель"_s}},
        {u"%"_s,
         {u"Ёлка"_s, u"ёлочка"_s, u"Ель"_s, u"елка"_s, u"Apple"_s, u"a%b"_s, u"axb"_s, u"Шкаф-КУПЕ 2"_s}},
        {u"a_b"_s, {u"a%b"_s, u"axb"_s}},
        {u"%купе%"_s, {u"Шкаф-КУПЕ 2"_s}},
        {u"%ЁЛ%"_s, {u"Ёлка"_s, u"ёлочка"_s}},
        {u"%%"_s, {u"Ёлка"_s, u"ёлочка"_s, u"Ель"_s, u"елка"_s, u"Apple"_s, u"a%b"_s, u"axb"_s, u"Шкаф-КУПЕ 2"_s}},
        {u"APPLE"_s, {u"Apple"_s}},
        {u"App"_s, {}},
        {u"%л%к%"_s, {u"Ёлка"_s, u"ёлочка"_s, u"елка"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(u"name LIKE ?"_s, {c.pattern}), c.found) << c.pattern.toStdString();

    // With '!' as the escape, "a!%b" needs a literal percent sign, and "a!_b" needs a literal
    // underscore that no name has.
    EXPECT_EQ(names(u"name LIKE ? ESCAPE '!'"_s, {u"a!%b"_s}), QStringList{u"a%b"_s});
    EXPECT_EQ(names(u"name LIKE ? ESCAPE '!'"_s, {u"a!_b"_s}), QStringList{});
    EXPECT_EQ(names(u"name NOT LIKE ?"_s, {u"%л%"_s}),
              (QStringList{u"Apple"_s, u"a%b"_s, u"axb"_s, u"Шкаф-КУПЕ 2"_s}));
    // A NULL operand or a NULL escape yields NULL, while an escape of two characters makes the
    // statement fail.
    EXPECT_TRUE(scalar(db, u"SELECT NULL LIKE 'a'"_s).isNull());
    EXPECT_TRUE(scalar(db, u"SELECT 'a' LIKE 'a' ESCAPE NULL"_s).isNull());
    EXPECT_TRUE(refuses(db, u"SELECT name FROM store WHERE name LIKE 'a' ESCAPE 'xy'"_s));
}

TEST_F(UnicodeMatchingTest, NoCaseCollationOrdersAndComparesRussianText)
{
    EXPECT_EQ(names(u"name = ? COLLATE NOCASE_RU"_s, {u"ЁЛКА"_s}), QStringList{u"Ёлка"_s});
    QStringList ordered;
    for (const QVariant &v : column(db, u"SELECT name FROM store WHERE name IN ('Ель', 'елка', 'ёлочка')"
                                        " ORDER BY name COLLATE NOCASE_RU"_s))
        ordered.append(v.toString());
    // After folding, "елка" sorts before "Ель" because к comes before ь, and ё sorts after е, so
    // "ёлочка" comes last.
    EXPECT_EQ(ordered, (QStringList{u"елка"_s, u"Ель"_s, u"ёлочка"_s}));
}

// The inner Transaction destroyed without commit discards only its own insert, while the committed
// inner one and the outer one keep theirs. A Transaction destroyed uncommitted at the top level
// discards its work.
TEST_F(ShopDatabaseTest, TransactionKeepsOnlyCommittedWork)
{
    QSqlDatabase db = openNewShop();
    {
        core::db::Transaction outer(db);
        exec(db, u"INSERT INTO category (name) VALUES ('kept')"_s);
        {
            core::db::Transaction inner(db);
            exec(db, u"INSERT INTO category (name) VALUES ('undone')"_s);
        }
        {
            core::db::Transaction inner(db);
            exec(db, u"INSERT INTO category (name) VALUES ('inner kept')"_s);
            inner.commit();
        }
        outer.commit();
    }
    {
        core::db::Transaction abandoned(db);
        exec(db, u"INSERT INTO category (name) VALUES ('never')"_s);
    }
    EXPECT_EQ(column(db, u"SELECT name FROM category ORDER BY id"_s),
              (QVariantList{u"kept"_s, u"inner kept"_s}));
    // No unit of work is left open.
    EXPECT_TRUE(exec(db, u"BEGIN"_s));
    // SQLite refuses BEGIN inside an open transaction, so a succeeding BEGIN shows that every
    // Transaction ended. The COMMIT closes it again before TearDown.
    EXPECT_TRUE(exec(db, u"COMMIT"_s));
}

TEST_F(ShopDatabaseTest, NextCounterAddsOneStoresAndReturnsIt)
{
    QSqlDatabase db = openNewShop();
    // descr_img_num goes 1 then 2, and the stored value follows each call. The expected 5 for
    // currency_pos means the default rows give it 4. Other counters are not touched, so
    // topic_store_pos stays NULL.
    EXPECT_EQ(core::db::nextCounter(db, u"descr_img_num"_s), 1);
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name = 'descr_img_num'"_s).toInt(), 1);
    EXPECT_EQ(core::db::nextCounter(db, u"descr_img_num"_s), 2);
    EXPECT_EQ(core::db::nextCounter(db, u"currency_pos"_s), 5);
    EXPECT_TRUE(
        scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name = 'topic_store_pos'"_s).isNull());
    // The counter's write is finished, not left pending in an open statement.
    EXPECT_TRUE(exec(db, u"BEGIN"_s));
    EXPECT_TRUE(exec(db, u"COMMIT"_s));
}

TEST_F(ShopDatabaseTest, NextCounterOfAMissingCounterFailsWithoutWriting)
{
    QSqlDatabase db = openNewShop();
    // Lists every key=value in rowid order, with ifnull turning NULL into empty text, so any
    // inserted, deleted or changed row alters the list.
    const auto snapshot = [&] {
        return column(db,
                      u"SELECT key_name || '=' || ifnull(key_value, '') FROM \"values\" ORDER BY rowid"_s);
    };
    const QVariantList before = snapshot();
    EXPECT_THROW(core::db::nextCounter(db, u"no_such_pos"_s), platform::Failure);
    // Lookup is by exact name: CURRENCY_POS is refused even though currency_pos exists.
    EXPECT_THROW(core::db::nextCounter(db, u"CURRENCY_POS"_s), platform::Failure);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
