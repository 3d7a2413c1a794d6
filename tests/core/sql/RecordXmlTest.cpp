/*
 * Tests the conversion between shop database rows and XML attributes in both directions.
 * FieldsToXmlAttributes writes each column of a record as an attribute formatted by its column
 * kind, and LoadXmlRowsToTable inserts each child element of a section as a row, converting or
 * skipping its attributes. Each test works on its own copy of an empty shop database through the
 * fixture, whose helpers insert rows by column name and read them back by id or count. Case tables
 * pair stored values or attribute texts with expected results. Later tests cover the round trip
 * through encoded bytes, progress callbacks, duplicate keys and the caller's transaction.
 */
#include "core/sql/RecordXml.h"

#include "core/base/Money.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using core::db::ColumnKind;
using core::db::TableDef;

namespace {

// An unknown name throws logic_error carrying the name, so a misspelt table in a case list fails
// the test at once instead of dereferencing null.
const TableDef &table(const char *name)
{
    const TableDef *def = core::db::findShopTable(QString::fromLatin1(name));
    if (!def)
        throw std::logic_error(name);
    return *def;
}

// The Cyrillic literals are UTF-8 in the source, so they must go through fromUtf8; a Latin-1
// conversion would garble them and every comparison with stored text would fail.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Each test works on new shop databases in its own folder.
class RecordXml : public ::testing::Test
{
protected:
    // Closes every connection newShop opened in this test, by its unique name, so the database
    // files are released before the next test builds its own folder.
    void TearDown() override
    {
        for (const QString &name : std::as_const(m_connections))
            core::db::closeShopDatabase(name);
    }

    // A new shop database: a copy of an empty one built once per run.
    QSqlDatabase newShop()
    {
        // The static lambda runs once per process and creates every table in one file. The inner
        // scope drops the QSqlDatabase handle before closeShopDatabase, so no copy of the
        // connection is alive when it is closed; later calls only copy the finished file.
        static const QString emptyShop = [] {
            const QString file = testsupport::freshDir(u"recordxml-empty"_s) + u"/shop.db"_s;
            const QString name = u"recordxml-empty"_s;
            {
                QSqlDatabase db = core::db::openShopDatabase(file, name);
                core::db::createMissingTables(db);
            }
            core::db::closeShopDatabase(name);
            return file;
        }();
        // QFile::copy does not overwrite an existing file, so the copy needs a folder without
        // shop.db; if the copy fails, the error is thrown rather than the test working on a
        // missing file.
        const QString file = testsupport::freshDir(u"recordxml"_s) + u"/shop.db"_s;
        if (!QFile::copy(emptyShop, file))
            throw std::runtime_error("cannot copy the empty shop");
        // Qt connection names must be unique, and one test can hold two shops (the round trip uses
        // a source and a copy). A UUID keeps them apart, and the name is recorded for TearDown.
        const QString name = u"recordxml-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_connections << name;
        QSqlDatabase db = core::db::openShopDatabase(file, name);
        // Tests have no use for writes that survive a power cut; they only cost time.
        core::db::runSql(db, u"PRAGMA synchronous=OFF"_s);
        return db;
    }

    // count(*) always yields exactly one row, so next() is called without checking its result.
    static int rowCount(const QSqlDatabase &db, const TableDef &def)
    {
        QSqlQuery query =
            core::db::runSql(db, u"SELECT count(*) FROM "_s + core::db::quoteIdentifier(QString(def.name)));
        query.next();
        return query.value(0).toInt();
    }

    // Returns an empty record when no row has that id; tests rely on this to assert that a row is
    // absent.
    static QSqlRecord rowById(const QSqlDatabase &db, const TableDef &def, qlonglong id)
    {
        QSqlQuery query = core::db::runSql(
            db, u"SELECT * FROM "_s + core::db::quoteIdentifier(QString(def.name)) + u" WHERE id = ?"_s,
            {id});
        if (!query.next())
            return {};
        return query.record();
    }

