// The catalogue mirror against a storefront played by the test: what it
// asks, what the local tables hold afterwards, and that a run that cannot
// finish leaves everything as it was.
#include "clerk/DeskFiles.h"
#include "clerk/DeskTables.h"
#include "clerk/mirror/CatalogueMirror.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "tests/support/TestEnvironment.h"

#include <QMap>
#include <QPair>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
namespace mirror = clerk::mirror;
using core::channel::Reply;
using core::channel::Request;

namespace {

using Row = QList<QPair<QString, QString>>; // attribute name, value

// The storefront as far as the mirror sees it.
struct FakeStorefront
{
    QString lastUpdate = u"12"_s;          // the answer to "GET_LAST_UPDATE"
    QMap<QString, QList<Row>> tables;      // listed tables and their rows
    QMap<QString, QString> spelling;       // the name as the list spells it
    QByteArray tablesInfoOverride;         // sent in place of the list
    QByteArray partOverride;               // sent in place of every part
    QMap<QString, QByteArray> listedRows;  // a "Rows" that is not the true count
    int partCap = 0;                       // the most rows a part brings (0: as asked)
    int failTableDataCall = 0;             // this "GET_TABLE_DATA" (from 1) fails
    QStringList requests;                  // "COMMAND|values"
    int tableDataCalls = 0;

    Reply send(const Request &request)
    {
        const QString command = request.fields.command;
        requests.append(command + u'|' + request.fields.values);
        EXPECT_EQ(request.scriptPath, u"/admin/trader.php"_s);
        Reply reply;
        if (command == u"GET_LAST_UPDATE"_s) {
            reply.answer = lastUpdate;
        } else if (command == u"GET_TABLES_INFO"_s) {
            // As the storefront answers: Windows-1251 without a declaration.
            QByteArray doc = "<KORVEXSHOP><TABLES>";
            for (auto it = tables.cbegin(); it != tables.cend(); ++it)
                doc += "<TABLE Name=\"" + platform::Win1251::encode(spelling.value(it.key(), it.key())) + "\" Rows=\"" +
                       listedRows.value(it.key(), QByteArray::number(it.value().size())) + "\" Data_length=\"100\"/>";
            doc += "</TABLES></KORVEXSHOP>";
            reply.answerBytes = tablesInfoOverride.isEmpty() ? doc : tablesInfoOverride;
        } else if (command == u"GET_TABLE_DATA"_s) {
            if (++tableDataCalls == failTableDataCall) {
                reply.errorCode = u"NoAnswer"_s;
                return reply;
            }
            const QStringList f = request.fields.values.split(u';');
            // Its tables answer only to their names as its list spells them.
            const QList<Row> rows =
                tables.value(spelling.key(f[0], spelling.contains(f[0]) ? QString() : f[0]));
            QByteArray doc = "<KORVEXSHOP><PART>";
            const qint64 asked = partCap > 0 ? std::min<qint64>(partCap, f[3].toLongLong()) : f[3].toLongLong();
            for (qint64 i = f[2].toLongLong() - 1; i < std::min<qint64>(rows.size(), f[2].toLongLong() - 1 + asked); ++i) {
                doc += "<ROW";
                for (const auto &[name, value] : rows[i])
                    doc += ' ' + name.toUtf8() + "=\"" + platform::Win1251::encode(value) + '"';
                doc += "/>";
            }
            doc += "</PART></KORVEXSHOP>";
            reply.answerBytes = partOverride.isEmpty() ? doc : partOverride;
        }
        return reply;
    }

