/*
 * Exercises an INI-backed settings store that behaves like a registry. Key paths and value names
 * match whatever their case or separators. Reads return std::optional and come back empty for a
 * missing value or for text that is no integer. Removing a key takes its whole subtree. The file
 * is left owner-only after every change. Two instances on one path see each other's writes at
 * once, and an empty key path throws Failure before any file exists.
 */
#include "platform/UserSettings.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// Read and write for the owner alone: the mode every write must leave on the file.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions modeOf(const QString &path)
{
    // The owner's, group's and others' bits only: QFileInfo adds the "user" bits.
    return QFileInfo(path).permissions() &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

class UserSettingsTest : public ::testing::Test
{
protected:
    // Members initialize in declaration order, so path is built before settings is constructed
    // from it; freshDir gives each test an empty folder, so the file is absent until the first
    // write.
    QString path = testsupport::freshDir(u"settings"_s) + u"/UserSettings.ini"_s;
    UserSettings settings{path};
    // The key path most tests write to; other tests spell it differently to show they reach the
    // same key.
    const QString shop7 = u"Software/Korvex Shop 5.4.0/Shop7"_s;
};

} // namespace

TEST_F(UserSettingsTest, FileIsOwnerOnlyFromTheFirstWriteAndAfterEveryRewrite)
{
    settings.writeString(shop7, u"ProxyLogin"_s, u"user"_s);
    EXPECT_EQ(modeOf(path), kOwnerOnly);

    // Widening the mode by hand shows that later writes and removals narrow it again, not only the
    // write that created the file.
    QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    settings.writeInteger(shop7, u"ProxyPassSize"_s, 0);
    EXPECT_EQ(modeOf(path), kOwnerOnly);
    settings.removeValue(shop7, u"ProxyLogin"_s);
    EXPECT_EQ(modeOf(path), kOwnerOnly);
}

TEST_F(UserSettingsTest, DefaultFileLiesInTheUserFolder)
{
    // Built without a path, it uses Paths::userSettingsPath(); removing the top segment afterwards
    // clears what this test wrote there.
    const UserSettings standard;
    EXPECT_EQ(standard.path(), Paths::userSettingsPath());
    standard.writeString(shop7, u"ProxyLogin"_s, u"u"_s);
    EXPECT_EQ(modeOf(Paths::userSettingsPath()), kOwnerOnly);
    standard.removeKey(u"Software"_s);
    EXPECT_FALSE(standard.keyExists(shop7));
}

TEST_F(UserSettingsTest, KeyPathsAndNamesMatchAsInTheRegistry)
{
    // The leading and trailing backslashes here, and the doubled slashes and other letter case on
    // the next line, all name the same key as shop7.
    settings.writeString(u"\\Software\\Korvex Shop 5.4.0\\Shop7\\"_s, u"ProxyLogin"_s, u"менеджер"_s);
    settings.writeInteger(u"//software/korvex shop 5.4.0//SHOP7"_s, u"PasswordSize"_s, 0);

    EXPECT_EQ(settings.readString(shop7, u"proxylogin"_s), std::optional<QString>(u"менеджер"_s));
    EXPECT_EQ(settings.readInteger(shop7, u"PASSWORDSIZE"_s), std::optional<qint32>(0));
    // Names keep the spelling of their first write and come back in write order, although both
    // were just read in another case.
    EXPECT_EQ(settings.valueNames(shop7), QStringList({u"ProxyLogin"_s, u"PasswordSize"_s}));
    EXPECT_EQ(UserSettings::normalizedKey(u"\\Software\\A\\"_s), u"Software/A"_s);
}

TEST_F(UserSettingsTest, MissingValuesAndTextThatIsNoIntegerReadAsNothing)
{
    // An empty string is a stored value: it reads back as an empty QString, not as nullopt.
    settings.writeString(shop7, u"ProxyLogin"_s, QString());
    settings.writeString(shop7, u"PasswordSize"_s, u"abc"_s);
    settings.writeInteger(shop7, u"ProxyPassSize"_s, -12);

    EXPECT_EQ(settings.readString(shop7, u"ProxyLogin"_s), std::optional<QString>(QString()));
    EXPECT_TRUE(settings.valueExists(shop7, u"ProxyLogin"_s));
    // Text that does not parse as an integer reads as nullopt rather than as 0.
    EXPECT_EQ(settings.readInteger(shop7, u"PasswordSize"_s), std::nullopt);
    EXPECT_EQ(settings.readInteger(shop7, u"ProxyPassSize"_s), std::optional<qint32>(-12));
    EXPECT_EQ(settings.readString(shop7, u"Password"_s), std::nullopt);
    EXPECT_FALSE(settings.valueExists(shop7, u"Password"_s));
    EXPECT_EQ(settings.readString(u"Software/Korvex Shop 5.4.0/Shop8"_s, u"ProxyLogin"_s), std::nullopt);
}

TEST_F(UserSettingsTest, RemovingAKeyTakesItsSubKeysButNotSiblingsWithTheSamePrefix)
{
    const QString version = u"Software/Korvex Shop 5.4.0"_s;
    settings.writeString(version, u"Top"_s, u"1"_s);
    settings.writeString(shop7, u"ProxyLogin"_s, u"a"_s);
    settings.writeString(shop7 + u"/Sub"_s, u"X"_s, u"b"_s);
    // Shop70 begins with the same characters as Shop7, so removal must match whole path segments
    // to keep it.
    settings.writeString(version + u"/Shop70"_s, u"ProxyLogin"_s, u"c"_s);

    settings.removeKey(u"software/korvex shop 5.4.0/shop7"_s);
    EXPECT_FALSE(settings.keyExists(shop7));
    EXPECT_FALSE(settings.keyExists(shop7 + u"/Sub"_s));
    EXPECT_EQ(settings.readString(version + u"/Shop70"_s, u"ProxyLogin"_s), std::optional<QString>(u"c"_s));
    EXPECT_EQ(settings.readString(version, u"Top"_s), std::optional<QString>(u"1"_s));

    settings.removeValue(version, u"top"_s);
    EXPECT_FALSE(settings.valueExists(version, u"Top"_s));
    EXPECT_TRUE(settings.keyExists(version)); // Shop70 below it still holds a value
}

TEST_F(UserSettingsTest, AnotherProgramSeesAWriteAtOnce)
{
    // A second instance on the same file: each read must take up the other's latest write, not a
    // copy read earlier.
    const UserSettings other(path);
    settings.writeString(shop7, u"ProxyLogin"_s, u"first"_s);
    EXPECT_EQ(other.readString(shop7, u"ProxyLogin"_s), std::optional<QString>(u"first"_s));
    other.writeString(shop7, u"ProxyLogin"_s, u"second"_s);
    EXPECT_EQ(settings.readString(shop7, u"ProxyLogin"_s), std::optional<QString>(u"second"_s));
}

TEST_F(UserSettingsTest, EmptyKeyPathIsRefused)
{
    // The path "\/" normalizes to nothing and counts as empty; both calls must throw before the
    // file is created, as the last check shows.
    EXPECT_THROW(settings.writeString(u"\\/"_s, u"A"_s, u"b"_s), Failure);
    EXPECT_THROW(settings.removeKey(QString()), Failure);
    EXPECT_FALSE(QFile::exists(path));
}