    // Inserts the values by column name and returns the new row's rowid.
    static qlonglong insert(const QSqlDatabase &db, const TableDef &def, const QVariantMap &values)
    {
        // Column names, placeholders and bound values grow in the same loop, so they stay aligned
        // in the map's key order. Columns not in the map take their table defaults.
        QStringList columns, marks;
        QVariantList bound;
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns << core::db::quoteIdentifier(it.key());
            marks << u"?"_s;
            bound << it.value();
        }
        QSqlQuery query =
            core::db::runSql(db,
                             u"INSERT INTO "_s + core::db::quoteIdentifier(QString(def.name)) + u" ("_s +
                                 columns.join(u',') + u") VALUES ("_s + marks.join(u',') + u")"_s,
                             bound);
        // The mapping test passes this rowid straight to rowById as an id, so it relies on id
        // being the table's rowid.
        return query.lastInsertId().toLongLong();
    }

    QStringList m_connections;
};

// One writing case: a value stored in table.column and the exact attribute text it must produce.
struct MappingCase
{
    const char *table;
    const char *column;
    QVariant stored;
    const char *expected;
};

TEST_F(RecordXml, WritesEveryColumnKindAndNullsAsTheirZero)
{
    const QVariant null;
    // The cases show the per-kind rules. A null money value writes "0" and a null Boolean writes
    // "0", but a null "how" writes "". Text unreadable as money writes "", as does a date in
    // another layout or an impossible date. A date-time read in the T form loses its milliseconds,
    // and a bare date gains 00:00:00.
    const std::vector<MappingCase> cases = {
        {"store", "price", 100.5, "100.5"},
        {"store", "price", 1500.0, "1500"},
        {"store", "price", -12.34, "-12.34"},
        {"store", "price", 29.979999999999997, "29.98"},
        {"store", "price", null, "0"},
        {"store", "price", u"abc"_s, ""}, // a value that cannot be read as money
        {"currency", "multiplex", 0.0001, "0.0001"},
        {"currency", "multiplex", 3.3333, "3.3333"},
        {"store", "active", 1, "1"},
        {"store", "active", 0, "0"},
        {"store", "active", null, "0"},
        {"store", "how", 42, "42"},
        {"store", "how", -7, "-7"},
        {"store", "how", null, ""},
        {"store", "name", q("Чайник «Бриз» <1,7 л> & \"Ко\""), "Чайник «Бриз» <1,7 л> & \"Ко\""},
        {"store", "name", null, ""},
        {"store", "descr", q("строка 1\nстрока 2"), "строка 1\nстрока 2"},
        {"client", "reg_date", u"2009-03-07"_s, "2009-03-07"},
        {"client", "reg_date", null, "1899-12-30"},
        {"client", "reg_date", u"07.03.2009"_s, ""},
        {"archive_order", "date_time", u"2009-03-07 14:05:09"_s, "2009-03-07 14:05:09"},
        {"archive_order", "date_time", u"2009-03-07T14:05:09.000"_s, "2009-03-07 14:05:09"},
        {"archive_order", "date_time", u"2009-03-07"_s, "2009-03-07 00:00:00"},
        {"archive_order", "date_time", null, "1899-12-30 00:00:00"},
        {"archive_order", "update_time", u"2009-02-30 10:00:00"_s, ""},
        {"archive_order", "send_email", 1, "1"},
        {"archive_order", "total_sum", 1234567.89, "1234567.89"},
    };

    QSqlDatabase db = newShop();
    for (const MappingCase &c : cases) {
        // The trace names table, column and stored value, so a failure inside the loop identifies
        // its case; a null value prints as empty.
        SCOPED_TRACE(std::string(c.table) + "." + c.column + " = " + c.stored.toString().toStdString());
        const TableDef &def = table(c.table);
        // Only the one column is given; the rest of the row keeps its defaults. The row is then
        // read back whole.
        const qlonglong rowid = insert(db, def, {{QString::fromLatin1(c.column), c.stored}});
        const QSqlRecord row = rowById(db, def, rowid);
        ASSERT_FALSE(row.isEmpty());

        pugi::xml_document doc;
        pugi::xml_node element = doc.append_child("row");
        core::FieldsToXmlAttributes(row, def, element);

        // One attribute per column, in the definition's order, and nothing else.
        std::vector<std::string> names;
        // Attributes come back in document order, so comparing them index by index with
        // def.columns checks both the set of names and their order.
        for (pugi::xml_attribute a : element.attributes())
            names.emplace_back(a.name());
        ASSERT_EQ(names.size(), def.columns.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], std::string(def.columns[i].name.data(), size_t(def.columns[i].name.size())));
        // The writer must add no child nodes, only attributes.
        EXPECT_FALSE(element.first_child());

        EXPECT_STREQ(element.attribute(c.column).value(), c.expected);
    }
}

