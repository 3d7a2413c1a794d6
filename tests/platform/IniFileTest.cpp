/*
 * Checks IniFile against a file that other programs may also write: each read and write goes back
 * to the file on disk, names match without regard to case, and a rewrite changes only the lines it
 * must. Each test gets a fresh folder and an IniFile for Shop.ini in it from the fixture. The file
 * is written and read directly with putBytes and bytesOf, so results are compared byte for byte.
 * Names the file cannot hold, and folders that cannot be made, must throw platform::Failure and
 * leave every file as it was.
 */
#include "platform/IniFile.h"
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// Another program's write: plain bytes put straight into the file.
void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on and
    // fails at its next check.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, missing ones included, reads as an empty QByteArray, so tests
    // can compare it like any other content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class IniFileTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order: path is built from dir and ini from path, so
    // reordering these three would build them from empty strings.
    QString dir = testsupport::freshDir(u"ini"_s);
    QString path = dir + u"/Shop.ini"_s;
    IniFile ini{path};
};

} // namespace

TEST_F(IniFileTest, EveryCallSeesWhatAnotherWriterPutInTheFileMeanwhile)
{
    putBytes(path, "[Connect]\nShopUrl=http://one\n");
    EXPECT_EQ(ini.read(u"Connect"_s, u"ShopUrl"_s), u"http://one"_s);

    putBytes(path, "[Connect]\nShopUrl=http://two\n");
    EXPECT_EQ(ini.read(u"Connect"_s, u"ShopUrl"_s), u"http://two"_s);

    // A write reads the file again first, so the other writer's keys survive.
    putBytes(path, "[Connect]\nShopUrl=http://two\n[Vendwatch]\nInterval=30\n");
    // The new key goes after ShopUrl, the last key of [Connect], and before [Vendwatch], which was
    // added by the other writer and is kept.
    ini.write(u"Connect"_s, u"EPort"_s, u"8080"_s);
    EXPECT_EQ(bytesOf(path),
              QByteArray("[Connect]\nShopUrl=http://two\nEPort=8080\n[Vendwatch]\nInterval=30\n"));
}

