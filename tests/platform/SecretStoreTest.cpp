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
    EXPECT_TRUE(secretStore().write(u"Shop3/Password"_s, u"p"_s));
    EXPECT_EQ(secretStore().read(u"Shop3/Password"_s), std::optional<QString>(u"p"_s));
    EXPECT_EQ(installed->read(u"Shop3/Password"_s), std::optional<QString>(u"p"_s)) << "written to the installed store";

    setSecretStore(nullptr);
    SecretStore *keyring = &secretStore();
    EXPECT_EQ(&secretStore(), keyring) << "the default store is made once";
}

// Where no keyring runs, what the user typed serves until the program ends,
// from memory only; a keyring that keeps it takes over again.
TEST(SecretStoreAccessor, WithoutKeyringTypedSecretsLastForTheRun)
{
    auto owned = std::make_unique<MemorySecretStore>(false);
    SecretStore *installed = owned.get();
    setSecretStore(std::move(owned));
    EXPECT_FALSE(secretStore().write(u"Shop3/Password"_s, u"typed"_s)) << "the caller learns it is not kept";
    EXPECT_EQ(secretStore().read(u"Shop3/Password"_s), std::optional<QString>(u"typed"_s));
    EXPECT_EQ(installed->read(u"Shop3/Password"_s), std::nullopt);
    secretStore().remove(u"Shop3/Password"_s);
    EXPECT_EQ(secretStore().read(u"Shop3/Password"_s), std::nullopt);

    secretStore().write(u"Shop3/Password"_s, u"typed"_s);
    setSecretStore(std::make_unique<MemorySecretStore>());
    EXPECT_EQ(secretStore().read(u"Shop3/Password"_s), std::nullopt) << "a new store starts a new memory";
    keepForThisRun(u"Shop3/Password"_s, u"answered"_s);
    EXPECT_TRUE(secretStore().write(u"Shop3/Password"_s, u"kept"_s));
    EXPECT_EQ(secretStore().read(u"Shop3/Password"_s), std::optional<QString>(u"kept"_s));
    setSecretStore(nullptr);
}

TEST(SecretStoreAccessor, AsksOnlyForWhatCannotBeReadAndOnlyOnce)
{
    setSecretStore(std::make_unique<MemorySecretStore>());
    secretStore().write(u"Known"_s, u"k"_s);
    QList<SecretQuestion> asked;
    std::optional<QString> answer = u"typed"_s;
    const SecretAsker ask = [&](const SecretQuestion &question) {
        asked.append(question);
        return answer;
    };
    EXPECT_EQ(secretOrAsk({u"Known"_s, u"Shop"_s, u"for"_s}, ask), std::optional<QString>(u"k"_s));
    EXPECT_TRUE(asked.isEmpty());

    EXPECT_EQ(secretOrAsk({u"Missing"_s, u"Магазин"_s, u"для отправки"_s}, ask), std::optional<QString>(u"typed"_s));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].whose, u"Магазин"_s);
    EXPECT_EQ(secretOrAsk({u"Missing"_s, u"Магазин"_s, u"для отправки"_s}, ask), std::optional<QString>(u"typed"_s));
    EXPECT_EQ(asked.size(), 1) << "asked once per run";

    answer.reset();
    EXPECT_EQ(secretOrAsk({u"Other"_s, u"Магазин"_s, u"для отправки"_s}, ask), std::nullopt);
    EXPECT_EQ(secretOrAsk({u"Other"_s, u"Магазин"_s, u"для отправки"_s}, {}), std::nullopt) << "no asker, no answer";
    EXPECT_EQ(asked.size(), 2);
    setSecretStore(nullptr);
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
