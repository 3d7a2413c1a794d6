// The statistics cache: the 22 tables made afresh, and reply rows loaded into
// them whatever the locale, a failed load leaving its table as it was.
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"
#include "watch/StatCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <pugixml.hpp>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList cacheTableNames(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // The underscore is escaped because an unescaped "_" in LIKE matches any one character. ORDER
    // BY name gives a fixed order, so two lists of names can be compared with EXPECT_EQ. EXPECT is
    // used rather than ASSERT because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(q.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'ss\\_%' ESCAPE '\\' ORDER BY name"_s));
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

// The rows of a table as "a|b|c" lines, NULL shown as "<null>".
QStringList cacheRows(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // ORDER BY rowid returns rows in the order they were inserted, so the expected lists follow
    // the order of the loaded XML rows.
    EXPECT_TRUE(q.exec(u"SELECT * FROM "_s + table + u" ORDER BY rowid"_s));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells.append(q.isNull(i) ? u"<null>"_s : q.value(i).toString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// Each test gets its own fresh shop folder, a cache recreated inside it, and a connection to
// query.
class StatCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shopDir = testsupport::freshDir(u"shop"_s);
        cache.recreate(shopDir);
        // The tests clear this handle before every later recreate call.
        db = cache.database();
    }

    // The document is parsed into the shared member, and each call replaces the previous one. A
    // malformed text fails here with the XML printed. Only the root's children are handed to the
    // loader, so the root's name is not checked.
    void load(const char *xml, const QString &table)
    {
        ASSERT_TRUE(doc.load_string(xml)) << xml;
        watch::LoadXmlRowsToStatTable(db, doc.document_element(), table);
    }

    QString shopDir;
    watch::StatCache cache;
    QSqlDatabase db;
    pugi::xml_document doc;
};

TEST_F(StatCacheTest, RecreateMakesAllTablesEmptyInTheShopsAgentTables)
{
    EXPECT_TRUE(QFileInfo(shopDir + u"/AgentTables/AgentStat.db"_s).isFile());
    const QStringList names = cacheTableNames(db);
    EXPECT_EQ(names.size(), 22);
    for (const char *expected : {"ss_visitor_day", "ss_top_store_month", "ss_order_domen_week",
                                 "ss_order_keyword_month", "ss_shop_search_day"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_FALSE(names.contains(u"ss_order_domen_day"_s)) << "orders are counted by week and month only";

    // Rows go into two tables first, so the second recreate is shown to empty tables that held
    // data, not merely to keep empty tables empty.
    load(R"(<R><row isday="2024-03-05" viewer="1" visitor="1"/></R>)", u"ss_visitor_day"_s);
    load(R"(<R><row isweek="2024-03-04" domen="a.ru" how="2" suma="3.5"/></R>)", u"ss_order_domen_week"_s);
    db = QSqlDatabase();
    cache.recreate(shopDir);
    db = cache.database();
    // The second recreate yields the same set of tables as the first.
    EXPECT_EQ(cacheTableNames(db), names);
    for (const QString &table : names)
        EXPECT_EQ(cacheRows(db, table), QStringList{}) << table.toStdString();
}

// Fault: an existing shop folder got "AgentTables" 0755 and "AgentStat.db"
// 0644, readable by every local user; a folder and file an earlier run left
// open are closed too.
TEST_F(StatCacheTest, CacheFolderAndFileAreTheOwnersAloneAlsoWhenLeftOpenBefore)
{
    const QString folder = shopDir + u"/AgentTables"_s;
    const QString file = folder + u"/AgentStat.db"_s;
    // Every group and other bit. The checks below demand that none of them is set.
    constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The first pass deletes the folder so recreate builds it anew. The second pass depends on the
    // folder and file made by the first pass, widens their permissions, and expects recreate to
    // narrow them again.
    for (const bool leftOpen : {false, true}) {
        db = QSqlDatabase();
        if (leftOpen) {
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ReadOther
                                                          | QFileDevice::ExeOther | QFileDevice::ReadGroup));
            ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadOther));
        } else {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        cache.recreate(shopDir);
        db = cache.database();
        EXPECT_FALSE(QFile::permissions(folder) & kOthers) << "left open before: " << leftOpen;
        EXPECT_FALSE(QFile::permissions(file) & kOthers) << "left open before: " << leftOpen;
        // Tightening must not take write access away from the owner.
        EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);
    }
}

