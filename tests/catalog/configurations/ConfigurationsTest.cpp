// The configurator's slots, their pictures, their sources and the picker's rule.
#include "tests/catalog/goods/GoodsFixture.h"

#include "catalog/configurations/Configurations.h"
#include "core/shopdb/TreeTable.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;

namespace {

// Every test starts with empty configuration tables, configurations 1 "ПК" and 2 "Ноутбук", and a
// Files folder in the shop for slot pictures.
class ConfigurationsTest : public goodstest::GoodsDbTest
{
protected:
    void SetUp() override
    {
        goodstest::GoodsDbTest::SetUp();
        // conf_topic and conf_store are emptied too, so no rows from the new shop point at slot
        // ids the tests create.
        for (const char *table : {"conf", "conf_unit", "conf_topic", "conf_store"})
            ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM "_s + QLatin1String(table)));
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO conf (id, name, isfolder) VALUES (1, 'ПК', 0), (2, 'Ноутбук', 0)"_s));
        // mkpath creates Files under shopDir, so the paths slotIconFile returns can be opened for
        // writing.
        QDir(shopDir).mkpath(u"Files"_s);
    }
    // Adds a picture record with base_w 77 so a copy can be seen to repeat it; withFile false
    // leaves the record without its file on disk.
    void picture(qint64 slot, bool withFile)
    {
        ASSERT_TRUE(dbtest::exec(db,
                                 u"INSERT INTO icons (code, name_table, elem_id, base_url, base_w) "
                                 u"VALUES (?, 'conf_unit', ?, 'http://x/p.jpg', 77)"_s,
                                 {catalog::slotIconCode(slot), slot}));
        if (withFile) {
            QFile file(catalog::slotIconFile(shopDir, slot));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("jpeg");
        }
    }
    // Makes a finished slot in configuration 1 whose description is its name in bold, which the
    // paste test reads back.
    qint64 slot(const QString &name)
    {
        const qint64 id = catalog::beginNewSlot(db, 1);
        catalog::finishNewSlot(db, id, name, u"<b>"_s + name + u"</b>"_s);
        return id;
    }
};

TEST_F(ConfigurationsTest, ACancelledSlotLeavesNoRowAndItsIdIsNotReused)
{
    // beginNewSlot already reserves an id, so a picture with its file can hang on the slot before
    // it is discarded.
    const qint64 cancelled = catalog::beginNewSlot(db, 1);
    picture(cancelled, true);
    catalog::discardNewSlot(db, shopDir, cancelled);
    EXPECT_EQ(dbtest::rowCount(db, u"conf_unit"_s), 0);
    EXPECT_EQ(dbtest::rowCount(db, u"icons"_s), 0);
    EXPECT_FALSE(QFile::exists(catalog::slotIconFile(shopDir, cancelled)));
    // The next slot gets a larger id than the cancelled one, so ids are not handed out again.
    EXPECT_GT(slot(u"Процессор"_s), cancelled);
}

TEST_F(ConfigurationsTest, PasteCopiesAPictureOnlyWhenItsFileWasCopied)
{
    const qint64 withFile = slot(u"Процессор"_s);
    const qint64 fileMissing = slot(u"Память"_s);
    const qint64 noPicture = slot(u"Диск"_s);
    const qint64 deleted = slot(u"Удалённый"_s);
    picture(withFile, true);
    picture(fileMissing, false);
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO conf_store (conf_unit_id, store_id, pos) VALUES (?, 5, 1)"_s,
                             {withFile}));
    // The deleted slot stays in the paste list below; it is skipped, which is why three copies are
    // expected from four ids.
    catalog::deleteSlots(db, {deleted});

    // Copies land in configuration 2 in the order of the list, with the deleted slot skipped:
    // Процессор, Память, Диск.
    const QList<qint64> made = catalog::pasteSlots(db, shopDir, {withFile, deleted, fileMissing, noPicture}, 2);
    ASSERT_EQ(made.size(), 3);
    EXPECT_THAT(dbtest::column(db, u"SELECT name FROM conf_unit WHERE conf_id = 2 ORDER BY pos"_s),
                ElementsAre(u"Процессор"_s, u"Память"_s, u"Диск"_s));
    EXPECT_EQ(catalog::readSlot(db, made[0]).descr, u"<b>Процессор</b>"_s);
    // Only the first copy has a picture: its record repeats the source's but names the copy.
    EXPECT_THAT(dbtest::column(db, u"SELECT code FROM icons WHERE elem_id IN (?, ?, ?)"_s, {made[0], made[1], made[2]}),
                ElementsAre(catalog::slotIconCode(made[0])));
    // The copied record keeps the source's base_w of 77 under the copy's own code.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT base_w FROM icons WHERE code = ?"_s, {catalog::slotIconCode(made[0])}).toInt(),
              77);
    EXPECT_TRUE(QFile::exists(catalog::slotIconFile(shopDir, made[0])));
    // Sources are not copied.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT COUNT(*) FROM conf_store WHERE conf_unit_id = ?"_s, {made[0]}).toInt(), 0);
    // Pasting into the source configuration again adds second copies.
    EXPECT_EQ(catalog::pasteSlots(db, shopDir, {noPicture}, 1).size(), 1);
    // Three rows now carry "Диск": the source in 1, its copy in 2 and the second copy in 1.
    EXPECT_EQ(dbtest::scalar(db, u"SELECT COUNT(*) FROM conf_unit WHERE name = 'Диск'"_s).toInt(), 3);
}

