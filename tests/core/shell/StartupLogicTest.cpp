// The plain logic behind the start-up: shop registry, shop folder preparation,
// section tree nesting and paths, the time-zone arithmetic.
#include "core/shopdb/ArchivePurge.h"
#include "core/shopdb/SectionTree.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/shell/TimeZone.h"
#include "platform/Failure.h"
#include "tests/core/shell/StartupFixture.h"
#include "tests/support/TestEnvironment.h"

#include "core/sql/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;

// --- shop registry -------------------------------------------------------------

TEST(ShopRegistry, KeepsEntriesAcrossReopeningAndNeverReusesAnId)
{
    const QString file = testsupport::freshDir(u"reg"_s) + u"/shop_reestr.db"_s;
    // Declared outside the block so the ids can still be checked after the registry is reopened.
    int first = 0, second = 0;
    {
        // The block ends this registry object before the same file is opened again.
        core::ShopRegistry registry(file);
        EXPECT_TRUE(registry.isEmpty());
        // The entry's id is passed as 0; add returns the id the registry assigned.
        first = registry.add({0, u"Чайная лавка"_s, u"/shops/tea"_s, true});
        second = registry.add({0, u"Книги"_s, u"/shops/books"_s, false});
        EXPECT_GT(second, first);
        registry.remove(second);
    }
    core::ShopRegistry reopened(file);
    // The highest id was removed; a new shop must still not take it, because the
    // id keys the stored passwords of the removed shop.
    const int third = reopened.add({0, u"Цветы"_s, u"/shops/flowers"_s, true});
    EXPECT_GT(third, second);

    const QList<core::ShopEntry> entries = reopened.entries();
    // The removed shop stays gone after reopening; only the first and third remain.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].id, first);
    EXPECT_EQ(entries[0].name, u"Чайная лавка"_s);
    EXPECT_EQ(entries[0].path, u"/shops/tea"_s);
    EXPECT_TRUE(entries[0].passSave);
    EXPECT_EQ(entries[1].id, third);
}

TEST(ShopRegistry, UpdatesRowsAndCutsTextsToTheirColumns)
{
    core::ShopRegistry registry(testsupport::freshDir(u"reg"_s) + u"/r.db"_s);
    const int id = registry.add({0, u"Магазин"_s, u"/a"_s, true});
    // 70 characters, more than the name column takes, so the stored name is cut to 50.
    const QString longName = QString(70, u'Ж');
    EXPECT_TRUE(registry.update({id, longName, u"/b"_s, false}));
    const auto entry = registry.find(id);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, QString(50, u'Ж'));
    EXPECT_EQ(entry->path, u"/b"_s);
    EXPECT_FALSE(entry->passSave);
    // Updating an id that is not in the registry fails and adds no row.
    EXPECT_FALSE(registry.update({id + 100, u"x"_s, u"/x"_s, true}));
    EXPECT_FALSE(registry.find(id + 100).has_value());
}

// --- shop folder ----------------------------------------------------------------