// Query columns named like table columns take their kind from the listed tables, aliases from the
// explicit pairs, and a computed column with neither is written as plain text.
TEST_F(RecordXml, QueryColumnsTakeTheirKindsFromTheirTables)
{
    QSqlDatabase db = newShop();
    const TableDef &store = table("store");
    const TableDef &topic = table("topic");
    const TableDef &topicStore = table("topic_store");
    insert(db, store, {{u"id"_s, 501}, {u"price"_s, 100.5}, {u"name"_s, q("Чайник")}});
    insert(db, topic, {{u"id"_s, 601}, {u"name"_s, q("Кухня")}});
    insert(db, topicStore, {{u"topic_id"_s, 601}, {u"store_id"_s, 501}, {u"pos"_s, 3}});

    // Only one topic_store link exists, so the join yields the single row 501 in topic 601.
    QSqlQuery query = core::db::runSql(
        db, u"SELECT s.id, s.price, s.active, t.name AS topic_name, t.active AS topic_active, s.price * 2 AS "
            u"twice "
            u"FROM store s JOIN topic_store ts ON ts.store_id = s.id JOIN topic t ON t.id = ts.topic_id"_s);
    ASSERT_TRUE(query.next());

    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("row");
    // An element that already has attributes and children keeps them; a namesake
    // attribute takes the new value instead of being doubled.
    element.append_attribute("price") = "old";
    element.append_attribute("extra") = "kept";
    element.append_child("child");
    core::FieldsToXmlAttributes(
        query.record(),
        core::columnKindsOf({&store, &topic}, {{QLatin1String("topic_name"), ColumnKind::Text},
                                               {QLatin1String("topic_active"), ColumnKind::Boolean}}),
        element);

    EXPECT_STREQ(element.attribute("id").value(), "501");
    EXPECT_STREQ(element.attribute("price").value(), "100.5");
    // The store row was inserted without active, so a null Boolean writes "0".
    EXPECT_STREQ(element.attribute("active").value(), "0"); // null Boolean of store
    EXPECT_STREQ(element.attribute("topic_name").value(), "Кухня");
    EXPECT_STREQ(element.attribute("topic_active").value(), "0");
    // s.price * 2 is 100.5 * 2 = 201.0; with no kind known for "twice", its plain text "201" is
    // written.
    EXPECT_STREQ(element.attribute("twice").value(), "201"); // computed: no table, written as text
    EXPECT_STREQ(element.attribute("extra").value(), "kept");
    EXPECT_TRUE(element.child("child"));
    // Counting the price attributes proves the earlier one was overwritten, not duplicated.
    int prices = 0;
    for (pugi::xml_attribute a : element.attributes())
        prices += std::string(a.name()) == "price";
    EXPECT_EQ(prices, 1);
}

// A value of every column, none null, that survives the text form exactly.
QVariant sampleValue(const core::db::ColumnDef &column, int i)
{
    // Integer kinds vary with the column index so columns differ. Decimal2 alternates sign by
    // parity: i = 1 gives raw 12345600 + 10100 = 12355700, while i = 2 gives -500 * 3 = -1500.
    // Memo holds CR LF, a tab, markup characters and quotes that XML text must carry intact.
    switch (column.kind) {
    case ColumnKind::SmallInt:
        return i + 1;
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
        return 100000 + i;
    case ColumnKind::Boolean:
        return i % 2;
    case ColumnKind::Decimal2: // stored as the database holds money: rounded to cents
        return core::Money::fromRaw(i % 2 ? 12345600 + i * 10100 : -500 * (i + 1)).toStorage(2);
    case ColumnKind::Decimal4:
        return core::Money::fromRaw(33333 + i).toStorage(4);
    case ColumnKind::Date:
        return u"2009-03-07"_s;
    case ColumnKind::DateTime:
        return u"2009-03-07 14:05:09"_s;
    case ColumnKind::Memo:
        return q("первая строка\r\nвторая <строка> & \"кавычки\"\tтаб");
    case ColumnKind::Text:
    case ColumnKind::Blob:
        return QString(q("Текст ") + QString::number(i));
    }
    // Reached only for a kind the switch does not list; the result is then an invalid QVariant.
    return {};
}

