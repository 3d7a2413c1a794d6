// The source-picture collection.
#include "core/maintenance/SourcePictures.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;
using namespace core::maintenance;
using maintenancetest::TestShop;

namespace {

class SourcePicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets fresh source and target folders.
        src = testsupport::freshDir(u"sources"_s);
        target = testsupport::freshDir(u"collected"_s) + u"/Pictures"_s; // created by the collection
        // Each source holds its own name as bytes, so reading a copy shows which source it came
        // from; a.jpg and A.jpg are two separate files.
        for (const QString &name :
             {u"a.jpg"_s, u"A.jpg"_s, u"shared.jpg"_s, u"big.jpg"_s, u"large.jpg"_s, u"large3.png"_s,
              u"section.jpg"_s, u"value.jpg"_s, u"param.jpg"_s, u"notes.txt"_s}) {
            QFile file(src + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        // A picture already in the shop's Files folder, used by record g6.
        shop.writeFile(u"Files/generated.jpg"_s, QByteArrayLiteral("generated"));
        // A copy already sits where goods 4's icon would be collected; g4 names it, so it stays
        // put and is not offered for deletion.
        const QString goods4Copy = target + u"/Goods/Одежда_100/Шапка_4/Icon.jpg"_s;
        QDir().mkpath(QFileInfo(goods4Copy).path());
        QFile placed(goods4Copy);
        ASSERT_TRUE(placed.open(QIODevice::WriteOnly));
        placed.write("in place");
        placed.close();

        // Stores 2 and 3 share one quoted name; store 6 sits in both sections and is collected
        // under section 100.
        shop.execAll({
            // Sections: "Одежда" with the sub-section "Куртки/зима".
            u"INSERT INTO topic (id, name, tlevel, absindex) VALUES (100, 'Одежда', 0, 1000), (101, 'Куртки/зима', 1, 1001)"_s,
            u"INSERT INTO store (id, name) VALUES (2, 'Куртка \"Аляска\"'), (3, 'Куртка \"Аляска\"'), (4, 'Шапка'), (6, 'Шарф')"_s,
            u"INSERT INTO topic_store (topic_id, store_id) VALUES (101, 2), (101, 3), (100, 4), (101, 6), (100, 6)"_s,
            u"INSERT INTO info_value (info_id, id, name) VALUES (1, 5, 'Красный?')"_s,
        });
        // Adds an icons row: code, owning table, owning row id and source path.
        const auto icon = [&](const QString &code, const QString &kind, int owner, const QString &source) {
            shop.exec(u"INSERT INTO icons (code, name_table, elem_id, base_url) VALUES (?, ?, ?, ?)"_s,
                      {code, kind, owner, source});
        };
        icon(u"g2"_s, u"store"_s, 2, src + u"/a.jpg"_s);
        icon(u"g3"_s, u"store"_s, 3, src + u"/A.jpg"_s);
        icon(u"g4"_s, u"store"_s, 4, goods4Copy);
        icon(u"g6"_s, u"store"_s, 6, shop.filesDir() + u"/generated.jpg"_s);
        // rel is a relative path, txt is no picture, and gone further down names a missing file;
        // none of them is repointed.
        icon(u"rel"_s, u"store"_s, 2, u"a.jpg"_s);
        icon(u"txt"_s, u"store"_s, 2, src + u"/notes.txt"_s);
        icon(u"g2s"_s, u"store_apendix_small"_s, 2, src + u"/shared.jpg"_s);
        icon(u"g3s"_s, u"store_apendix_small"_s, 3, src + u"/shared.jpg"_s);
        icon(u"g2b"_s, u"store_apendix_big"_s, 2, src + u"/big.jpg"_s);
        icon(u"g2l"_s, u"store_apendix_large"_s, 2, src + u"/large.jpg"_s);
        // The missing source takes no number, so large3.png becomes IconDescrLarge_2 and the
        // section icon counts on to 3.
        icon(u"gone"_s, u"store_apendix_large"_s, 2, src + u"/missing.jpg"_s);
        icon(u"g3l"_s, u"store_apendix_large"_s, 3, src + u"/large3.png"_s);
        icon(u"t101"_s, u"topic"_s, 101, src + u"/section.jpg"_s);
        icon(u"iv5"_s, u"info_value"_s, 5, src + u"/value.jpg"_s);
        icon(u"pv9"_s, u"param_value"_s, 9, src + u"/param.jpg"_s);
    }

    QString baseUrl(const QString &code)
    {
        return shop.scalar(u"SELECT base_url FROM icons WHERE code = ?"_s, {code}).toString();
    }

    TestShop shop{u"collect"_s};
    QString src;
    QString target;
};

TEST_F(SourcePicturesTest, CopiesIntoNamedFoldersAndPointsTheRecordsAtTheCopies)
{
    const SourceCollection result = collectSourcePictures(shop.db(), target);

    // The expected paths show the slash in the section name turned into I, quotes in goods names
    // turned into backticks and a ? dropped.
    const QString goods = target + u"/Goods/Одежда_100/КурткиIзима_101/"_s;
    const struct
    {
        const char *code;
        QString copy;
        QByteArray content;
    } expected[] = {
        {"g2", goods + u"Куртка `Аляска`_2/Icon.jpg"_s, "a.jpg"},
        // Same name, same section, other goods: its own folder; A.jpg is another
        // file than a.jpg.
        {"g3", goods + u"Куртка `Аляска`_3/Icon.jpg"_s, "A.jpg"},
        {"g6", target + u"/Goods/Одежда_100/Шарф_6/Icon.jpg"_s, "generated"},
        {"g2s", goods + u"Куртка `Аляска`_2/IconDescrSmall_1.jpg"_s, "shared.jpg"},
        // One source of two records: copied once, both point at that copy.
        {"g3s", goods + u"Куртка `Аляска`_2/IconDescrSmall_1.jpg"_s, "shared.jpg"},
        {"g2b", goods + u"Куртка `Аляска`_2/IconDescrBig_1.jpg"_s, "big.jpg"},
        {"g2l", goods + u"Куртка `Аляска`_2/IconDescrLarge_1.jpg"_s, "large.jpg"},
        // The missing source took no number.
        {"g3l", goods + u"Куртка `Аляска`_3/IconDescrLarge_2.jpg"_s, "large3.png"},
        // The sections count on from the enlarged description pictures.
        {"t101", target + u"/Topic/Одежда_100/КурткиIзима_101/Icon_3.jpg"_s, "section.jpg"},
        {"iv5", target + u"/Characteristic/Красный_5.jpg"_s, "value.jpg"},
        {"pv9", target + u"/Parameter/Parameter_9.jpg"_s, "param.jpg"},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(baseUrl(QString::fromLatin1(e.code)), e.copy) << e.code;
        EXPECT_EQ(readFile(e.copy), e.content) << e.code;
    }
    // All eleven expected records, g3s included, count as repointed.
    EXPECT_EQ(result.repointed, int(std::size(expected)));
    // Records that name no usable picture, or one already in place, keep it.
    EXPECT_EQ(baseUrl(u"rel"_s), u"a.jpg"_s);
    EXPECT_EQ(baseUrl(u"txt"_s), src + u"/notes.txt"_s);
    EXPECT_EQ(baseUrl(u"gone"_s), src + u"/missing.jpg"_s);
    EXPECT_EQ(readFile(baseUrl(u"g4"_s)), QByteArray("in place"));
    // The relative rel record made no second icon for goods 2.
    EXPECT_FALSE(
        QFileInfo::exists(target + u"/Goods/Одежда_100/КурткиIзима_101/Куртка `Аляска`_2/Icon_2.jpg"_s));

    // Deleting the sources: every copied one except the shop's own generated
    // picture; the source already in place is not offered.
    EXPECT_EQ(deleteCollectedSources(result, shop.shopDir()), 9);
    EXPECT_EQ(QDir(src).entryList(QDir::Files), (QStringList{u"notes.txt"_s}));
    EXPECT_TRUE(shop.fileExists(u"Files/generated.jpg"_s));
    EXPECT_EQ(readFile(baseUrl(u"g4"_s)), QByteArray("in place"));
}

TEST_F(SourcePicturesTest, SecondCollectionIntoTheSameFolderCopiesNothing)
{
    // After the first run the copies exist, so the second run copies and repoints nothing and
    // offers no sources to delete.
    collectSourcePictures(shop.db(), target);
    const SourceCollection second = collectSourcePictures(shop.db(), target);
    EXPECT_EQ(second.repointed, 0);
    for (const SourceCollection::Entry &entry : second.entries)
        EXPECT_FALSE(entry.copied) << entry.source.toStdString();
    EXPECT_EQ(deleteCollectedSources(second, shop.shopDir()), 0);
}

} // namespace