TEST(ShopFolder, StripsTrailingSeparatorsButKeepsTheRoot)
{
    // Backslashes count as separators too. The root "/" is kept however many slashes are typed,
    // and an empty path stays empty.
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {
        {u"/home/u/shop/"_s, u"/home/u/shop"_s},
        {u"/home/u/shop\\/\\//"_s, u"/home/u/shop"_s},
        {u"/home/u/shop"_s, u"/home/u/shop"_s},
        {u"/"_s, u"/"_s},
        {u"///"_s, u"/"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::stripTrailingSeparators(c.typed), c.stored) << c.typed.toStdString();
}

TEST(ShopFolder, ProvidesEveryMissingDefaultAndKeepsWhatTheShopHas)
{
    const QString data = testsupport::freshDir(u"data"_s);
    // Each default file's content names its source. Finding "default DefaultPlacesAdvert.txt" in
    // PlacesAdvert.txt therefore shows which shipped file was copied under which name.
    for (const core::DefaultShopFile &f : core::defaultShopFiles())
        writeFile(data + u'/' + f.defaultName, "default " + QByteArray(f.defaultName.data(), f.defaultName.size()));
    for (const QLatin1String picture : core::defaultPictures())
        writeFile(data + u'/' + picture, "jpeg");
    writeFile(data + u"/Templates/Template1/Main.htm"_s, "main");
    writeFile(data + u"/FR/OrderList/list.fr4"_s, "report");
    writeFile(data + u"/XLReport/price.xlsx"_s, "xl");

    const QString shop = testsupport::freshDir(u"shop"_s);
    writeFile(shop + u"/HTMLStyle.css"_s, "own style");
    writeFile(shop + u"/Templates/Own/Main.htm"_s, "own design");

    // The shop already has its own HTMLStyle.css and its own design template.
    core::prepareShopFolder(shop, data);

    // A file the shop has is left alone; the missing ones come from their defaults.
    EXPECT_EQ(readFile(shop + u"/HTMLStyle.css"_s), "own style");
    EXPECT_EQ(readFile(shop + u"/PlacesAdvert.txt"_s), "default DefaultPlacesAdvert.txt");
    EXPECT_EQ(readFile(shop + u"/TemplSection.txt"_s), "default DefaultTemplSection.txt");
    for (const QString &folder : {u"Tables"_s, u"Files"_s, u"Temp"_s, u"AgentTables"_s})
        EXPECT_TRUE(QFileInfo(shop + u'/' + folder).isDir()) << folder.toStdString();
    EXPECT_EQ(readFile(shop + u"/XLReport/price.xlsx"_s), "xl");
    // The shop had its own design templates: the shipped ones are not mixed in.
    EXPECT_FALSE(QFileInfo::exists(shop + u"/Templates/Template1/Main.htm"_s));
    EXPECT_EQ(readFile(shop + u"/FR/OrderList/list.fr4"_s), "report");
    // A default picture is expected at Files/store_default.jpg.
    EXPECT_EQ(readFile(shop + u"/Files/store_default.jpg"_s), "jpeg");
    // No staged .part file is left in the shop folder.
    EXPECT_TRUE(QDir(shop).entryList({u"*.part"_s}, QDir::Files).isEmpty());
}

// Report templates come file by file: one shipped after a shop was made
// still reaches it (every shop made so far has an empty "FR"), and a shop's
// own file of the same name is never replaced.
TEST(ShopFolder, ReportTemplatesTheShopLacksAreCopiedOneByOne)
{
    const QString data = testsupport::freshDir(u"data"_s);
    writeFile(data + u"/FR/order.html"_s, "shipped order");
    writeFile(data + u"/FR/invoice.html"_s, "shipped invoice");
    writeFile(data + u"/FR/Parts/header.html"_s, "shipped header");

    // A shop with an empty FR folder receives every shipped report, subfolders included.
    const QString empty = testsupport::freshDir(u"empty"_s);
    QDir(empty).mkpath(u"FR"_s);
    core::prepareShopFolder(empty, data);
    EXPECT_EQ(readFile(empty + u"/FR/order.html"_s), "shipped order");
    EXPECT_EQ(readFile(empty + u"/FR/invoice.html"_s), "shipped invoice");
    EXPECT_EQ(readFile(empty + u"/FR/Parts/header.html"_s), "shipped header");

    const QString own = testsupport::freshDir(u"own"_s);
    writeFile(own + u"/FR/order.html"_s, "own order");
    writeFile(own + u"/FR/mine.html"_s, "own report");
    core::prepareShopFolder(own, data);
    EXPECT_EQ(readFile(own + u"/FR/order.html"_s), "own order");
    EXPECT_EQ(readFile(own + u"/FR/mine.html"_s), "own report");
    EXPECT_EQ(readFile(own + u"/FR/invoice.html"_s), "shipped invoice");

    // Opened again after a template was shipped: only the new one arrives.
    writeFile(data + u"/FR/receipt.html"_s, "shipped receipt");
    writeFile(own + u"/FR/invoice.html"_s, "edited invoice");
    core::prepareShopFolder(own, data);
    EXPECT_EQ(readFile(own + u"/FR/receipt.html"_s), "shipped receipt");
    EXPECT_EQ(readFile(own + u"/FR/invoice.html"_s), "edited invoice");
    EXPECT_TRUE(QDir(own + u"/FR"_s).entryList({u"*.part"_s}, QDir::Files).isEmpty());
}

// With an empty data folder no default file and no Templates folder appear, though Tables is still
// made. A missing shop folder or an empty path throws platform::Failure.
TEST(ShopFolder, SkipsDefaultsTheDataFolderLacksAndRefusesAMissingShop)
{
    const QString data = testsupport::freshDir(u"data"_s);
    const QString shop = testsupport::freshDir(u"shop"_s);
    core::prepareShopFolder(shop, data);
    EXPECT_FALSE(QFileInfo::exists(shop + u"/PlacesAdvert.txt"_s));
    EXPECT_TRUE(QFileInfo(shop + u"/Tables"_s).isDir());
    EXPECT_FALSE(QFileInfo::exists(shop + u"/Templates"_s));

    EXPECT_THROW(core::prepareShopFolder(shop + u"/gone"_s, data), platform::Failure);
    EXPECT_THROW(core::prepareShopFolder(QString(), data), platform::Failure);
}

TEST(ShopFolder, CopiesTheSampleShopOnceAndRedoesAnInterruptedCopy)
{
    const QString data = testsupport::freshDir(u"data"_s);
    const QString user = testsupport::freshDir(u"user"_s);
    // With no DBSample in the data folder the result is an empty path and nothing is copied.
    EXPECT_TRUE(core::provideSampleShop(data, user).isEmpty());

    writeFile(data + u"/DBSample/Tables/shop.db"_s, "database");
    writeFile(data + u"/DBSample/Files/store1.jpg"_s, "picture");
    // What a killed first start leaves behind must not count as the copy.
    writeFile(user + u"/DBSample.part/Tables/shop.db"_s, "data");

    // The leftover DBSample.part is dropped and the copy is made again from the data folder.
    const QString copy = core::provideSampleShop(data, user);
    EXPECT_EQ(copy, user + u"/DBSample"_s);
    EXPECT_EQ(readFile(copy + u"/Tables/shop.db"_s), "database");
    EXPECT_EQ(readFile(copy + u"/Files/store1.jpg"_s), "picture");
    EXPECT_FALSE(QFileInfo::exists(user + u"/DBSample.part"_s));

    // The user's copy is theirs from now on: a second call does not refresh it.
    writeFile(copy + u"/Tables/shop.db"_s, "edited");
    EXPECT_EQ(core::provideSampleShop(data, user), copy);
    EXPECT_EQ(readFile(copy + u"/Tables/shop.db"_s), "edited");
}

// --- section tree ----------------------------------------------------------------

namespace {

// Rows with ids 1, 2, 3…, names A, B, C… and absIndex equal to their position; they differ only in
// the given levels.
QList<core::SectionRow> rowsOfLevels(const QList<int> &levels)
{
    QList<core::SectionRow> rows;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        core::SectionRow row;
        row.id = int(i) + 1;
        row.name = QString(QChar(char16_t(u'A' + i)));
        row.level = levels[i];
        row.absIndex = int(i);
        rows.append(row);
    }
    return rows;
}

} // namespace