TEST_F(RecordXml, RowsWrittenAsXmlLoadBackUnchanged)
{
    QSqlDatabase source = newShop();
    QSqlDatabase copy = newShop();
    std::set<ColumnKind> kindsSeen;
    // These seven tables together are expected to cover every column kind; kindsSeen checks that
    // at the end.
    for (const char *name : {"store", "archive_order", "client", "param_value", "voting", "partner_payment",
                             "partner_account"}) {
        SCOPED_TRACE(name);
        const TableDef &def = table(name);
        for (const core::db::ColumnDef &column : def.columns)
            kindsSeen.insert(column.kind);
        QVariantMap values;
        for (size_t i = 0; i < def.columns.size(); ++i)
            values.insert(QString(def.columns[i].name), sampleValue(def.columns[i], int(i)));
        insert(source, def, values);
        // The count before loading lets the later check measure exactly the rows this load added.
        const int before = rowCount(copy, def);

        // Through the document's bytes, as a reply from the storefront arrives.
        pugi::xml_document doc;
        pugi::xml_node section = doc.append_child("rows");
        QSqlQuery all = core::db::runSql(source, core::db::selectAllSql(def));
        while (all.next())
            core::FieldsToXmlAttributes(all.record(), def, section.append_child("row"));
        // Serialising to Windows-1251 bytes and parsing again puts Cyrillic text and escaped
        // characters through the same encoding path a real reply takes.
        const pugi::xml_document parsed =
            platform::Xml::parse(platform::Xml::toBytes(doc, platform::Xml::Encoding::Windows1251));
        // The loader receives the "rows" section and treats each of its child elements as one row.
        core::LoadXmlRowsToTable(parsed.first_child(), copy, def);

        // The copy must gain exactly as many rows as row elements were written from the source.
        ASSERT_EQ(rowCount(copy, def), before + int(std::distance(section.begin(), section.end())));
        QSqlQuery original = core::db::runSql(source, core::db::selectAllSql(def));
        QSqlQuery loaded = core::db::runSql(copy, core::db::selectAllSql(def));
        // Both sides read with selectAllSql(def) and are compared field by field; a missing loaded
        // row stops the table's check.
        while (original.next()) {
            ASSERT_TRUE(loaded.next());
            for (int f = 0; f < original.record().count(); ++f)
                EXPECT_EQ(loaded.value(f), original.value(f)) << original.record().fieldName(f).toStdString();
        }
    }
    // Compares with Blob's value plus one, treating Blob as the last kind and the kinds as
    // numbered from zero without gaps.
    EXPECT_EQ(kindsSeen.size(), size_t(ColumnKind::Blob) + 1); // every kind of column went through
}

// Text and comment nodes are not rows. The callback is still called once, with (0, 0), and nothing
// is inserted.
TEST_F(RecordXml, ElementWithoutChildrenAddsNothing)
{
    QSqlDatabase db = newShop();
    const TableDef &def = table("store");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<goods>text only<!-- a comment --></goods>"));
    std::vector<std::pair<qint64, qint64>> calls;
    core::LoadXmlRowsToTable(doc.first_child(), db, def, [&](qint64 done, qint64 total) {
        calls.emplace_back(done, total);
        return true;
    });
    EXPECT_EQ(calls, (std::vector<std::pair<qint64, qint64>>{{0, 0}}));
    EXPECT_EQ(rowCount(db, def), 0);
}