TEST_F(StatCacheTest, LoaderConvertsByColumnKindWhateverTheLocale)
{
    // The test process runs with the Russian locale, whose decimal separator is ",".
    load(R"(<VISITOR_DAY><row isday="2024-03-05" viewer="120" visitor="45" browser="x"/>
                         <row visitor="7" isday="2024-03-06 13:45:00"/></VISITOR_DAY>)",
         u"ss_visitor_day"_s);
    // The second row shows the rules: attributes are matched by name, not position; a date with a
    // time keeps only the date; a missing viewer is NULL; the unknown "browser" attribute is
    // dropped.
    EXPECT_EQ(cacheRows(db, u"ss_visitor_day"_s),
              (QStringList{u"2024-03-05|120|45"_s, u"2024-03-06|<null>|7"_s}));

    load(R"(<ORDER_KEYWORD_WEEK><r isweek="2024-03-04" domen="yandex.ru" keyword="стол" how="12a" suma="1234.50"/>
            </ORDER_KEYWORD_WEEK>)",
         u"ss_order_keyword_week"_s);
    // "1234.50" is read as 1234.5 even though the locale's separator is ",". "12a" is not a whole
    // number, so how stays NULL.
    EXPECT_EQ(cacheRows(db, u"ss_order_keyword_week"_s), QStringList{u"2024-03-04|yandex.ru|стол|<null>|1234.5"_s})
        << "an unconvertible count keeps the column's default";
}

TEST_F(StatCacheTest, LoadReplacesTheRowsAndAnEmptyElementEmptiesTheTable)
{
    load(R"(<R><r isday="2024-03-01" id="5" name="Столы" how="3"/><r isday="2024-03-01" id="6" name="Стулья" how="1"/></R>)",
         u"ss_top_topic_day"_s);
    // The second load replaces the rows instead of adding to them: two rows become one.
    load(R"(<R><r isday="2024-03-02" id="6" name="Стулья" how="9"/></R>)", u"ss_top_topic_day"_s);
    EXPECT_EQ(cacheRows(db, u"ss_top_topic_day"_s), QStringList{u"2024-03-02|6|Стулья|9"_s});
    load(R"(<TOP_TOPIC_DAY/>)", u"ss_top_topic_day"_s);
    EXPECT_EQ(cacheRows(db, u"ss_top_topic_day"_s), QStringList{});
    // A period element missing from the reply is a null element: the same.
    load(R"(<R><r isday="2024-03-02" how="1"/></R>)", u"ss_top_topic_day"_s);
    // A null pugi node empties the table, just as an element with no children does at the load
    // above.
    watch::LoadXmlRowsToStatTable(db, pugi::xml_node(), u"ss_top_topic_day"_s);
    EXPECT_EQ(cacheRows(db, u"ss_top_topic_day"_s), QStringList{});
}

TEST_F(StatCacheTest, DuplicateDateFailsAndLeavesTheTableAsItWas)
{
    load(R"(<R><r isweek="2024-02-26" viewer="10" visitor="4"/></R>)", u"ss_visitor_week"_s);
    // The table's contents before the failing load, to compare against after it.
    const QStringList before = cacheRows(db, u"ss_visitor_week"_s);
    ASSERT_TRUE(doc.load_string(R"(<R><r isweek="2024-03-04" viewer="1" visitor="1"/>
                                      <r isweek="2024-03-04" viewer="2" visitor="2"/></R>)"));
    // Two rows share the week 2024-03-04, so the load throws. The row from 2024-02-26 must
    // survive.
    EXPECT_THROW(watch::LoadXmlRowsToStatTable(db, doc.document_element(), u"ss_visitor_week"_s), platform::Failure);
    EXPECT_EQ(cacheRows(db, u"ss_visitor_week"_s), before);
    // A table name the cache does not know also throws.
    EXPECT_THROW(watch::LoadXmlRowsToStatTable(db, doc.document_element(), u"ss_unknown"_s), platform::Failure);
}

} // namespace
