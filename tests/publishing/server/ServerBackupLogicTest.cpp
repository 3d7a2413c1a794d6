// The backup's pure pieces: the groups as data, the chunk size, the file
// name, the size reply and the labels.
#include "publishing/server/ServerBackup.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;
using namespace publishing::server;

TEST(ServerBackupLogic, ThirtyTablesInEightGroupsEachOnce)
{
    // The count and the set of distinct names both equal 30, so no table appears in two groups.
    QSet<QString> seen;
    int count = 0;
    for (const BackupGroup &group : backupGroups()) {
        for (const QString &table : group.tables) {
            seen.insert(table);
            ++count;
        }
    }
    EXPECT_EQ(backupGroups().size(), 8u);
    EXPECT_EQ(count, 30);
    EXPECT_EQ(seen.size(), 30);
    // groupOfTable gives the 0-based index of the group in backupGroups, and −1 for a name in
    // none.
    EXPECT_EQ(groupOfTable(u"client"_s), 2);
    EXPECT_EQ(groupOfTable(u"Client"_s), -1); // names compare exactly
}

TEST(ServerBackupLogic, ChunkSizeIsAPositiveWholeNumberElse1125)
{
    // Only a positive whole number, surrounding spaces allowed, is taken; zero, negatives,
    // fractions, words and empty text all fall back to 1125.
    const std::pair<QString, int> cases[] = {
        {u"500"_s, 500},  {u" 100 "_s, 100}, {u"0"_s, 1125},   {u"-3"_s, 1125},
        {u"abc"_s, 1125}, {u""_s, 1125},     {u"1.5"_s, 1125},
    };
    for (const auto &[text, rows] : cases)
        EXPECT_EQ(chunkRows(text), rows) << text.toStdString();
}

TEST(ServerBackupLogic, FileNameAndLabels)
{
    // The name is the date as year, month and day, with month and day zero-padded.
    EXPECT_EQ(backupFileName(QDate(2024, 3, 5)), u"Server_2024_03_05.zip"_s);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Traced: 1572864 bytes / 1024 gives 1536 kilobytes, printed with two decimals in the locale's
    // own format.
    EXPECT_EQ(sizeLabel({2500, 1572864}, russian),
              u"2500 поз., "_s + russian.toString(1536.0, 'f', 2) + u" кб"_s);
    // Totals past 32 bits stay exact.
    EXPECT_TRUE(sizeLabel({5'000'000'000LL, 0}, russian).startsWith(u"5000000000 "_s));
}

TEST(ServerBackupLogic, SizesAddUpPerGroupAndIgnoreOtherTables)
{
    // "client" and "remember" add up in group 2, so their rows total 4,000,000,000 and their bytes
    // 3,000,000,010, both past 32 bits. "goods" belongs to no group and is dropped, and the
    // unreadable numbers of "subscriber" count as 0.
    const QByteArray reply = "<R><TABLES><T Name=\"client\" Rows=\"2000000000\" Data_length=\"3000000000\"/>"
                             "<T Name=\"remember\" Rows=\"2000000000\" Data_length=\"10\"/>"
                             "<T Name=\"goods\" Rows=\"7\" Data_length=\"7\"/>"
                             "<T Name=\"subscriber\" Rows=\"x\" Data_length=\"\"/></TABLES></R>";
    const TableSizes sizes = parseTablesInfo(reply);
    EXPECT_FALSE(sizes.contains(u"goods"_s));
    EXPECT_EQ(sizes.value(u"subscriber"_s).rows, 0);
    const std::vector<TableSize> totals = groupTotals(sizes);
    EXPECT_EQ(totals[2].rows, 4'000'000'000LL);
    EXPECT_EQ(totals[2].bytes, 3'000'000'010LL);
    // A reply without TABLES, or one that is not XML, throws.
    EXPECT_THROW(parseTablesInfo("<R/>"), platform::Failure);
    EXPECT_THROW(parseTablesInfo("not xml <"), platform::Failure);
}
