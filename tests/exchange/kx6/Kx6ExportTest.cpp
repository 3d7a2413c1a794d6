#include "exchange/kx6/Kx6Export.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exchange::kx6;
using testsupport::readFile;

namespace {

const QDateTime kKx6Clock(QDate(2026, 3, 4), QTime(5, 6, 7));

class Kx6Export : public dbtest::ShopDbTest
{
protected:
    CatalogueExport request(const QSqlDatabase &db, const QString &shopFolder) const
    {
        return {.db = db,
                .shopFolder = shopFolder,
                .file = out + u"/catalogue.xml"_s,
                .versionTitle = u"Korvex Shop v5.4.0.99"_s,
                .now = kKx6Clock};
    }
    QString pictureFolder() const { return out + u"/files_catalogue.xml"_s; }

    QString out = testsupport::freshDir(u"kx6out"_s);
};

TEST_F(Kx6Export, WholeCatalogueWithOneFilePerPicture)
{
    const QString folder = newShop();
    const exchangetest::FixtureShop shop = exchangetest::fillFixtureShop(folder, open(folder));
    exportCatalogue(request(shop.db, shop.folder));

    // Goods 5 stands in no section and is left out; goods 1 stands in three
    // and comes once. Goods 2's two description pictures have no source: they
    // are two pictures, both kept. Goods 1's description picture was made from
    // the goods picture's source and is not listed again.
    exchangetest::expectGolden(readFile(out + u"/catalogue.xml"_s), u"kx6-catalogue.xml"_s);
    EXPECT_EQ(
        QDir(pictureFolder()).entryList(QDir::Files, QDir::Name).join(u' ').toStdString(),
        "info_value1.jpg store1.jpg store2.jpg store3.jpg store4.jpg store6.jpg store_apendix_big2_1.jpg "
        "store_apendix_big2_2.jpg topic3.jpg");
    // "kBase": the source picture under the goods' code; "kDefault": the shop's own.
    EXPECT_EQ(readFile(pictureFolder() + u"/store1.jpg"_s), "the shared source");
    EXPECT_EQ(readFile(pictureFolder() + u"/store2.jpg"_s), "shop picture store2");
    // The value's record names a source that is gone: its own picture goes.
    EXPECT_EQ(readFile(pictureFolder() + u"/info_value1.jpg"_s), "shop picture info_value1");
}

TEST_F(Kx6Export, AShopWithoutPicturesGetsAnEmptyPictureFolder)
{
    const QString folder = newShop();
    const QSqlDatabase db = open(folder);
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store (id, name) VALUES (1, 'Стол')"_s));
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (2, 1, 1)"_s));
    exportCatalogue(request(db, folder));
    EXPECT_TRUE(QDir(pictureFolder()).exists());
    EXPECT_TRUE(QDir(pictureFolder()).isEmpty());
    const QByteArray written = readFile(out + u"/catalogue.xml"_s);
    EXPECT_TRUE(written.contains("<Goods id=\"1\" name=\"") && written.contains("<Files/><GoodsFeature/>"))
        << written.constData();
    EXPECT_FALSE(written.contains("<File "));
}

} // namespace
