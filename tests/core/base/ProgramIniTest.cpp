/*
 * Checks the two ini stores: one in the user folder for the program, one in the shop's folder per
 * shop. Writes take section, value and key in that order, and the file is compared byte for byte
 * as plain "[section]" and "key=value" lines. Reads give the default when the key is absent, and
 * with no shop folder, shop writes throw and create no file.
 */
#include "core/base/ProgramIni.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, so a missing file compares as empty.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ProgramIni, WritesTakeSectionValueKeyAndLandInVendbaseIniOfTheUserFolder)
{
    const QString path = platform::Paths::userDir() + u"/Vendbase.ini"_s;
    // Removed first so the first read can only return the default.
    QFile::remove(path);
    EXPECT_EQ(core::ReadProgramIni(u"Options"_s, u"GoodsFastInfo"_s, u"True"_s), u"True"_s);

    core::WriteProgramIni(u"Options"_s, u"False"_s, u"GoodsFastInfo"_s);
    EXPECT_EQ(bytesOf(path), QByteArray("[Options]\nGoodsFastInfo=False\n"));
    // Section and key are looked up without regard to case.
    EXPECT_EQ(core::ReadProgramIni(u"options"_s, u"goodsfastinfo"_s, u"True"_s), u"False"_s);
}

TEST(ShopIni, WritesTakeSectionValueKeyAndLandInShopIniOfTheShopFolder)
{
    const QString shopDir = testsupport::freshDir(u"shop"_s);
    EXPECT_EQ(core::ReadShopIni(shopDir, u"DataTransfer"_s, u"DoRecord"_s, u"1125"_s), u"1125"_s);

    core::WriteShopIni(shopDir, u"Connect"_s, u"http://shop.example"_s, u"ShopUrl"_s);
    // A trailing slash on the folder reaches the same file, and the second key joins the section
    // already written.
    core::WriteShopIni(shopDir + u"/"_s, u"Connect"_s, u"8080"_s, u"EPort"_s);
    EXPECT_EQ(bytesOf(shopDir + u"/Shop.ini"_s),
              QByteArray("[Connect]\nShopUrl=http://shop.example\nEPort=8080\n"));
    EXPECT_EQ(core::ReadShopIni(shopDir, u"Connect"_s, u"ShopUrl"_s), u"http://shop.example"_s);
}

TEST(ShopIni, WithNoShopOpenReadsGiveTheDefaultAndWritesAreRefused)
{
    EXPECT_EQ(core::ReadShopIni(QString(), u"Connect"_s, u"ShopUrl"_s, u"none"_s), u"none"_s);
    try {
        core::WriteShopIni(QString(), u"Connect"_s, u"x"_s, u"ShopUrl"_s);
        FAIL() << "a write with no shop open must throw";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.message(), u"Магазин не открыт"_s);
    }
    // Neither the root nor the working folder may get a file from an empty shop folder.
    EXPECT_FALSE(QFile::exists(u"/Shop.ini"_s));
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + u"/Shop.ini"_s));
}
