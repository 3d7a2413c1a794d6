#include "platform/SecretStore.h"
#include "tests/support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform;
using namespace Qt::StringLiterals;

TEST(MemorySecretStore, KeepsReplacesAndRemovesSecrets)
{
    MemorySecretStore store;
    EXPECT_TRUE(store.isAvailable());
    EXPECT_EQ(store.read(u"Shop7/Password"_s), std::nullopt);

    EXPECT_TRUE(store.write(u"Shop7/Password"_s, u"секрет"_s));
    EXPECT_TRUE(store.write(u"Shop7/ProxyPass"_s, QString()));
    EXPECT_EQ(store.read(u"Shop7/Password"_s), std::optional<QString>(u"секрет"_s));
    EXPECT_EQ(store.read(u"Shop7/ProxyPass"_s), std::optional<QString>(QString()));
    EXPECT_EQ(store.read(u"Shop8/Password"_s), std::nullopt);

    EXPECT_TRUE(store.write(u"Shop7/Password"_s, u"new"_s));
    EXPECT_EQ(store.read(u"Shop7/Password"_s), std::optional<QString>(u"new"_s));

    EXPECT_TRUE(store.remove(u"Shop7/Password"_s));
    EXPECT_TRUE(store.remove(u"Shop7/Password"_s));
    EXPECT_EQ(store.read(u"Shop7/Password"_s), std::nullopt);
    EXPECT_EQ(store.read(u"Shop7/ProxyPass"_s), std::optional<QString>(QString()));
}

TEST(MemorySecretStore, WithoutKeyringNothingIsKept)
{
    MemorySecretStore store(false);
    EXPECT_FALSE(store.isAvailable());
    EXPECT_FALSE(store.write(u"Shop7/Password"_s, u"x"_s));
    EXPECT_EQ(store.read(u"Shop7/Password"_s), std::nullopt);
    EXPECT_FALSE(store.remove(u"Shop7/Password"_s));
}

TEST(SecretStoreAccessor, InstalledStoreServesTheProcessUntilReset)
{
    auto owned = std::make_unique<MemorySecretStore>();
    SecretStore *installed = owned.get();
    setSecretStore(std::move(owned));
    EXPECT_EQ(&secretStore(), installed);
    EXPECT_TRUE(secretStore().write(u"Shop3/Password"_s, u"p"_s));
    EXPECT_EQ(secretStore().read(u"Shop3/Password"_s), std::optional<QString>(u"p"_s));

    setSecretStore(nullptr);
    EXPECT_NE(dynamic_cast<QtKeychainSecretStore *>(&secretStore()), nullptr);
    SecretStore *keyring = &secretStore();
    EXPECT_EQ(&secretStore(), keyring) << "the default store is made once";
}

// The keyring store with no session bus at all: it must say so at once, and
// never keep the secret anywhere else. (A working keyring cannot be checked
// here: the tests run headless without one; neither can the wait for a
// keyring that never answers, which the store bounds by its timeout.)
TEST(QtKeychainSecretStore, WithoutSessionBusIsUnavailableAndDoesNotHang)
{
    // The test runs in a process of its own under CTest; the variable is read
    // when the bus is first used, which nothing else in this suite does.
    const QString nowhere = testsupport::freshDir(u"nobus"_s) + u"/socket"_s;
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + nowhere.toLocal8Bit());

    const QString secret = u"nowhere-but-the-keyring-7c1f"_s;
    // How soon the answers come (at once, not after the time-out) is
    // bench_platform's to measure; a store that never answered would meet the
    // suite's time-out.
    QtKeychainSecretStore store(std::chrono::seconds(10));
    EXPECT_FALSE(store.isAvailable());
    EXPECT_FALSE(store.write(u"Shop7/Password"_s, secret));
    EXPECT_EQ(store.read(u"Shop7/Password"_s), std::nullopt);
    EXPECT_FALSE(store.remove(u"Shop7/Password"_s));

    // No plain-file fallback: the secret is in no file of the user's home.
    QDirIterator files(testsupport::homeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << file.fileName().toStdString();
        }
    }

    if (oldBus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);
}