TEST_F(RecordXml, EachRowTakesOnlyItsOwnKnownAttributes)
{
    QSqlDatabase db = newShop();
    const TableDef &def = table("store");
    pugi::xml_document doc;
    // Attribute sets differ from row to row and come in any order; names that are
    // no column of the table are ignored; the children of a row are not read.
    ASSERT_TRUE(doc.load_string(R"(<goods>
        <g id="1" name="Чайник" bogus="x"/>
        <g price="5.5" id="2" xname="y"><name>не читается</name></g>
        <g name="Плита" id="3" active="1" how="7"/>
        <g id="4" name="Миксер"/>
    </goods>)"));
    std::vector<std::pair<qint64, qint64>> calls;
    core::LoadXmlRowsToTable(doc.first_child(), db, def, [&](qint64 done, qint64 total) {
        calls.emplace_back(done, total);
        return true;
    });

    // Progress is reported once before the first row, as (0, total), and once at the end, as (4,
    // 4); total counts the element children only.
    EXPECT_EQ(calls, (std::vector<std::pair<qint64, qint64>>{{0, 4}, {4, 4}}));
    ASSERT_EQ(rowCount(db, def), 4);
    // Columns absent from a row stay null: r1 has no price, r2's name exists only as a child
    // element, and r4 gives neither active nor how.
    const QSqlRecord r1 = rowById(db, def, 1), r2 = rowById(db, def, 2), r3 = rowById(db, def, 3),
                     r4 = rowById(db, def, 4);
    EXPECT_EQ(r1.value(u"name"_s).toString(), q("Чайник"));
    EXPECT_TRUE(r1.value(u"price"_s).isNull());
    EXPECT_TRUE(r2.value(u"name"_s).isNull());
    EXPECT_EQ(r2.value(u"price"_s).toDouble(), 5.5);
    EXPECT_EQ(r3.value(u"name"_s).toString(), q("Плита"));
    EXPECT_EQ(r3.value(u"active"_s).toInt(), 1);
    EXPECT_EQ(r3.value(u"how"_s).toInt(), 7);
    EXPECT_EQ(r4.value(u"name"_s).toString(), q("Миксер"));
    EXPECT_TRUE(r4.value(u"active"_s).isNull());
    EXPECT_TRUE(r4.value(u"how"_s).isNull());
}

TEST_F(RecordXml, AttributeNamesMatchColumnsWithoutLetterCase)
{
    QSqlDatabase db = newShop();
    const TableDef &def = table("store");
    pugi::xml_document doc;
    // Names match regardless of letter case. 29.985 rounds half to even to 29.98, and "True" reads
    // as 1.
    ASSERT_TRUE(doc.load_string(R"(<goods><g ID="7" Name="Чайник" PRICE="29.985" Active="True"/></goods>)"));
    core::LoadXmlRowsToTable(doc.first_child(), db, def);
    const QSqlRecord loaded = rowById(db, def, 7);
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_EQ(loaded.value(u"name"_s).toString(), q("Чайник"));
    EXPECT_EQ(loaded.value(u"price"_s).toDouble(), 29.98);
    EXPECT_EQ(loaded.value(u"active"_s).toInt(), 1);
}

struct LoadCase
{
    const char *table;
    const char *column;
    const char *text;
    QVariant expected; // null: the attribute was skipped
};

TEST_F(RecordXml, AttributesAreConvertedByColumnKindOrSkipped)
{
    const QVariant skipped;
    // Numbers accept surrounding blanks, including U+00A0, while text keeps its spaces. An integer
    // above 2147483647 is skipped. Rounding goes half to even: 3.33335 becomes 3.3334. A date
    // takes the date part of a date-time; a date-time rejects the T form, fractions, impossible
    // days and hours, and a missing seconds field.
    const std::vector<LoadCase> cases = {
        {"store", "price", "12.50", 12.5},
        {"store", "price", "-0.5", -0.5},
        {"store", "price", "29.985", 29.98}, // rounded to cents, halves to even
        {"store", "price", "12,50", skipped},
        {"store", "price", "abc", skipped},
        {"store", "price", "", skipped},
        {"store", "price", " 12.5\t", 12.5},
        {"store", "price", "\xC2\xA0" "12.5", 12.5}, // a no-break space around the number, as blanks are
        {"store", "how", "+7", 7},
        {"store", "how", "-", skipped},
        {"store", "how", "2147483647", 2147483647},
        {"store", "how", "2147483648", skipped},
        {"store", "how", "99999999999999999999999999", skipped},
        {"store", "how", "\xD9\xA1\xD9\xA2", skipped}, // digits of another script
        {"store", "active", "TRUE", 1},
        {"currency", "multiplex", "3.33335", 3.3334},
        {"store", "how", "-15", -15},
        {"store", "how", "12a", skipped},
        {"store", "how", "99999999999", skipped},
        {"store", "status", "40000", skipped},
        {"store", "active", "1", 1},
        {"store", "active", "0", 0},
        {"store", "active", "True", 1},
        {"store", "active", "false", 0},
        {"store", "active", "yes", skipped},
        {"store", "active", "", skipped},
        {"store", "name", "", u""_s},
        {"store", "name", "  с пробелами  ", q("  с пробелами  ")},
        {"client", "reg_date", "2009-03-07", u"2009-03-07"_s},
        {"client", "reg_date", "2009-03-07 14:05:09", u"2009-03-07"_s},
        {"client", "reg_date", "07.03.2009", skipped},
        {"archive_order", "date_time", "2009-03-07 14:05:09", u"2009-03-07 14:05:09"_s},
        {"archive_order", "date_time", "2009-03-07", u"2009-03-07 00:00:00"_s},
        {"archive_order", "date_time", "0000-00-00 00:00:00", skipped},
        {"archive_order", "date_time", "2009-02-30 10:00:00", skipped},
        {"archive_order", "date_time", "2009-03-07 25:00:00", skipped},
        {"archive_order", "date_time", "2009-03-07T14:05:09", skipped},
        {"archive_order", "date_time", "2009-03-07 14:05:09.5", skipped},
        {"client", "reg_date", "2009-03-07 14:05", skipped},
    };

    QSqlDatabase db = newShop();
    int id = 1000;
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column + " = \"" + c.text + "\"");
        const TableDef &def = table(c.table);
        pugi::xml_document doc;
        pugi::xml_node row = doc.append_child("rows").append_child("row");
        // Pre-incrementing gives each case its own id, from 1001 up, so rows from earlier cases
        // never collide.
        row.append_attribute("id") = ++id;
        row.append_attribute(c.column) = c.text;
        // A skipped attribute leaves its column null, but the row itself is still inserted.
        core::LoadXmlRowsToTable(doc.first_child(), db, def);

        const QSqlRecord loaded = rowById(db, def, id);
        ASSERT_FALSE(loaded.isEmpty()); // the row is added even when an attribute is skipped
        const QVariant value = loaded.value(QString::fromLatin1(c.column));
        if (c.expected.isNull())
            EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
        else
            EXPECT_EQ(value, c.expected);
    }
}