TEST(SectionTree, NestsRowsByLevelInOrder)
{
    const struct
    {
        QList<int> levels;
        // Each entry is the index of the parent row, or -1 for a top-level row. For {0, 1, 2, 3,
        // 1}, the last row climbs back to row 1, the earlier row at its own level, and takes row
        // 1's parent, row 0.
        QList<int> parents;
    } cases[] = {
        {{}, {}},
        {{0, 1, 1, 0, 1}, {-1, 0, 0, -1, 3}},
        {{0, 1, 2, 2, 1, 0}, {-1, 0, 1, 1, 0, -1}},
        // Two levels deeper is still a child of the row before it.
        {{0, 2, 2, 0}, {-1, 0, 0, -1}},
        // A shallower row climbs to the node of its own depth.
        {{0, 1, 2, 3, 1}, {-1, 0, 1, 2, 0}},
        // ...and climbs at least once, so this row is a second top-level node.
        {{0, 2, 1}, {-1, 0, -1}},
        // The tree may start deeper than 0.
        {{1, 1, 2}, {-1, -1, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::sectionParents(rowsOfLevels(c.levels)), c.parents);
}

TEST(SectionTree, BuildsPathsFromThePreviousRow)
{
    QList<core::SectionRow> rows = rowsOfLevels({0, 1, 2, 2, 1, 3, 0, 1});
    // Цейлон (level 3) follows Чёрный (level 1), and its expected path puts it directly under
    // Чёрный: a jump of two levels nests only one step.
    const QStringList names = {u"Чай"_s, u"Зелёный"_s, u"Китай"_s, u"Япония"_s, u"Чёрный"_s, u"Цейлон"_s,
                               u"Кофе"_s, u"Арабика"_s};
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].name = names[i];
    // Each path is the row's id, "=", then the names from the top down joined by "|".
    EXPECT_EQ(core::sectionPaths(rows), (QStringList{
                                            u"1=Чай"_s,
                                            u"2=Чай|Зелёный"_s,
                                            u"3=Чай|Зелёный|Китай"_s,
                                            u"4=Чай|Зелёный|Япония"_s,
                                            u"5=Чай|Чёрный"_s,
                                            u"6=Чай|Чёрный|Цейлон"_s,
                                            u"7=Кофе"_s,
                                            u"8=Кофе|Арабика"_s,
                                        }));
}

// --- time zone --------------------------------------------------------------------

TEST(TimeZone, RoundsTheOffsetToTheNearestHour)
{
    // Half hours round away from zero: 5:30 gives 6 and -2:30 gives -3. 3:29:59 gives 3, and -3:01
    // gives -3.
    const struct
    {
        int seconds;
        int hours;
    } cases[] = {
        {0, 0}, {3 * 3600, 3}, {-5 * 3600, -5}, {5 * 3600 + 1800, 6}, {-(2 * 3600 + 1800), -3},
        {9 * 3600 + 2700, 10}, {3 * 3600 + 1799, 3}, {-(3 * 3600 + 60), -3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::zoneHours(c.seconds), c.hours) << c.seconds;
}

TEST(TimeZone, ParsesOnlyIntegersAndWordsTheQuestion)
{
    EXPECT_EQ(core::parseZone(u"3"_s), 3);
    EXPECT_EQ(core::parseZone(u"-4"_s), -4);
    // A word or an empty string gives no value at all, not 0.
    EXPECT_FALSE(core::parseZone(u"три"_s).has_value());
    EXPECT_FALSE(core::parseZone(u""_s).has_value());
    // The previous zone comes first, then the current one; lines are separated by \r.
    EXPECT_EQ(core::zoneChangeQuestion(3, 2),
              u"Внимание! \rОбнаружен перевод часов! Предыдущая GMT зона \"3\", текущая - \"2\"\r\r"
              u"Открыть настройки сервера для корректировки часового пояса?"_s);
}

// --- purge of the orders archive ---------------------------------------------------

namespace {

// A fixed clock, so order ages are exact day counts.
const QDateTime kNow(QDate(2024, 6, 15), QTime(12, 0, 0));

QString daysAgo(int days)
{
    return kNow.addDays(-days).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

// Orders 1 (366 days old), 2 (364 days old) and 3 (an hour old), with basket
// lines of the three orders interleaved and two field values each.
void fillArchive(QSqlDatabase &db)
{
    // Order 1 is 366 days old, order 2 is 364 days old and order 3 is an hour old.
    const QVariantList dates = {daysAgo(366), daysAgo(364), kNow.addSecs(-3600).toString(u"yyyy-MM-dd hh:mm:ss"_s)};
    for (int order = 1; order <= 3; ++order)
        core::db::runSql(db, u"INSERT INTO archive_order (id, date_time) VALUES (?, ?)"_s, {order, dates[order - 1]});
    for (int line = 1; line <= 9; ++line)
        core::db::runSql(db, u"INSERT INTO archive_basket (id, order_id, store_id) VALUES (?, ?, ?)"_s,
                         {line, (line - 1) % 3 + 1, 100 + line});
    for (int order = 1; order <= 3; ++order)
        for (int field = 1; field <= 2; ++field)
            core::db::runSql(db, u"INSERT INTO archive_client_field (order_id, field_id) VALUES (?, ?)"_s,
                             {order, field});
}

QList<int> ordersOf(QSqlDatabase &db, const QString &table)
{
    // archive_order keys orders by id, the other archive tables by order_id; the ids come back
    // distinct and ascending.
    QSqlQuery q = core::db::runSql(db, u"SELECT DISTINCT %1 FROM %2 ORDER BY 1"_s
                                           .arg(table == u"archive_order"_s ? u"id"_s : u"order_id"_s, table));
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

int countOf(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q = core::db::runSql(db, u"SELECT COUNT(*) FROM "_s + table);
    // -1 when the count query returns no row.
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

TEST(ArchivePurge, RemovesOrdersOlderThanTheLimitWithAllTheirLinesAndFields)
{
    // With a 365-day limit only order 1 (366 days) goes, 367 keeps all three, and 0 removes even
    // the hour-old order.
    const struct
    {
        int days;
        QList<int> remaining;
    } cases[] = {
        {365, {2, 3}},
        {367, {1, 2, 3}},
        {0, {}},
    };
    for (const auto &c : cases) {
        startuptest::withShopDatabase(startuptest::makeShop(u"purge"_s), [&](QSqlDatabase &db) {
            fillArchive(db);
            const int deleted = core::purgeArchivedOrders(db, c.days, kNow);
            // The return counts removed orders, not removed rows.
            EXPECT_EQ(deleted, 3 - c.remaining.size()) << c.days;
            EXPECT_EQ(ordersOf(db, u"archive_order"_s), c.remaining) << c.days;
            EXPECT_EQ(ordersOf(db, u"archive_basket"_s), c.remaining) << c.days;
            EXPECT_EQ(ordersOf(db, u"archive_client_field"_s), c.remaining) << c.days;
            // Every line of a kept order stays, not just the first.
            EXPECT_EQ(countOf(db, u"archive_basket"_s), 3 * c.remaining.size()) << c.days;
            EXPECT_EQ(countOf(db, u"archive_client_field"_s), 2 * c.remaining.size()) << c.days;
        });
    }
}

TEST(ArchivePurge, FindsTheOldOrdersThroughTheDateIndexAlsoInOlderShops)
{
    // Every start purges: in a shop with a large archive a scan of the whole
    // archive_order table cost every start a few hundred milliseconds.
    const QString old = u"SELECT id FROM archive_order WHERE date_time IS NULL OR date_time < ?"_s;
    auto plan = [&](QSqlDatabase &db) {
        QSqlQuery q = core::db::runSql(db, u"EXPLAIN QUERY PLAN "_s + old, {daysAgo(365)});
        QString steps;
        // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the step's description.
        while (q.next())
            steps += q.value(3).toString() + u'\n';
        return steps;
    };
    startuptest::withShopDatabase(startuptest::makeShop(u"purge"_s), [&](QSqlDatabase &db) {
        EXPECT_TRUE(plan(db).contains(u"archive_order_date"_s)) << plan(db).toStdString();
        EXPECT_FALSE(plan(db).contains(u"SCAN archive_order"_s)) << plan(db).toStdString();
        // A shop made before the index existed gets it when its tables are checked at opening.
        core::db::runSql(db, u"DROP INDEX archive_order_date"_s);
        EXPECT_TRUE(plan(db).contains(u"SCAN archive_order"_s)) << plan(db).toStdString();
        core::db::createMissingTables(db);
        EXPECT_TRUE(plan(db).contains(u"archive_order_date"_s)) << plan(db).toStdString();

        // An order without a date still counts as old, as before the index.
        fillArchive(db);
        core::db::runSql(db, u"INSERT INTO archive_order (id, date_time) VALUES (4, NULL)"_s);
        // Order 4, which has no date, and the 366-day-old order 1 are removed, leaving 2 and 3.
        EXPECT_EQ(core::purgeArchivedOrders(db, 365, kNow), 2);
        EXPECT_EQ(ordersOf(db, u"archive_order"_s), (QList<int>{2, 3}));
    });
}

TEST(ArchivePurge, LeavesTheArchiveAsItWasWhenAStatementFails)
{
    startuptest::withShopDatabase(startuptest::makeShop(u"purge"_s), [](QSqlDatabase &db) {
        fillArchive(db);
        // Without archive_client_field, one of the purge's statements fails.
        core::db::runSql(db, u"DROP TABLE archive_client_field"_s);
        // The purge throws platform::Failure, and afterwards no basket lines or orders are gone.
        EXPECT_THROW(core::purgeArchivedOrders(db, 365, kNow), platform::Failure);
        EXPECT_EQ(countOf(db, u"archive_basket"_s), 9);
        EXPECT_EQ(countOf(db, u"archive_order"_s), 3);
    });
}