// Cyrillic names also compare without case, but a name must match whole: "Ключи" does not find
// "Ключ" and yields the default "-".
TEST_F(IniFileTest, NamesCompareWithoutCaseAndKeepTheirSpellingAndPlace)
{
    putBytes(path, "[Connect]\nShopUrl=a\nEProxy=p\n[Раздел]\nКлюч=б\n");

    struct Case
    {
        QString section, key, expected;
    };
    const Case cases[] = {
        {u"CONNECT"_s, u"shopurl"_s, u"a"_s}, {u"connect"_s, u"eproxy"_s, u"p"_s},
        {u"РАЗДЕЛ"_s, u"ключ"_s, u"б"_s},     {u"раздел"_s, u"КЛЮЧ"_s, u"б"_s},
        {u"Раздел"_s, u"Ключи"_s, u"-"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.read(c.section, c.key, u"-"_s), c.expected)
            << c.section.toStdString() << "/" << c.key.toStdString();

    // Writing through other spellings changes only the values; the file keeps "ShopUrl" and
    // "Раздел"/"Ключ" as first written.
    ini.write(u"connect"_s, u"SHOPURL"_s, u"b"_s);
    ini.write(u"раздел"_s, u"КЛЮЧ"_s, u"в"_s);
    EXPECT_EQ(bytesOf(path),
              QString::fromUtf8("[Connect]\nShopUrl=b\nEProxy=p\n[Раздел]\nКлюч=в\n").toUtf8());
    // sections() and keys() give names in file order and file spelling, whatever case the caller
    // used.
    EXPECT_EQ(ini.sections(), QStringList({u"Connect"_s, u"Раздел"_s}));
    EXPECT_EQ(ini.keys(u"CONNECT"_s), QStringList({u"ShopUrl"_s, u"EProxy"_s}));
}

TEST_F(IniFileTest, ValuesAreRawTextAfterTheFirstEqualsSign)
{
    const QString values[] = {
        u"a=b=c"_s,
        u"  blanks around  "_s,
        QString(),
        u"x;y # not a comment"_s,
        u"\"quoted\""_s,
        u"C:\\Shops\\Мой магазин\\"_s,
        u"[not a section]"_s,
        u"True"_s,
    };
    // Each value goes under its own key, Key0 to Key7, and must read back unchanged: equals signs,
    // blanks, quotes, ';' and '#', backslashes and brackets all stay part of the value.
    int n = 0;
    for (const QString &value : values)
        ini.write(u"Values"_s, u"Key"_s + QString::number(n++), value);
    n = 0;
    for (const QString &value : values)
        EXPECT_EQ(ini.read(u"Values"_s, u"Key"_s + QString::number(n++), u"-"_s), value);

    // The key name is trimmed, so "  Spaced Key  " is found as "spaced key". The value is
    // everything after the first '=', so it keeps its blanks: " a=b ".
    putBytes(path, "[S]\n  Spaced Key  = a=b \nEmpty=\n");
    EXPECT_EQ(ini.read(u"S"_s, u"spaced key"_s), u" a=b "_s);
    // A key present with an empty value reads as empty, not as the default, and contains() still
    // reports it.
    EXPECT_EQ(ini.read(u"S"_s, u"Empty"_s, u"default"_s), QString());
    EXPECT_TRUE(ini.contains(u"S"_s, u"Empty"_s));
}

TEST_F(IniFileTest, CrlfAndBomAreReadAndKeptOnRewrite)
{
    putBytes(path, "\xEF\xBB\xBF[A]\r\nk=v\r\n\r\n[B]\r\nm=n w\r\n");
    EXPECT_EQ(ini.read(u"A"_s, u"k"_s), u"v"_s);
    EXPECT_EQ(ini.read(u"B"_s, u"m"_s), u"n w"_s);

    // The BOM and CRLF ends survive the rewrite. "new=1" takes CRLF like its neighbours and goes
    // before the blank line, which stays between [A] and [B].
    ini.write(u"A"_s, u"new"_s, u"1"_s);
    EXPECT_EQ(bytesOf(path), QByteArray("\xEF\xBB\xBF[A]\r\nk=v\r\nnew=1\r\n\r\n[B]\r\nm=n w\r\n"));
}

TEST_F(IniFileTest, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd)
{
    putBytes(path, "; settings\n[A]\nx=1\n; note\n\n[B]\ny=2\n");
    // "z=3" lands after the comment "; note", still inside [A] and before the blank line. The new
    // section [C] goes at the very end.
    ini.write(u"A"_s, u"z"_s, u"3"_s);
    ini.write(u"C"_s, u"w"_s, u"4"_s);
    ini.write(u"B"_s, u"y"_s, u"2"_s); // unchanged value: file stays as it is
    EXPECT_EQ(bytesOf(path), QByteArray("; settings\n[A]\nx=1\n; note\nz=3\n\n[B]\ny=2\n[C]\nw=4\n"));
}

TEST_F(IniFileTest, OneWindows1251LineDoesNotTurnTheOtherValuesIntoMojibake)
{
    // UTF-8 lines, one comment and one value typed in a Windows-1251 editor
    // (that value also with a bare LF among CRLF lines), and a section and a
    // key whose names are Windows-1251.
    // (The narrow literals here are UTF-8: this source file is.)
    const QByteArray original = "[Connect]\r\nShopName=Мой магазин\r\n"
                                "; \xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9\r\n"
                                "Owner=\xC8\xE2\xE0\xED\nCity=Москва\r\n"
                                "[\xD0\xE0\xE7\xE4\xE5\xEB]\r\n\xCA\xEB\xFE\xF7=1\r\n";
    // Each line is decoded on its own, so the odd line does not spoil how the UTF-8 lines read.
    putBytes(path, original);

    struct Case
    {
        QString section, key, expected;
    };
    const Case cases[] = {
        {u"Connect"_s, u"ShopName"_s, u"Мой магазин"_s},
        {u"Connect"_s, u"Owner"_s, u"Иван"_s},
        {u"Connect"_s, u"City"_s, u"Москва"_s},
        {u"раздел"_s, u"КЛЮЧ"_s, u"1"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.read(c.section, c.key), c.expected) << c.key.toStdString();

    // Only the changed line is written anew, as UTF-8 with its own line end;
    // every other line keeps its bytes.
    ini.write(u"Connect"_s, u"City"_s, u"Тверь"_s);
    // Only "City=Москва" differs from the original, and that text is UTF-8 in this source file as
    // in the file written.
    QByteArray expected = original;
    expected.replace("City=Москва", "City=Тверь");
    EXPECT_EQ(bytesOf(path), expected);

    // These names match the section and key written in the other encoding, and both are rewritten
    // as UTF-8. The Owner line keeps its bare LF.
    ini.write(u"Раздел"_s, u"Ключ"_s, u"2"_s);
    ini.write(u"Connect"_s, u"Owner"_s, u"Пётр"_s);
    expected.replace("\xCA\xEB\xFE\xF7=1", "Ключ=2");
    expected.replace("Owner=\xC8\xE2\xE0\xED\n", "Owner=Пётр\n");
    EXPECT_EQ(bytesOf(path), expected);
    for (const Case &c : {Case{u"Connect"_s, u"ShopName"_s, u"Мой магазин"_s},
                          Case{u"Connect"_s, u"Owner"_s, u"Пётр"_s}, Case{u"Раздел"_s, u"Ключ"_s, u"2"_s}})
        EXPECT_EQ(ini.read(c.section, c.key), c.expected) << c.key.toStdString();
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesFolderAndFile)
{
    // Nothing is created until the first write. Reads give defaults, removals do nothing, and the
    // file at a/b does not exist afterwards.
    const IniFile nested(dir + u"/a/b/Vendbase.ini"_s);
    EXPECT_EQ(nested.read(u"Options"_s, u"GoodsFastInfo"_s, u"True"_s), u"True"_s);
    EXPECT_FALSE(nested.readBool(u"Options"_s, u"X"_s, false));
    EXPECT_TRUE(nested.sections().isEmpty());
    nested.removeKey(u"Options"_s, u"X"_s);
    nested.removeSection(u"Options"_s);
    EXPECT_FALSE(QFile::exists(nested.path()));

    // The first write makes the folders a and b as well as the file. false is written as "False".
    nested.writeBool(u"Options"_s, u"GoodsFastInfo"_s, false);
    EXPECT_EQ(bytesOf(nested.path()), QByteArray("[Options]\nGoodsFastInfo=False\n"));
}

TEST_F(IniFileTest, BooleansReadTrueFalseAndFallBackOnOtherText)
{
    // "True", "true" and "1" read as true; "False" and "0" read as false. "yes", an empty value
    // and a missing key give the fallback, as the pairs for "yes" show.
    putBytes(path, "[B]\nt=True\nf=False\nlt=true\none=1\nzero=0\nyes=yes\nempty=\n");
    struct Case
    {
        const char16_t *key;
        bool fallback;
        bool expected;
    };
    const Case cases[] = {
        {u"t", false, true},    {u"f", true, false},    {u"lt", false, true},
        {u"one", false, true},  {u"zero", true, false}, {u"yes", true, true},
        {u"yes", false, false}, {u"empty", true, true}, {u"missing", true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readBool(u"B"_s, QString::fromUtf16(c.key), c.fallback), c.expected)
            << QString::fromUtf16(c.key).toStdString() << " fallback " << c.fallback;

    // writeBool writes the words "True" and "False", not digits.
    ini.writeBool(u"B"_s, u"t"_s, false);
    ini.writeBool(u"B"_s, u"f"_s, true);
    EXPECT_EQ(ini.read(u"B"_s, u"t"_s), u"False"_s);
    EXPECT_EQ(ini.read(u"B"_s, u"f"_s), u"True"_s);
}

TEST_F(IniFileTest, RemovingKeysAndSectionsLeavesTheRestAlone)
{
    // [A] holds k and K, and [a] repeats the section name. removeKey("a","K") leaves no k of any
    // case readable under A, while [B] is left alone.
    putBytes(path, "[A]\nk=1\nK=dup\nm=2\n[B]\nk=3\n[a]\nk=4\n[C]\nn=5\n");
    ini.removeKey(u"a"_s, u"K"_s);
    EXPECT_FALSE(ini.contains(u"A"_s, u"k"_s));
    EXPECT_EQ(ini.read(u"B"_s, u"k"_s), u"3"_s);

    // Every section named A in any case is dropped, [a] included, with its lines; [B] and [C] keep
    // their bytes.
    ini.removeSection(u"A"_s);
    EXPECT_EQ(bytesOf(path), QByteArray("[B]\nk=3\n[C]\nn=5\n"));
    EXPECT_FALSE(ini.contains(u"A"_s));
    EXPECT_TRUE(ini.contains(u"c"_s));
}

TEST_F(IniFileTest, WritesReplaceTheFileWholeAndLeaveNoTemporaryFiles)
{
    putBytes(path, "[Old]\nlong=" + QByteArray(4000, 'x') + "\n");
    ini.removeSection(u"Old"_s);
    // i % 5 cycles over k0 to k4, so the last round, i = 15 to 19, leaves k0=15 to k4=19.
    for (int i = 0; i < 20; ++i)
        ini.write(u"S"_s, u"k"_s + QString::number(i % 5), QString::number(i));

    EXPECT_EQ(bytesOf(path), QByteArray("[S]\nk0=15\nk1=16\nk2=17\nk3=18\nk4=19\n"));
    // Hidden entries are listed too, so a temporary file left by a write would show up here.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Shop.ini"_s});
}

TEST_F(IniFileTest, LineBreaksInValuesCannotInjectEntries)
{
    ini.write(u"S"_s, u"Url"_s, u"http://a\r\n[Connect]\nPassword=x"_s);
    EXPECT_EQ(ini.read(u"S"_s, u"Url"_s), u"http://a  [Connect] Password=x"_s);
    EXPECT_EQ(ini.sections(), QStringList{u"S"_s});
    EXPECT_EQ(ini.keys(u"S"_s), QStringList{u"Url"_s});
}

TEST_F(IniFileTest, NamesTheFileCannotHoldAreRefusedAndTheFileIsUntouched)
{
    putBytes(path, "[S]\nk=1\n");
    // Refused: ']' or a line break in a section name; '=', nothing, only blanks, a line break, or
    // a leading ';' in a key name.
    const std::pair<QString, QString> bad[] = {
        {u"S]x"_s, u"k"_s}, {u"S\nT"_s, u"k"_s}, {u"S"_s, u"a=b"_s},      {u"S"_s, QString()},
        {u"S"_s, u"  "_s},  {u"S"_s, u"a\nb"_s}, {u"S"_s, u";comment"_s},
    };
    for (const auto &[section, key] : bad)
        EXPECT_THROW(ini.write(section, key, u"v"_s), Failure)
            << section.toStdString() << "/" << key.toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("[S]\nk=1\n"));
}

TEST_F(IniFileTest, WriteThatCannotReachItsFolderThrows)
{
    // A plain file stands where the folder should be, so the folder cannot be made. The write must
    // throw and leave that file untouched.
    putBytes(dir + u"/plain"_s, "a file, not a folder");
    const IniFile blocked(dir + u"/plain/Shop.ini"_s);
    EXPECT_THROW(blocked.write(u"S"_s, u"k"_s, u"v"_s), Failure);
    EXPECT_EQ(bytesOf(dir + u"/plain"_s), QByteArray("a file, not a folder"));
}