    QStringList commands(const QString &command) const
    {
        QStringList out;
        for (const QString &r : requests) {
            if (r.startsWith(command + u'|'))
                out.append(r.mid(command.size() + 1));
        }
        return out;
    }
};

class CatalogueMirror : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files = clerk::deskFilesIn(testsupport::freshDir(u"desk"_s), testsupport::freshDir(u"ini"_s) + u"/x.ini"_s);
        shop = clerk::openDeskDatabase(files, u"mirror-test"_s);
        db = shop.database;
        // Every mirrored table listed, empty, unless a test says otherwise.
        for (const QString &name : clerk::mirroredTables())
            server.tables.insert(name, {});
        server.tables[u"shop_values"_s] = {{{u"key_name"_s, u"main_update_time"_s}, {u"key_value"_s, u"2026-12-01 10:00:00"_s}},
                                           {{u"key_name"_s, u"main_base_curr"_s}, {u"key_value"_s, u"руб."_s}}};
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        shop.database = QSqlDatabase();
        core::db::closeShopDatabase(u"mirror-test"_s);
    }

    mirror::Outcome run(int partSize = 1125, bool yes = true)
    {
        mirror::MirrorHooks hooks;
        hooks.send = [this](const Request &request) { return server.send(request); };
        hooks.confirmUpdate = [this, yes] {
            ++questions;
            return yes;
        };
        hooks.managerIdChanged = [this](const QString &id) { managerIds.append(id); };
        hooks.log = [this](const QString &line) { logLines.append(line); };
        hooks.progress = [this](qint64 done, qint64 total) {
            ++progressCalls;
            progress.append({done, total});
            return stopAfterProgressCalls == 0 || progressCalls < stopAfterProgressCalls;
        };
        return mirror::runMirror(db, partSize, hooks, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
    }

    QStringList column(const QString &sql)
    {
        QStringList values;
        QSqlQuery query = core::db::runSql(db, sql);
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }

    static QList<Row> goods(int count, int firstId = 1)
    {
        QList<Row> rows;
        for (int i = 0; i < count; ++i)
            rows.append({{u"id"_s, QString::number(firstId + i)}, {u"name"_s, u"Чай "_s + QString::number(i)},
                         {u"price"_s, u"12.50"_s}});
        return rows;
    }

    // Local rows that a run that fails must leave in place.
    void seedOldRows()
    {
        core::db::runSql(db, u"INSERT INTO topic (id, name) VALUES (1, 'старый раздел')"_s);
        core::db::runSql(db, u"INSERT INTO store (id, name) VALUES (1, 'старый товар')"_s);
        core::db::runSql(db, u"INSERT INTO shop_values (key_name, key_value) VALUES ('main_update_time', '2020-01-01 00:00:00')"_s);
    }
    void expectOldRows()
    {
        EXPECT_EQ(column(u"SELECT name FROM topic"_s), QStringList{u"старый раздел"_s});
        EXPECT_EQ(column(u"SELECT name FROM store"_s), QStringList{u"старый товар"_s});
        EXPECT_EQ(column(u"SELECT key_value FROM shop_values WHERE key_name = 'main_update_time'"_s),
                  QStringList{u"2020-01-01 00:00:00"_s});
    }

    clerk::DeskFiles files;
    core::OpenShop shop;
    QSqlDatabase db;
    FakeStorefront server;
    int questions = 0;
    int progressCalls = 0;
    int stopAfterProgressCalls = 0; // progress says stop at this call (0: never)
    QList<QPair<qint64, qint64>> progress;
    QStringList managerIds;
    QStringList logLines;
};

TEST_F(CatalogueMirror, AFirstStartAsksTenYearsBackAndLoadsEveryTableShopValuesLast)
{
    server.tables[u"topic"_s] = {{{u"id"_s, u"5"_s}, {u"name"_s, u"Чай"_s}}};
    server.tables[u"store"_s] = goods(3, 100);
    EXPECT_EQ(run(), mirror::Outcome::Reloaded);
    EXPECT_EQ(server.commands(u"GET_LAST_UPDATE"_s), QStringList{u"2016-12-14 09:30:00"_s});
    EXPECT_EQ(managerIds, QStringList{u"12"_s});
    EXPECT_EQ(questions, 1);
    const QStringList data = server.commands(u"GET_TABLE_DATA"_s);
    EXPECT_EQ(data, (QStringList{u"topic;*;1;1"_s, u"store;*;1;3"_s, u"shop_values;*;1;2"_s}))
        << "empty tables are not asked for, shop_values comes last";
    EXPECT_EQ(column(u"SELECT id FROM store ORDER BY id"_s), (QStringList{u"100"_s, u"101"_s, u"102"_s}));
    EXPECT_EQ(column(u"SELECT name FROM topic"_s), QStringList{u"Чай"_s});
    EXPECT_EQ(mirror::watermarkOf(db, QDateTime::currentDateTime()), u"2026-12-01 10:00:00"_s);
    EXPECT_EQ(clerk::baseCurrencyName(db), u"руб."_s);
    EXPECT_GT(progressCalls, 1);
}

TEST_F(CatalogueMirror, ACurrentMirrorAsksNothingAndADeclinedOneOnlyTakesTheManager)
{
    seedOldRows();
    server.lastUpdate = u"DONT_NEED_UPDATE"_s;
    EXPECT_EQ(run(), mirror::Outcome::Current);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(managerIds.isEmpty());
    EXPECT_EQ(server.commands(u"GET_LAST_UPDATE"_s), QStringList{u"2020-01-01 00:00:00"_s});

    server.lastUpdate = u"7"_s;
    EXPECT_EQ(run(1125, false), mirror::Outcome::Declined);
    EXPECT_EQ(managerIds, QStringList{u"7"_s}) << "written before the question, also on No";
    EXPECT_TRUE(server.commands(u"GET_TABLES_INFO"_s).isEmpty());
    expectOldRows();
}

