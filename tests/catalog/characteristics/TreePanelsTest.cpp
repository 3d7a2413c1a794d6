// New nodes of the characteristics and parameters trees and the lists their
// panels choose from.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/characteristics/TreePanels.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace catalog;

namespace {

// Adds nothing to ShopDbTest; the tests that need a shop database run under it, the pure ones
// below as plain TEST.
class TreePanelsTest : public ShopDbTest
{
};

TEST_F(TreePanelsTest, NewNodesAreFoldersWithTheirDefaults)
{
    QSqlDatabase db = openNewShop();
    // Both tables are emptied so the new node is the only one and its id is the number the
    // expected name carries.
    ASSERT_TRUE(exec(db, u"DELETE FROM info"_s));
    ASSERT_TRUE(exec(db, u"DELETE FROM param"_s));

    core::TreeTable info(db, *core::db::findShopTable(u"info"));
    info.load();
    // The expected name below is the caption with the new id filled in, e.g. id 1 gives "Новая
    // характеристика 1".
    const qint64 infoId =
        info.add(0, core::TreeAdd::Sibling, QString::fromUtf16(kNewInfoCaption), newInfoDefaults());
    // Appending name lets one read cover both the panel's own fields and the caption.
    const QVariantMap infoRow = info.readFields(infoId, infoPanelColumns() << u"name"_s);
    EXPECT_EQ(infoRow[u"name"_s].toString(), u"Новая характеристика %1"_s.arg(infoId));
    // A new characteristic is expected to start as a folder, shown in the preview but not in the
    // main list.
    EXPECT_EQ(infoRow[u"isfolder"_s].toInt(), 1);
    EXPECT_EQ(infoRow[u"in_preview"_s].toInt(), 1);
    EXPECT_EQ(infoRow[u"in_main"_s].toInt(), 0);

    core::TreeTable param(db, *core::db::findShopTable(u"param"));
    param.load();
    const qint64 paramId = param.add(0, core::TreeAdd::Sibling, QString::fromUtf16(kNewParamCaption),
                                     newParamDefaults({{u"standard"_s, u"Стандартный"_s}}));
    const QVariantMap paramRow = param.readFields(paramId, paramPanelColumns() << u"name"_s);
    EXPECT_EQ(paramRow[u"name"_s].toString(), u"Новый параметр %1"_s.arg(paramId));
    EXPECT_EQ(paramRow[u"dir_name"_s].toString(), u"standard"_s);
    // New parameters are expected to default to 400 by 300, one column, a folder, phis_type 0.
    EXPECT_EQ(paramRow[u"w"_s].toInt(), 400);
    EXPECT_EQ(paramRow[u"h"_s].toInt(), 300);
    EXPECT_EQ(paramRow[u"col_num"_s].toInt(), 1);
    EXPECT_EQ(paramRow[u"isfolder"_s].toInt(), 1);
    EXPECT_EQ(paramRow[u"phis_type"_s].toInt(), 0);
}

// What a drop on a node asks: the stored type, also of a node the tree loaded
// before its type changed; a node gone meanwhile takes nothing.
TEST_F(TreePanelsTest, StoredAsFolderReadsTheTableAndCountsAMissingNodeAsAFolder)
{
    QSqlDatabase db = openNewShop();
    ASSERT_TRUE(exec(db, u"DELETE FROM info"_s));
    // Row 1 is a folder, row 2 a characteristic under it, and row 3 stores NULL as its type.
    ASSERT_TRUE(exec(db, u"INSERT INTO info (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                         u"(1,'Цвета',0,0,0,1), (2,'Цвет',1,1,1,0), (3,'Размер',0,0,2,NULL)"_s));
    core::TreeTable info(db, *core::db::findShopTable(u"info"));
    // The tree is loaded before the UPDATE below, so the last check proves storedAsFolder reads
    // the table and not the loaded tree.
    info.load();
    EXPECT_TRUE(storedAsFolder(info, 1));
    EXPECT_FALSE(storedAsFolder(info, 2));
    EXPECT_FALSE(storedAsFolder(info, 3)); // no type stored: shown as a characteristic
    // Id 99 has no row: it counts as a folder, so a drop on it takes nothing.
    EXPECT_TRUE(storedAsFolder(info, 99));
    ASSERT_TRUE(exec(db, u"UPDATE info SET isfolder = 1 WHERE id = 2"_s));
    EXPECT_TRUE(storedAsFolder(info, 2));
}

TEST(TreePanels, CodeListsAndTypedNumbers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"PlacesInfo.txt"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // CRLF and LF endings, an empty line, a line without '=' and one with two; only two
        // entries are expected, split at the first '=' and the rest skipped.
        out.write(u"main=Основные характеристики\r\n\r\nno separator\nshort=Кратко=да\n"_s.toUtf8());
    }
    const QList<CodedEntry> entries = readCodeList(file);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].caption, u"Основные характеристики"_s);
    EXPECT_EQ(entries[1].caption, u"Кратко=да"_s);
    // indexOfCode gives the entry's position in the list, -1 when no entry has that code.
    EXPECT_EQ(indexOfCode(entries, u"short"), 1);
    EXPECT_EQ(indexOfCode(entries, u"gone"), -1);
    // A file that does not exist yields an empty list rather than a failure.
    EXPECT_TRUE(readCodeList(dir.filePath(u"missing.txt"_s)).isEmpty());

    const struct
    {
        QString typed;
        int stored;
    } cases[] = {{u"400"_s, 400}, {u" 12 "_s, 12}, {u"abc"_s, 0}, {u""_s, 0}, {u"1,5"_s, 0}, {u"-3"_s, -3}};
    for (const auto &c : cases)
        EXPECT_EQ(wholeNumberOrZero(c.typed), c.stored) << c.typed.toStdString();
}

TEST(TreePanels, PickerGivesZeroForAFolderOrNoNode)
{
    const core::TreeNode folder{5, u"Цвета"_s, true, 0};
    const core::TreeNode item{6, u"Цвет"_s, false, 1};
    const struct
    {
        const core::TreeNode *node;
        qint64 id;
        QString name;
    } cases[] = {{&item, 6, u"Цвет"_s}, {&folder, 0, u"прежний"_s}, {nullptr, 0, QString()}};
    for (const auto &c : cases) {
        const InfoPick pick = pickCharacteristic(c.node, u"прежний"_s);
        EXPECT_EQ(pick.selectedId, c.id);
        EXPECT_EQ(pick.selectedName, c.name);
    }
}

} // namespace