TEST_F(ConfigurationsTest, SourcesSkipWhatTheSlotHoldsAndHideDeletedSections)
{
    const qint64 unit = slot(u"Процессор"_s);
    // Goods 1 to 3 come from the GoodsDbTest helper, so the slot has something to hold.
    for (int id : {1, 2, 3})
        goods(id, u"G%1"_s.arg(id));
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO topic (id, name) VALUES (10, 'A'), (11, 'B')"_s));
    // addSlotGoods returns how many it added: 2 then 1, since goods 1 is already held and the
    // repeated 3 counts once.
    EXPECT_EQ(catalog::addSlotGoods(db, unit, {2, 1}), 2);
    EXPECT_EQ(catalog::addSlotGoods(db, unit, {1, 3, 3}), 1);
    // Goods stay in the order they were added: 2, 1, then 3.
    EXPECT_THAT(dbtest::column(db, catalog::slotGoodsSql(), {unit}), ElementsAre(2, 1, 3));
    // Section 11 is listed twice but added once, so 2 is returned.
    EXPECT_EQ(catalog::addSlotSections(db, unit, {11, 10, 11}), 2);
    ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM topic WHERE id = 11"_s));
    // slotSectionsSql is wrapped as a subquery to pick topic_id only; section 11, now deleted, is
    // hidden from it.
    EXPECT_THAT(dbtest::column(db, u"SELECT topic_id FROM ("_s + catalog::slotSectionsSql() + u')', {unit}),
                ElementsAre(10));
    // removeSlotGoods returns how many rows it removed, here both 1 and 3.
    EXPECT_EQ(catalog::removeSlotGoods(db, unit, {1, 3}), 2);
    EXPECT_THAT(dbtest::column(db, catalog::slotGoodsSql(), {unit}), ElementsAre(2));
}

TEST_F(ConfigurationsTest, SectionPathsAndThePickersRule)
{
    // Entries are "id=path"; the whole id before '=' must match, so 1 does not pick "12=…" and the
    // absent 3 gives an empty text.
    const QStringList paths{u"1=Компьютеры"_s, u"12=Компьютеры|Ноутбуки"_s, u"2=Прочее"_s};
    EXPECT_EQ(catalog::sectionPath(paths, 12), u"Компьютеры|Ноутбуки"_s);
    EXPECT_EQ(catalog::sectionPath(paths, 1), u"Компьютеры"_s);
    EXPECT_EQ(catalog::sectionPath(paths, 3), QString());
    // A folder picks 0, like no node at all; a configuration picks its own id.
    core::TreeNode folder{.id = 4, .name = u"Папка"_s, .folder = true};
    core::TreeNode conf{.id = 5, .name = u"ПК"_s, .folder = false};
    EXPECT_EQ(catalog::pickConfiguration(&folder), 0);
    EXPECT_EQ(catalog::pickConfiguration(&conf), 5);
    EXPECT_EQ(catalog::pickConfiguration(nullptr), 0);
}

} // namespace
