/*
 * Checks where Paths places the user folder, its Temp folder, per-program ini files, the data
 * folder and the runtime folder. It does this by pointing the environment variables that decide
 * these at fresh folders for the length of a test. EnvOverride puts each variable back when it
 * goes out of scope, so overrides undo in reverse order.
 */
#include "platform/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// Points an environment variable elsewhere for one test and puts it back.
class EnvOverride
{
public:
    // m_had is kept apart from m_old because qgetenv returns empty both for an unset variable and
    // for an empty one, and the destructor must restore the right one of the two.
    EnvOverride(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        // A null QByteArray asks for the variable to be unset rather than set to empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(Paths, UserFolderFollowsXdgDataHomeAndHome)
{
    const QString dataHome = testsupport::freshDir(u"xdg"_s);
    {
        EnvOverride xdg("XDG_DATA_HOME", dataHome.toLocal8Bit());
        const QString user = dataHome + u"/korvex-shop"_s;
        EXPECT_EQ(Paths::userDir(), user);
        EXPECT_TRUE(QFileInfo(user).isDir());
        EXPECT_EQ(Paths::userTempDir(), user + u"/Temp"_s);
        EXPECT_TRUE(QFileInfo(user + u"/Temp"_s).isDir());
        EXPECT_EQ(Paths::programIniPath(u"Vendbase"_s), user + u"/Vendbase.ini"_s);
        EXPECT_EQ(QFileInfo(Paths::userSettingsPath()).absolutePath(), user);

        // A folder removed after it was made is made again, private, when next asked for.
        ASSERT_TRUE(QDir(user).removeRecursively());
        EXPECT_EQ(Paths::userTempDir(), user + u"/Temp"_s);
        EXPECT_TRUE(QFileInfo(user + u"/Temp"_s).isDir());
        // The remade user folder must give neither group nor others read permission.
        EXPECT_EQ(QFileInfo(user).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
    }

    const QString home = testsupport::freshDir(u"home"_s);
    // With XDG_DATA_HOME unset, the user folder falls back to HOME/.local/share/korvex-shop.
    EnvOverride noXdg("XDG_DATA_HOME", QByteArray());
    EnvOverride otherHome("HOME", home.toLocal8Bit());
    EXPECT_EQ(Paths::userDir(), home + u"/.local/share/korvex-shop"_s);
    EXPECT_EQ(Paths::programIniPath(u"Vendwatch"_s), home + u"/.local/share/korvex-shop/Vendwatch.ini"_s);
}

TEST(Paths, DataFolderIsBesideTheProgramUnlessOverridden)
{
    const QString beside = QCoreApplication::applicationDirPath() + u"/data"_s;
    ASSERT_TRUE(QFileInfo(beside).isDir()) << "the build copies the data folder beside the programs";
    EXPECT_EQ(Paths::dataDir(), beside);

    const QString other = testsupport::freshDir(u"data"_s);
    // The trailing slash of the override is not kept in dataDir(). Setting an empty override
    // returns to the folder beside the program.
    Paths::setDataDirOverride(other + u"/"_s);
    EXPECT_EQ(Paths::dataDir(), other);
    Paths::setDataDirOverride(QString());
    EXPECT_EQ(Paths::dataDir(), beside);
}

TEST(Paths, RuntimeFolderIsTheUsersRuntimeFolder)
{
    const QString runtime = testsupport::freshDir(u"runtime"_s);
    // The folder is made owner-only (0700) before it is offered as XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EnvOverride xdg("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    EXPECT_EQ(Paths::runtimeDir(), runtime);
}
