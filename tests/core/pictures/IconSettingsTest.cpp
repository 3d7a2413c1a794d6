// Colours and numbers as Shop.ini and the icons table hold them, the kinds'
// defaults, the counts of the batch list and the icons upsert.
#include "core/pictures/IconSettings.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::pictures;
using maintenancetest::TestShop;

namespace {

// colorFromRef reads the stored number with red in the low byte and blue in the third byte. So
// 0x000000ff is pure red, 0x00ff0000 is pure blue, and 0x00123456 splits into red 0x56, green 0x34
// and blue 0x12. refFromColor packs the channels back the same way, so white gives 0x00ffffff,
// which is 16777215.
TEST(IconColors, ConvertBetweenStoredNumbersAndColours)
{
    EXPECT_EQ(colorFromRef(0x000000ff), QColor(255, 0, 0));
    EXPECT_EQ(colorFromRef(0x00ff0000), QColor(0, 0, 255));
    EXPECT_EQ(colorFromRef(0x00123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(refFromColor(QColor(0x56, 0x34, 0x12)), 0x00123456u);
    EXPECT_EQ(refFromColor(Qt::white), 16777215u);
}

// iniInt accepts two forms: a decimal number, trimmed of spaces and with an optional minus, or
// hexadecimal after a dollar sign. Any other text returns the fallback, here 7. That covers empty
// text, a lone "$", bad hex digits, a fraction, a sign after the dollar and a number too large for
// int.
TEST(IconColors, ReadIniNumbersInBothFormsAndFallBackOnGarbage)
{
    // Each row pairs a text as it may stand in Shop.ini with what iniInt must return when the
    // fallback is 7.
    const struct
    {
        const char16_t *text;
        int expected;
    } cases[] = {
        {u"$00FFFFFF", 16777215},
        {u"$ff", 255},
        {u"16777215", 16777215},
        {u" 80 ", 80},
        {u"-5", -5},
        {u"abc", 7},
        {u"", 7},
        {u"$", 7},
        {u"$GG", 7},
        {u"12.5", 7},
        {u"$-1", 7},
        {u"99999999999", 7},
    };
    // The text is streamed into the failure message so that a failing row names itself; the loop
    // alone would only report this line.
    for (const auto &c : cases)
        EXPECT_EQ(iniInt(QString::fromUtf16(c.text), 7), c.expected)
            << QString::fromUtf16(c.text).toStdString();
    // iniColor reads the same two numeric forms. A colour name such as "white" is not understood,
    // and the given default comes back unchanged.
    EXPECT_EQ(iniColor(u"$00FFFFFF"_s, 0), 0x00ffffffu);
    EXPECT_EQ(iniColor(u"white"_s, 0x00123456), 0x00123456u);
}

// The folder is fresh, so no Shop.ini exists and reading a kind gives a default-built
// IconSettings: 150 by 120, white background, centred, automatic preview on.
TEST(KindDefaults, FirstUseGivesTheDefaultsAndWritingUsesDecimalAndTrueFalse)
{
    const QString shopDir = testsupport::freshDir(u"ini"_s);
    const IconSettings first = readKindDefaults(shopDir, u"store"_s);
    EXPECT_EQ(first, IconSettings{});
    EXPECT_EQ(first.width, 150);
    EXPECT_EQ(first.height, 120);
    EXPECT_EQ(first.backColor, 0x00ffffffu);
    EXPECT_TRUE(first.center);
    EXPECT_TRUE(first.autoPreview);

    // Writing uses a section named IconAuto_ plus the kind. Colours are written as decimal, so
    // white is 16777215 and not a dollar form, and booleans are written as True or False. Reading
    // the result back must give the same settings.
    writeKindDefaults(shopDir, u"store"_s, first);
    const QString ini = QString::fromUtf8(testsupport::readFile(shopDir + u"/Shop.ini"_s));
    EXPECT_TRUE(ini.contains(u"[IconAuto_store]"_s)) << ini.toStdString();
    EXPECT_TRUE(ini.contains(u"BackColor=16777215"_s)) << ini.toStdString();
    EXPECT_TRUE(ini.contains(u"IconCenter=True"_s)) << ini.toStdString();
    EXPECT_EQ(readKindDefaults(shopDir, u"store"_s), first);
}

// Each key falls back on its own. IconWidth "abc" gets 150 while IconHeight "$64" still reads as
// 100. BackColor "red" falls back to white, the empty CompressJPEG gives quality 80, and
// IconCenter False is honoured. The lines end in CR LF.
TEST(KindDefaults, AnUnparsableNumberTakesItsKeysDefault)
{
    const QString shopDir = testsupport::freshDir(u"ini"_s);
    testsupport::writeFile(shopDir + u"/Shop.ini"_s,
                           "[IconAuto_topic]\r\nIconWidth=abc\r\nIconHeight=$64\r\nBackColor=red\r\n"
                           "TransColor=$000000FF\r\nCompressJPEG=\r\nIconCenter=False\r\n");
    const IconSettings s = readKindDefaults(shopDir, u"topic"_s);
    EXPECT_EQ(s.width, 150);
    EXPECT_EQ(s.height, 100);
    EXPECT_EQ(s.backColor, 0x00ffffffu);
    EXPECT_EQ(s.transColor, 0x000000ffu);
    EXPECT_EQ(s.quality, 80);
    EXPECT_FALSE(s.center);
}

// With nothing saved, the source folder is the user's pictures folder and the frame folder is an
// existing folder ending in IconMask. After writing, each path is read back exactly as given, each
// independently of the other.
TEST(IconFolders, StartAtThePicturesFolderAndTheShippedFramesThenFollowTheChoice)
{
    const QString shopDir = testsupport::freshDir(u"folders"_s);
    EXPECT_EQ(readBasePath(shopDir), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    EXPECT_TRUE(QFileInfo(readBackPath(shopDir)).isDir()) << readBackPath(shopDir).toStdString();
    EXPECT_TRUE(readBackPath(shopDir).endsWith(u"/IconMask"_s));
    writeBasePath(shopDir, u"/photos/shop"_s);
    writeBackPath(shopDir, u"/frames"_s);
    EXPECT_EQ(readBasePath(shopDir), u"/photos/shop"_s);
    EXPECT_EQ(readBackPath(shopDir), u"/frames"_s);
}

// The shop gets 120 store rows, 8 topic rows and one conf_unit row. A row counts as unformed when
// base_w is zero, negative or null: 15 of the store rows and all 8 topic rows. The conf_unit row
// shows up in no entry.
TEST(KindCounts, CountAllAndUnformedRowsPerKindInListOrder)
{
    TestShop shop(u"counts"_s);
    for (int i = 1; i <= 120; ++i) {
        // 15 unformed: 5 each with base_w 0, negative and empty.
        const QVariant width = i <= 5    ? QVariant(0)
                               : i <= 10 ? QVariant(-3)
                               : i <= 15 ? QVariant()
                                         : QVariant(640);
        shop.exec(u"INSERT INTO icons (code, name_table, elem_id, base_w) VALUES (?, 'store', ?, ?)"_s,
                  {QString(u"store"_s + QString::number(i)), i, width});
    }
    for (int i = 1; i <= 8; ++i)
        shop.exec(u"INSERT INTO icons (code, name_table, elem_id, base_w) VALUES (?, 'topic', ?, 0)"_s,
                  {QString(u"topic"_s + QString::number(i)), i});
    shop.exec(
        u"INSERT INTO icons (code, name_table, elem_id, base_w) VALUES ('conf_unit1', 'conf_unit', 1, 0)"_s);

    // countKinds returns one count per kind of batchKinds, in the same order, so the two lists are
    // paired by index. The ASSERT keeps the loop from reading past the shorter list.
    const auto counts = countKinds(shop.db());
    const auto kinds = batchKinds();
    ASSERT_EQ(counts.size(), kinds.size());
    QStringList entries;
    for (size_t i = 0; i < counts.size(); ++i)
        entries << kindEntryText(kinds[i], counts[i]);
    EXPECT_EQ(entries,
              (QStringList{u"Иконка товара (120/15)"_s, u"Иконка раздела (8/8)"_s,
                           u"Иконка значения характеристики (0/0)"_s, u"Иконка значения параметра (0/0)"_s,
                           u"Большое изображение в описании товара (0/0)"_s,
                           u"Маленькое изображение в описании товара (0/0)"_s,
                           u"Увеличенное изображение в описании товара (0/0)"_s}));
}

// saveIconRow is keyed on the code, so the second save replaces the row instead of adding one. The
// single row left has the new base_url, and colour 0x00123456 is stored as decimal 1193046.
TEST(IconRows, SaveInsertsThenReplacesTheRowOfTheCode)
{
    TestShop shop(u"upsert"_s);
    IconRow row;
    row.code = u"store5"_s;
    row.kind = u"store"_s;
    row.elemId = 5;
    row.baseUrl = u"/photos/5.jpg"_s;
    row.baseW = 800;
    row.baseH = 600;
    row.iconW = 150;
    row.iconH = 120;
    saveIconRow(shop.db(), row);
    row.baseUrl = u"/photos/5b.jpg"_s;
    row.colorBack = 0x00123456;
    saveIconRow(shop.db(), row);
    EXPECT_EQ(shop.rows(u"SELECT code, elem_id, base_url, base_w, icon_h, color_back FROM icons"_s),
              QStringList{u"store5|5|/photos/5b.jpg|800|120|1193046"_s});
    const auto loaded = loadIconRow(shop.db(), u"store5"_s);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->baseUrl, row.baseUrl);
    EXPECT_EQ(loaded->colorBack, row.colorBack);
    EXPECT_EQ(QSize(loaded->iconW, loaded->iconH), QSize(150, 120));
    // An unknown code gives an empty optional, not a default row.
    EXPECT_FALSE(loadIconRow(shop.db(), u"store6"_s).has_value());
}

// firstRowOfKind picks the row with the lowest elem_id, not the first one inserted: topic3 wins
// over topic9 even though topic9 went in first. Rows of other kinds are ignored, and a kind with
// no rows gives no value.
TEST(IconRows, TheFirstRowOfAKindIsTheLowestOwner)
{
    TestShop shop(u"first"_s);
    shop.execAll({u"INSERT INTO icons (code, name_table, elem_id, icon_w) VALUES ('topic9', 'topic', 9, 90), "
                  "('topic3', 'topic', 3, 30), ('store1', 'store', 1, 10)"_s});
    const auto first = firstRowOfKind(shop.db(), u"topic"_s);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->code, u"topic3"_s);
    EXPECT_EQ(first->iconW, 30);
    EXPECT_FALSE(firstRowOfKind(shop.db(), u"info_value"_s).has_value());
}

// settingsOfRow takes the size, position, centring, frame, both colours and the border width (as
// margin) from the row. Quality and autoPreview come from base, because the row holds no value for
// them.
TEST(IconRows, ARowGivesItsSettingsAndKeepsTheQualityItDoesNotHold)
{
    IconRow row;
    row.iconW = 320;
    row.iconH = 240;
    row.iconX = -4;
    row.iconY = 9;
    row.center = false;
    row.borderUrl = u"/frames/round.bmp"_s;
    row.colorTrans = 0x00ff00ff;
    row.colorBack = 0x00123456;
    row.borderWidth = 6;
    IconSettings base;
    base.quality = 55;
    base.autoPreview = false;
    const IconSettings s = settingsOfRow(row, base);
    EXPECT_EQ(s, (IconSettings{.width = 320, .height = 240, .x = -4, .y = 9, .center = false,
                               .frameFile = u"/frames/round.bmp"_s, .transColor = 0x00ff00ff,
                               .backColor = 0x00123456, .margin = 6, .quality = 55, .autoPreview = false}));
}

// remember keeps only the first rectangle given for a path and ignores later ones for that path.
// Each path is kept separately.
TEST(RememberedRectangles, TheFirstRectangleSavedForAPathIsKept)
{
    RememberedRectangles remembered;
    EXPECT_FALSE(remembered.find(u"/p/a.jpg"_s).has_value());
    remembered.remember(u"/p/a.jpg"_s, QRect(1, 2, 30, 40));
    remembered.remember(u"/p/a.jpg"_s, QRect(5, 6, 70, 80));
    remembered.remember(u"/p/b.jpg"_s, QRect(0, 0, 10, 10));
    EXPECT_EQ(remembered.find(u"/p/a.jpg"_s), QRect(1, 2, 30, 40));
    EXPECT_EQ(remembered.find(u"/p/b.jpg"_s), QRect(0, 0, 10, 10));
}

} // namespace
