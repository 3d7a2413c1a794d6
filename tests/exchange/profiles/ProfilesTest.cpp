/*
 * Tests the profile file store and the two kinds of profile kept in its nodes. ProfileStore::open
 * loads a profile file by path. When the file is missing, it writes a default profile there at
 * once. When the file is unreadable, it reports this and leaves the file untouched until save
 * moves it aside to ".bak". create, choose, remove and save then work on the profiles held in
 * memory, and current() exposes the chosen profile's node to the readers and writers.
 * readKx5Profile and writeKx5Profile turn link attributes into pairs of numbers and back.
 * readImportProfile reads the columns against the width of the file being imported and a callback
 * that tells whether a characteristic still exists.
 */
#include "exchange/common/ProfileStore.h"
#include "exchange/profiles/ImportProfile.h"
#include "exchange/profiles/Kx5Profile.h"
#include "platform/Win1251.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using exchange::ProfileChoice;
using exchange::ProfileStore;
namespace profiles = exchange::profiles;

namespace {

// A failed open is recorded as a test failure, but the function still returns (with no bytes), so
// the caller's own comparison fails too.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// ASSERT_TRUE in a void helper returns from the helper only, and the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets its own temporary directory, removed afterwards; path names a file that does not
// exist yet.
class ProfileFile : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(u"ImportConfigKX5.xml"_s);
};

// An empty message means the open succeeded. The second store finds the default profile on disk
// without any save call, which shows that open itself wrote it, in UTF-8.
TEST_F(ProfileFile, AMissingFileGetsTheDefaultProfileWrittenAtOnce)
{
    ProfileStore store;
    EXPECT_EQ(store.open(path, ProfileChoice::Last), QString());
    EXPECT_EQ(store.names(), QStringList{u"По умолчанию"_s});
    EXPECT_EQ(store.currentName(), u"По умолчанию"_s);
    ProfileStore again;
    EXPECT_EQ(again.open(path, ProfileChoice::Last), QString());
    EXPECT_EQ(again.names(), QStringList{u"По умолчанию"_s});
    EXPECT_TRUE(readAll(path).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
}

// Names are compared exactly: a name differing only in letter case is new, and the empty string is
// allowed once. create makes the new profile current. When the current profile is removed, the
// first profile becomes current. The only remaining profile cannot be removed and is reported as
// LastProfile.
TEST_F(ProfileFile, NamesAreExactCreationRefusesOnlyEqualNamesAndTheLastProfileStays)
{
    ProfileStore store;
    store.open(path, ProfileChoice::Last);
    EXPECT_TRUE(store.create(u"по умолчанию"_s)); // another letter case is another name
    EXPECT_EQ(store.currentName(), u"по умолчанию"_s);
    EXPECT_TRUE(store.create(QString()));
    EXPECT_FALSE(store.create(QString())); // a second empty name is a duplicate
    EXPECT_FALSE(store.create(u"По умолчанию"_s));
    EXPECT_EQ(store.names(), (QStringList{u"По умолчанию"_s, u"по умолчанию"_s, QString()}));

    EXPECT_EQ(store.remove(u"по умолчанию"_s), ProfileStore::Removal::Removed);
    EXPECT_EQ(store.currentName(), u"По умолчанию"_s); // the first one is chosen after a removal
    EXPECT_EQ(store.remove(QString()), ProfileStore::Removal::Removed);
    EXPECT_EQ(store.remove(u"По умолчанию"_s), ProfileStore::Removal::LastProfile);
    EXPECT_EQ(store.names(), QStringList{u"По умолчанию"_s});
}

// The file holds two profiles named A. The choice rule decides which of them choose("A") finds:
// First gives n="1" and Last gives n="2". Once remove drops the first A, only n="2" is left, so
// both rules find it.
TEST_F(ProfileFile, EqualNamesOfAHandEditedFileFollowTheWindowsRule)
{
    writeAll(path, "<Profiles><Profile name=\"A\" n=\"1\"/><Profile name=\"A\" n=\"2\"/>"
                   "<Profile name=\"B\"/></Profiles>");
    for (auto [rule, expected] :
         {std::pair{ProfileChoice::First, "1"}, std::pair{ProfileChoice::Last, "2"}}) {
        ProfileStore store;
        store.open(path, rule);
        ASSERT_TRUE(store.choose(u"A"_s));
        EXPECT_STREQ(store.current().attribute("n").value(), expected);
        // Removal always takes the first of them.
        EXPECT_EQ(store.remove(u"A"_s), ProfileStore::Removal::Removed);
        ASSERT_TRUE(store.choose(u"A"_s));
        EXPECT_STREQ(store.current().attribute("n").value(), "2");
    }
}

// The markup ends without closing its last tag. open returns a message naming the file, falls back
// to the default profile in memory and keeps the bytes on disk as they were. save copies those
// bytes to ".bak" before writing the new file, and that new file then opens with no message.
TEST_F(ProfileFile, AnUnreadableFileIsReportedLeftInPlaceAndKeptAsideWhenANewOneIsWritten)
{
    const QByteArray damaged = "<Profiles><Profile name=\"A\"></Profiles";
    writeAll(path, damaged);
    ProfileStore store;
    const QString message = store.open(path, ProfileChoice::Last);
    EXPECT_TRUE(message.contains(u"ImportConfigKX5.xml"_s)) << message.toStdString();
    EXPECT_EQ(store.names(), QStringList{u"По умолчанию"_s});
    EXPECT_EQ(readAll(path), damaged);

    store.save();
    EXPECT_EQ(readAll(path + u".bak"_s), damaged);
    ProfileStore again;
    EXPECT_EQ(again.open(path, ProfileChoice::Last), QString());
    EXPECT_EQ(again.names(), QStringList{u"По умолчанию"_s});
}

// An older file in Windows-1251 whose link attributes separate lines with encoded CR LF. In
// topic_link, the pairs 5=6, 7=8 and 11=12 survive a double blank, while x=9 and 10=y are dropped
// because one side is not a number.
TEST_F(ProfileFile, OldWindows1251FilesReadAndComeBackInUtf8WithTheirLinkLines)
{
    writeAll(path, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Profiles><Profile name=\"" +
                       platform::Win1251::encode(u"Поставщик"_s) +
                       "\" info_link=\"1=2&#13;&#10;3=4&#13;&#10;\" topic_link=\"5=6 7=8  x=9 10=y 11=12\"/>"
                       "</Profiles>");
    ProfileStore store;
    ASSERT_EQ(store.open(path, ProfileChoice::Last), QString());
    EXPECT_EQ(store.names(), QStringList{u"Поставщик"_s});
    profiles::Kx5Links links = profiles::readKx5Profile(store.current());
    EXPECT_EQ(links.info, (profiles::LinkList{{1, 2}, {3, 4}}));
    // Lines separated by blanks read too; lines that are no pairs of whole numbers are dropped.
    EXPECT_EQ(links.topic, (profiles::LinkList{{5, 6}, {7, 8}, {11, 12}}));
    EXPECT_TRUE(links.currency.isEmpty());

    // After the write and save, the file is UTF-8, and each line end is stored as character
    // references so the CR LF survives inside an attribute value.
    links.provider = {{21, 22}};
    profiles::writeKx5Profile(store.current(), links);
    store.save();
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.contains(u"Поставщик"_s.toUtf8()));
    EXPECT_TRUE(bytes.contains("21=22&#13;&#10;")) << bytes.toStdString();
    ProfileStore again;
    again.open(path, ProfileChoice::Last);
    // Every pair is followed by CR LF, the last one included.
    EXPECT_EQ(platform::Xml::attributeText(again.current(), "provider_link"), u"21=22\r\n"_s);
    EXPECT_EQ(profiles::readKx5Profile(again.current()), links);
}

