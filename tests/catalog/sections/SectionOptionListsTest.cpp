// The section pages' option lists: codes and captions of their lines, the
// matching of stored codes and the reload of the four files.
#include "catalog/sections/SectionOptionLists.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

TEST(SectionOptionListsTest, CodesCaptionsAndMatching)
{
    const QStringList lines = {u"dir=Каталог=основной"_s, u"Витрина=Витрина товаров"_s, u"plain"_s};
    EXPECT_EQ(catalog::optionCaptions(lines),
              (QStringList{u"Каталог=основной"_s, u"Витрина товаров"_s, u"plain"_s}));
    EXPECT_EQ(catalog::optionCodes(lines), (QStringList{u"dir"_s, u"Витрина"_s, u"plain"_s}));

    struct Case
    {
        QString stored;
        int index;
    };
    const Case cases[] = {
        {u"dir"_s, 0},       {u"DIR"_s, 0},      {u"вИТРИНА"_s, 1}, {u"ВИТРИНА"_s, 1},
        {u"Витрина "_s, -1}, {u"unknown"_s, -1}, {QString(), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::optionIndex(lines, c.stored), c.index) << c.stored.toStdString();

    // A box without a choice stores the first line's code.
    EXPECT_EQ(catalog::optionCodeToStore(lines, catalog::optionIndex(lines, u"unknown"_s)), u"dir"_s);
    EXPECT_EQ(catalog::optionCodeToStore(lines, 1), u"Витрина"_s);
    EXPECT_EQ(catalog::optionCodeToStore({}, -1), QString());
}

TEST(SectionOptionListsTest, EachMissingFileEmptiesOnlyItsOwnList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(u"TemplSection.txt"_s, "main.htm=Основной\r\n\r\nwide.htm=Широкий\r\n");
    write(u"DirSelect.txt"_s, "sel=Выборка");

    catalog::SectionOptions options;
    // What the previous shop left must not survive the reload.
    options.placesAdvert = {u"old=Старое"_s};
    options.dirGoods = {u"old=Старое"_s};
    const QStringList failures = catalog::loadSectionOptionLists(dir.path(), options);
    EXPECT_TRUE(options.placesAdvert.isEmpty());
    EXPECT_EQ(options.templSection, (QStringList{u"main.htm=Основной"_s, u"wide.htm=Широкий"_s}));
    EXPECT_TRUE(options.dirGoods.isEmpty());
    EXPECT_EQ(options.dirSelect, QStringList{u"sel=Выборка"_s});
    ASSERT_EQ(failures.size(), 2);
    EXPECT_THAT(failures.at(0).toStdString(), testing::HasSubstr("PlacesAdvert.txt"));
    EXPECT_THAT(failures.at(1).toStdString(), testing::HasSubstr("DirGoods.txt"));

    // After the editor adds a line, the next reload offers it.
    write(u"DirSelect.txt"_s, "sel=Выборка\nnew=Новая");
    catalog::loadSectionOptionLists(dir.path(), options);
    EXPECT_EQ(catalog::optionCaptions(options.dirSelect), (QStringList{u"Выборка"_s, u"Новая"_s}));
}

} // namespace
