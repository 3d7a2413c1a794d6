#include "exchange/kx5/Kx5Export.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "exchange/kx5/Kx5Check.h"
#include "exchange/kx5/Kx5Reader.h"
#include "exchange/kx5/Kx5Writer.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exchange::kx5;
using testsupport::readFile;

namespace {

const QDateTime kClock(QDate(2026, 3, 4), QTime(5, 6, 7));
const QString kTitle = u"Korvex Shop v5.4.0.99"_s;

// The folder's file names in order, one string, so a failure reads as names.
std::string filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name).join(u' ').toStdString();
}

class Kx5Export : public exchangetest::FixtureShopTest
{
protected:
    BranchExport request(qint64 topicId, bool withSources) const
    {
        return {.db = shop.db,
                .shopFolder = shop.folder,
                .topicId = topicId,
                .file = out + u"/goods.xml"_s,
                .withSources = withSources,
                .versionTitle = kTitle,
                .now = kClock};
    }
    QString pictures(const QString &sub) const { return out + u"/files_goods.xml/"_s + sub; }
};

TEST_F(Kx5Export, BranchWithSourcePictures)
{
    // A frame of the same name left by an earlier export of another shop must
    // not travel in place of this shop's frame.
    testsupport::writeFile(pictures(u"base_files/frame.png"_s), "a stale frame");
    QList<std::pair<qint64, qint64>> reports;
    exportBranch(request(3, true), [&](qint64 done, qint64 total) {
        reports.append({done, total});
        return true;
    });

    const QByteArray written = readFile(out + u"/goods.xml"_s);
    exchangetest::expectGolden(written, u"kx5-branch-sources.xml"_s);
    // Three goods share one source picture: one file, named after the first.
    EXPECT_EQ(filesIn(pictures(u"base_files"_s)), "frame.png store1.jpg");
    EXPECT_EQ(readFile(pictures(u"base_files/store1.jpg"_s)), "the shared source");
    EXPECT_EQ(readFile(pictures(u"base_files/frame.png"_s)), "frame one");
    EXPECT_EQ(filesIn(pictures(u"shop_files"_s)),
              "info_value1.jpg store1.jpg store2.jpg store3.jpg store6.jpg "
              "store_apendix_big1_1.jpg store_apendix_big2_1.jpg "
              "store_apendix_big2_2.jpg topic3.jpg");
    EXPECT_EQ(readFile(pictures(u"shop_files/store2.jpg"_s)), "shop picture store2");
    // The goods list's progress ends at its row count (1, 2, 3 and 6).
    EXPECT_TRUE(reports.contains(std::pair<qint64, qint64>(4, 4)));

    // What the import reads of it: nothing refused (the check names every
    // refused picture name), the same model.
    const Kx5File back = readKx5File(out + u"/goods.xml"_s);
    EXPECT_EQ(checkKx5File(back).lines, QStringList());
    EXPECT_EQ(writeKx5(back), written);
}

TEST_F(Kx5Export, EmptyBranchWithoutSourcePictures)
{
    exportBranch(request(5, false));
    exchangetest::expectGolden(readFile(out + u"/goods.xml"_s), u"kx5-empty-branch.xml"_s);
    EXPECT_FALSE(QFileInfo::exists(pictures(u"base_files"_s)));
    EXPECT_EQ(filesIn(pictures(u"shop_files"_s)), "info_value1.jpg");
}

TEST_F(Kx5Export, ASecondExportReplacesTheFileAndKeepsPicturesOfGoodsThatLeft)
{
    exportBranch(request(3, true));
    ASSERT_TRUE(dbtest::exec(shop.db, u"DELETE FROM topic_store WHERE store_id = 6"_s));
    testsupport::writeFile(shop.folder + u"/Files/store1.jpg"_s, "a new picture");
    exportBranch(request(3, true));

    const Kx5File file = readKx5File(out + u"/goods.xml"_s);
    QString ids;
    for (const Goods &goods : file.goods)
        ids += goods.attributes.text("id") + u' ';
    EXPECT_EQ(ids.toStdString(), "1 2 3 ");
    EXPECT_EQ(readFile(pictures(u"shop_files/store1.jpg"_s)), "a new picture");
    EXPECT_TRUE(QFileInfo::exists(pictures(u"shop_files/store6.jpg"_s)));
}

TEST_F(Kx5Export, AFailedExportLeavesTheChosenFileAsItWas)
{
    testsupport::writeFile(out + u"/goods.xml"_s, "the previous export");
    // A folder where a picture must go: the copy fails after the others.
    ASSERT_TRUE(QDir().mkpath(pictures(u"shop_files/store3.jpg/x"_s)));
    EXPECT_THROW(exportBranch(request(3, true)), platform::Failure);
    EXPECT_EQ(readFile(out + u"/goods.xml"_s), "the previous export");
    EXPECT_EQ(filesIn(out), "goods.xml");
}