// The parse result is not checked, so the callers give it well-formed markup.
pugi::xml_document profileOf(const char *xml)
{
    pugi::xml_document document;
    document.load_string(xml);
    return document;
}

// Holds five columns. The second names characteristic 7 and the third names characteristic 9. The
// fourth has the type "x", which is no number. "%1" is filled with the start row by QString::arg.
constexpr const char *kFiveColumns =
    "<Profile name=\"P\"><ColumnList><Column info_id=\"0\" update=\"False\">1</Column>"
    "<Column info_id=\"7\" update=\"True\">13</Column><Column info_id=\"9\" update=\"False\">13</Column>"
    "<Column info_id=\"0\" update=\"False\">x</Column><Column info_id=\"0\" update=\"True\">4</Column>"
    "</ColumnList><Status status_0=\"есть\" status_1=\"нет\" status_2=\"\" status_3=\"заказ\"/>"
    "<Image how_cut=\"3\" add_text=\"http://\"/><Topic div_char=\"/\" upcase=\"True\"/>"
    "<UpdateOption add_new_goods=\"True\" reset_xml=\"True\"/><Common start_row=\"%1\"/></Profile>";

TEST(ImportProfile, ColumnsFollowTheFilesWidthAndDeletedCharacteristicsReadAsNone)
{
    const pugi::xml_document document = profileOf(QString::fromUtf8(kFiveColumns).arg(2).toUtf8());
    const auto exists = [](qint64 id) { return id == 7; }; // characteristic 9 was deleted
    // With a file width of 3, only the first three columns are kept. Characteristic 9 fails the
    // exists callback, so its column keeps type 13 but reads info id 0.
    const profiles::ImportProfileReading three =
        profiles::readImportProfile(document.first_child(), 3, exists);
    EXPECT_EQ(three.stoppedEarly, QString());
    EXPECT_EQ(three.profile.columns,
              (QList<profiles::ImportColumn>{{1, 0, false}, {13, 7, true}, {13, 0, false}}));
    const profiles::ImportProfileReading seven =
        profiles::readImportProfile(document.first_child(), 7, exists);
    // With a width of 7, the five columns are followed by two default columns. The "x" type reads
    // as 0, and that column keeps info id 0 and update False.
    EXPECT_EQ(seven.profile.columns,
              (QList<profiles::ImportColumn>{
                  {1, 0, false}, {13, 7, true}, {13, 0, false}, {0, 0, false}, {4, 0, true}, {}, {}}));
    const profiles::ImportProfile &p = seven.profile;
    EXPECT_EQ(p.status, (std::array<QString, 4>{u"есть"_s, u"нет"_s, QString(), u"заказ"_s}));
    EXPECT_EQ(p.howCut, u"3"_s);
    EXPECT_EQ(p.divChar, u"/"_s);
    EXPECT_TRUE(p.upcase && p.addNewGoods && p.resetXml);
    // These settings are absent from the markup and read as false.
    EXPECT_FALSE(p.resetPrice || p.clearNewGoods);
    EXPECT_EQ(p.startRow, 2);

    // What is written reads back the same.
    pugi::xml_document written;
    // writeImportProfile writes into a node that already exists and keeps its name attribute.
    pugi::xml_node profile = written.append_child("Profile");
    profile.append_attribute("name").set_value("P");
    profiles::writeImportProfile(profile, p);
    EXPECT_STREQ(profile.attribute("name").value(), "P");
    EXPECT_EQ(profiles::readImportProfile(profile, 7, exists).profile, p);
}