TEST_F(CatalogueMirror, ALongTableComesInPartsOfRecordPerSession)
{
    server.tables[u"store"_s] = goods(2500);
    ASSERT_EQ(run(1125), mirror::Outcome::Reloaded);
    QStringList storeParts;
    for (const QString &values : server.commands(u"GET_TABLE_DATA"_s)) {
        if (values.startsWith(u"store;"_s))
            storeParts.append(values);
    }
    EXPECT_EQ(storeParts, (QStringList{u"store;*;1;1125"_s, u"store;*;1126;1125"_s, u"store;*;2251;250"_s}));
    EXPECT_EQ(column(u"SELECT count(*) FROM store"_s), QStringList{u"2500"_s});
}

// Fault: a table the storefront listed as "TOPIC_STORE" was asked for as
// "topic_store". Its list is matched without letter case, and each table is
// then asked for by the name as the list spelt it.
TEST_F(CatalogueMirror, TablesAreAskedForAsTheStorefrontSpellsThem)
{
    server.tables[u"topic_store"_s] = {{{u"topic_id"_s, u"5"_s}, {u"store_id"_s, u"100"_s}}};
    server.tables[u"store"_s] = goods(3, 100);
    server.spelling[u"topic_store"_s] = u"TOPIC_STORE"_s;
    server.spelling[u"store"_s] = u"Store"_s;
    ASSERT_EQ(run(2), mirror::Outcome::Reloaded);
    EXPECT_EQ(server.commands(u"GET_TABLE_DATA"_s), (QStringList{u"TOPIC_STORE;*;1;1"_s, u"Store;*;1;2"_s,
                                                                 u"Store;*;3;1"_s, u"shop_values;*;1;2"_s}));
    EXPECT_EQ(column(u"SELECT topic_id || ':' || store_id FROM topic_store"_s), QStringList{u"5:100"_s});
    EXPECT_EQ(column(u"SELECT id FROM store ORDER BY id"_s), (QStringList{u"100"_s, u"101"_s, u"102"_s}));
}

TEST_F(CatalogueMirror, ATableListedWithNoRowsIsEmptiedAndAnUnlistedOneKeepsItsRows)
{
    seedOldRows();
    core::db::runSql(db, u"INSERT INTO provider (id, name) VALUES (4, 'Поставщик')"_s);
    server.tables.remove(u"provider"_s);
    ASSERT_EQ(run(), mirror::Outcome::Reloaded);
    EXPECT_EQ(column(u"SELECT count(*) FROM topic"_s), QStringList{u"0"_s});
    EXPECT_FALSE(server.commands(u"GET_TABLE_DATA"_s).join(u' ').contains(u"topic;"_s));
    EXPECT_EQ(column(u"SELECT name FROM provider"_s), QStringList{u"Поставщик"_s});
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].contains(u"provider"_s)) << logLines[0].toStdString();
}