TEST_F(RecordXml, DuplicateKeyStopsLoadingAndKeepsEarlierRows)
{
    QSqlDatabase db = newShop();
    const TableDef &def = table("archive_order");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<orders>
        <o id="1" total_sum="10.5"/>
        <o id="2" total_sum="20"/>
        <o id="1" total_sum="30"/>
        <o id="3" total_sum="40"/>
    </orders>)"));
    qint64 lastDone = 0;
    // The third row repeats id 1, so its insert fails and the loader throws Failure. Rows 1 and 2
    // stay, and row 3 is never reached.
    EXPECT_THROW(core::LoadXmlRowsToTable(doc.first_child(), db, def,
                                          [&](qint64 done, qint64) {
                                              lastDone = done;
                                              return true;
                                          }),
                 platform::Failure);
    // The callback never reported all four rows done, because loading stopped at the failing row.
    EXPECT_LT(lastDone, 4) << "no progress past the row that failed";
    ASSERT_EQ(rowCount(db, def), 2);
    EXPECT_EQ(rowById(db, def, 1).value(u"total_sum"_s).toDouble(), 10.5);
    EXPECT_EQ(rowById(db, def, 2).value(u"total_sum"_s).toDouble(), 20.0);
    EXPECT_TRUE(rowById(db, def, 3).isEmpty());

    // No transaction is left open behind the failure.
    EXPECT_TRUE(db.transaction());
    db.rollback();
}

TEST_F(RecordXml, CallersTransactionDecidesWhatStays)
{
    QSqlDatabase db = newShop();
    const TableDef &def = table("archive_order");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<orders><o id="1"/><o id="2"/><o id="1"/></orders>)"));
    {
        // The loader neither commits nor rolls back the caller's transaction. The Transaction is
        // destroyed without commit, and the count of 0 afterwards shows the two saved rows were
        // undone with it.
        core::db::Transaction work(db);
        EXPECT_THROW(core::LoadXmlRowsToTable(doc.first_child(), db, def), platform::Failure);
        EXPECT_EQ(rowCount(db, def), 2); // the caller sees the rows saved before the failure
        // ... and, not committing, undoes them with the rest of its work.
    }
    EXPECT_EQ(rowCount(db, def), 0);
}

} // namespace