TEST(ImportProfile, StartRowIsBroughtIntoRangeAndMissingElementsReadEmpty)
{
    // The start row is brought into the range 1 to 10000. For example, "20000" gives 10000, while
    // "0", "-4" and "abc" give 1.
    const std::pair<const char *, int> cases[] = {
        {"0", 1}, {"20000", 10000}, {"10000", 10000}, {"-4", 1}, {"abc", 1}};
    for (const auto &[text, expected] : cases) {
        const pugi::xml_document document =
            profileOf(QString::fromUtf8(kFiveColumns).arg(QLatin1String(text)).toUtf8());
        // Width 1 keeps only the first column of kFiveColumns, and an empty exists callback is
        // passed.
        EXPECT_EQ(profiles::readImportProfile(document.first_child(), 1, {}).profile.startRow, expected)
            << text;
    }
    // No Status and no Common: empty texts, start row 1, the rest still read.
    const pugi::xml_document document = profileOf(
        "<Profile name=\"P\"><ColumnList><Column info_id=\"0\" update=\"True\">2</Column></ColumnList>"
        "<Topic div_char=\";\"/></Profile>");
    const profiles::ImportProfile p = profiles::readImportProfile(document.first_child(), 1, {}).profile;
    // A missing Status element gives four null strings, not the captions of another profile.
    EXPECT_EQ(p.status, (std::array<QString, 4>{}));
    EXPECT_EQ(p.divChar, u";"_s);
    EXPECT_EQ(p.startRow, 1);
    EXPECT_EQ(p.columns, (QList<profiles::ImportColumn>{{2, 0, true}}));
}

TEST(ImportProfile, AColumnTypeThisProgramDoesNotKnowStopsTheReadingAndSaysSo)
{
    // Column type 99 is unknown. Reading stops there, so the third column ("2") is never read.
    const pugi::xml_document document = profileOf(
        "<Profile name=\"P\"><ColumnList><Column>3</Column><Column>99</Column><Column>2</Column></ColumnList>"
        "<Common start_row=\"5\"/></Profile>");
    const profiles::ImportProfileReading reading = profiles::readImportProfile(document.first_child(), 3, {});
    EXPECT_FALSE(reading.stoppedEarly.isEmpty());
    // The width of 3 is still filled: the columns after the stop are default-constructed.
    EXPECT_EQ(reading.profile.columns, (QList<profiles::ImportColumn>{{3, 0, false}, {}, {}}));
    EXPECT_EQ(reading.profile.startRow, 5); // the profile-wide settings were read before the columns
}

} // namespace

// Leading zeros are accepted ("007" gives 7). Eighteen digits still make a number, but nineteen do
// not, which keeps the result inside qint64.
TEST(ProfileNumbers, OnlyPlainAsciiDigitsMakeANumber)
{
    // Both profile kinds read their ids, rows and column types this way: a
    // sign, blanks, other scripts' digits or a number too long is none.
    const struct
    {
        QString text;
        std::optional<qint64> number;
    } cases[] = {
        {u"0"_s, 0},
        {u"007"_s, 7},
        {u"123456789012345678"_s, 123456789012345678},
        {u"1234567890123456789"_s, std::nullopt},
        {QString(), std::nullopt},
        {u"-1"_s, std::nullopt},
        {u"+1"_s, std::nullopt},
        {u" 1"_s, std::nullopt},
        {u"1.0"_s, std::nullopt},
        {u"١٢"_s, std::nullopt},
        {u"１"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exchange::profileNumber(c.text), c.number) << c.text.toStdString();
}