// The disk fills while the pictures are copied: the earlier export (its file
// and every picture) is still whole, and nothing of the new one is left.
TEST_F(Kx5Export, AnExportThatFillsTheDiskLeavesTheEarlierExportWhole)
{
    exportBranch(request(3, true));
    const QByteArray before = readFile(out + u"/goods.xml"_s);
    const std::string picturesBefore = filesIn(pictures(u"shop_files"_s));
    testsupport::writeFile(shop.folder + u"/Files/store3.jpg"_s, QByteArray(6 << 20, 'p'));
    {
        // Files may grow to 4 MB: writing further fails as on a full disk.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 4 << 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        });
        EXPECT_THROW(exportBranch(request(3, true)), platform::Failure);
    }
    EXPECT_EQ(readFile(out + u"/goods.xml"_s), before);
    EXPECT_EQ(filesIn(pictures(u"shop_files"_s)), picturesBefore);
    EXPECT_EQ(readFile(pictures(u"shop_files/store2.jpg"_s)), "shop picture store2");
    EXPECT_EQ(readFile(pictures(u"shop_files/store3.jpg"_s)), "shop picture store3");
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"files_goods.xml"_s, u"goods.xml"_s}));
}

TEST_F(Kx5Export, UnsafePictureCodesInADescriptionReadNoFile)
{
    // A description whose picture code climbs out of "Files" names a file
    // that exists there: nothing is read or copied for it.
    testsupport::writeFile(shop.folder + u"/secret.jpg"_s, "not a picture of the shop");
    ASSERT_TRUE(dbtest::exec(shop.db,
                             u"UPDATE store_apendix SET xml_data = '<Appendix template_type=\"1\"><Images>"
                             u"<Image type=\"0\" code=\"../secret\"/></Images></Appendix>' WHERE id = 2"_s));
    exportBranch(request(3, true));
    const Kx5File file = readKx5File(out + u"/goods.xml"_s);
    const Goods &goods = file.goods.at(1);
    ASSERT_TRUE(goods.appendix());
    ASSERT_EQ(goods.appendix()->images().size(), 1);
    EXPECT_FALSE(goods.appendix()->images().at(0).icon);
    EXPECT_FALSE(goods.appendix()->images().at(0).attributes.has("code"));
    QDirIterator exported(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (exported.hasNext()) {
        const QString path = exported.next();
        EXPECT_NE(readFile(path), "not a picture of the shop") << path.toStdString();
    }
}

// The sample shop's export is the KX5 import's fixture: it must stay what the
// exporter writes of the sample.
TEST(Kx5SampleExport, TheSampleShopsExportIsTheImportsFixture)
{
    const QString sample = platform::Paths::dataDir() + u"/DBSample"_s;
    ASSERT_TRUE(QFileInfo::exists(sample + u"/Tables"_s)) << sample.toStdString();
    const QString shopDir = testsupport::freshDir(u"sample-shop"_s);
    ASSERT_TRUE(core::copyDirectory(sample, shopDir));
    const QString out = testsupport::freshDir(u"sample-export"_s);
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), u"kx5-sample"_s);
        exportBranch({.db = db,
                      .shopFolder = shopDir,
                      .topicId = 1,
                      .file = out + u"/sample.xml"_s,
                      .withSources = false,
                      .versionTitle = kTitle,
                      .now = kClock});
        db.close();
    }
    QSqlDatabase::removeDatabase(u"kx5-sample"_s);
    const QByteArray written = readFile(out + u"/sample.xml"_s);
    exchangetest::expectGolden(written, u"../fixtures/sample-kx5/sample.xml"_s);
    const Kx5File file = readKx5File(exchangetest::fixturesDir() + u"/fixtures/sample-kx5/sample.xml"_s);
    EXPECT_EQ(checkKx5File(file).lines, QStringList());
    EXPECT_FALSE(file.goods.isEmpty());
    // Its pictures travel beside it, as the import expects them.
    const QString kept = exchangetest::fixturesDir() + u"/fixtures/sample-kx5/files_sample.xml/shop_files"_s;
    const QString exportedFolder = out + u"/files_sample.xml/shop_files"_s;
    const std::string exported = filesIn(exportedFolder);
    if (qEnvironmentVariableIntValue("VB_UPDATE_GOLDEN") == 1) {
        QDir(kept).removeRecursively();
        QDir().mkpath(kept);
        for (const QString &name : QDir(exportedFolder).entryList(QDir::Files))
            QFile::copy(out + u"/files_sample.xml/shop_files/"_s + name, kept + u'/' + name);
    }
    EXPECT_EQ(filesIn(kept), exported);
}

} // namespace