TEST_F(CatalogueMirror, ARunThatCannotFinishLeavesEveryTableAndTheWatermarkAsTheyWere)
{
    struct Case
    {
        const char *what;
        std::function<void(FakeStorefront &)> spoil;
        bool throws;
    };
    const Case cases[] = {
        {"the second part fails", [](FakeStorefront &s) { s.failTableDataCall = 2; }, false},
        {"the list is no XML", [](FakeStorefront &s) { s.tablesInfoOverride = "<KORVEXSHOP><TABLES>"; }, true},
        {"the list has no TABLES", [](FakeStorefront &s) { s.tablesInfoOverride = "<KORVEXSHOP/>"; }, true},
        {"a row count is no number",
         [](FakeStorefront &s) { s.tablesInfoOverride = R"(<R><TABLES><T Name="store" Rows="many"/></TABLES></R>)"; }, true},
        {"a part has no PART", [](FakeStorefront &s) { s.partOverride = "<KORVEXSHOP/>"; }, true},
        {"a part repeats a key",
         [](FakeStorefront &s) { s.partOverride = R"(<K><PART><ROW id="1"/><ROW id="1"/></PART></K>)"; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        core::db::runSql(db, u"DELETE FROM topic"_s);
        core::db::runSql(db, u"DELETE FROM store"_s);
        core::db::runSql(db, u"DELETE FROM shop_values"_s);
        seedOldRows();
        server = FakeStorefront();
        for (const QString &name : clerk::mirroredTables())
            server.tables.insert(name, {});
        server.tables[u"topic"_s] = {{{u"id"_s, u"2"_s}, {u"name"_s, u"новый"_s}}};
        server.tables[u"store"_s] = goods(3);
        c.spoil(server);
        if (c.throws)
            EXPECT_THROW(run(2), platform::Failure);
        else
            EXPECT_EQ(run(2), mirror::Outcome::Failed);
        expectOldRows();
    }
}

TEST_F(CatalogueMirror, AttributesThatNameNoColumnAreLeftOutAndTheForcedReloadAsksTenYearsBack)
{
    server.tables[u"currency"_s] = {{{u"id"_s, u"3"_s}, {u"name"_s, u"USD"_s}, {u"multiplex"_s, u"91.1234"_s},
                                     {u"old_rate"_s, u"1.5"_s}, {u"colour"_s, u"red"_s}}};
    ASSERT_EQ(run(), mirror::Outcome::Reloaded);
    EXPECT_EQ(column(u"SELECT name || ' ' || multiplex FROM currency"_s), QStringList{u"USD 91.1234"_s});

    mirror::forgetWatermark(db);
    server.requests.clear();
    ASSERT_EQ(run(), mirror::Outcome::Reloaded);
    EXPECT_EQ(server.commands(u"GET_LAST_UPDATE"_s), QStringList{u"2016-12-14 09:30:00"_s});
}

} // namespace

// Fault: "Rows" of 10^12 with empty parts kept requesting inside the reload's
// transaction, and a count of INT64_MAX overflowed the total. The counts are
// the storefront's word: reading ends at the first empty part, a part that
// brings fewer rows than asked is followed from the row after the last one
// that arrived, and progress counts what arrived.
TEST_F(CatalogueMirror, RowCountsAreBoundedByTheRowsThatArrive)
{
    struct Case
    {
        const char *what;
        QByteArray storeRows;
        QByteArray topicRows;
        int partCap;
        QStringList storeParts;
    };
    constexpr auto kMax = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {"a count of 10^12 ends at the first empty part", "1000000000000", "1", 0,
         {u"store;*;1;1125"_s, u"store;*;6;1125"_s}},
        {"counts of INT64_MAX do not overflow", QByteArray::number(kMax), QByteArray::number(kMax), 0,
         {u"store;*;1;1125"_s, u"store;*;6;1125"_s}},
        {"a storefront that sends two rows a part loses none", "5", "1", 2,
         {u"store;*;1;5"_s, u"store;*;3;3"_s, u"store;*;5;1"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.requests.clear();
        server.tables[u"store"_s] = goods(5);
        server.tables[u"topic"_s] = {{{u"id"_s, u"2"_s}, {u"name"_s, u"Чай"_s}}};
        server.listedRows = {{u"store"_s, c.storeRows}, {u"topic"_s, c.topicRows}};
        server.partCap = c.partCap;
        progress.clear();
        ASSERT_EQ(run(), mirror::Outcome::Reloaded);
        QStringList storeParts;
        for (const QString &values : server.commands(u"GET_TABLE_DATA"_s)) {
            if (values.startsWith(u"store;"_s))
                storeParts.append(values);
        }
        EXPECT_EQ(storeParts, c.storeParts);
        EXPECT_EQ(column(u"SELECT count(*) FROM store"_s), QStringList{u"5"_s});
        EXPECT_EQ(column(u"SELECT name FROM topic"_s), QStringList{u"Чай"_s});
        ASSERT_FALSE(progress.isEmpty());
        for (const auto &[done, total] : progress) {
            EXPECT_GE(done, 0);
            EXPECT_LE(done, total);
        }
        EXPECT_EQ(progress.last().first, 8) << "five goods, a section and two shop values arrived";
    }
}

// Closing the desk during the mirror stops it; what it had loaded is rolled back.
TEST_F(CatalogueMirror, AStopAskedThroughProgressLeavesEverythingAsItWas)
{
    seedOldRows();
    server.tables[u"store"_s] = goods(5);
    server.tables[u"topic"_s] = {{{u"id"_s, u"2"_s}, {u"name"_s, u"новый"_s}}};
    for (const int stopAt : {1, 2, 3}) {
        SCOPED_TRACE(stopAt);
        progressCalls = 0;
        stopAfterProgressCalls = stopAt;
        EXPECT_EQ(run(2), mirror::Outcome::Stopped);
        EXPECT_EQ(progressCalls, stopAt) << "nothing is asked after the stop";
        expectOldRows();
    }
}
