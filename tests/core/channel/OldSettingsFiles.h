#pragma once

// Settings files written before the user name and password typed into an
// address were kept apart: each store that keeps a connection (Shop.ini,
// Vendclerk.ini, PriceProfiles.xml) is driven through the same table, so that
// all three mend such a file in the same way. Shared by the tests of each
// store; a store's test gives the table its OldFileStore.

#include "core/channel/ConnectionSettings.h"
#include "platform/SecretStore.h"
#include "platform/Win1251.h"
#include "tests/core/channel/TypedCredentials.h"
#include "tests/support/FileWritesFail.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace channeltest {

// Whether a file below `folder` holds the secret, in any encoding it could
// take on its way into a file.
inline bool anyFileHolds(const QString &folder, const QString &secret)
{
    const QList<QByteArray> forms{
        secret.toUtf8(), platform::Win1251::encode(secret),
        QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)};
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        for (const QByteArray &form : forms)
            if (content.contains(form))
                return true;
    }
    return false;
}

// One store as the table drives it.
struct OldFileStore
{
    // Writes the store's file in `folder` as an earlier version did: the
    // shop's address `url` and the proxy `proxy` as given, with values of
    // its own around them. Gives the file's path.
    std::function<QString(const QString &folder, const QString &url, const QString &proxy)> writeOld;
    // The connection as the program loads it at start.
    std::function<core::channel::ConnectionSettings(const QString &folder)> load;
    // The file's bytes without what the store may add when it mends it (the
    // profile's keyring key); the bytes as they are where it adds nothing.
    std::function<QByteArray(const QByteArray &)> comparable = [](const QByteArray &bytes) { return bytes; };
    // The proxy's login and the site's (the user name typed into the shop's
    // address) as the file keeps them beside the addresses, and the file's
    // bytes without them (a file that had none gets them when a login typed
    // into an address is mended).
    std::function<QString(const QString &file)> proxyLogin;
    std::function<QString(const QString &file)> siteLogin;
    std::function<QByteArray(const QByteArray &)> withoutLogins;
    // The store keeps the passwords (in the keyring, or for the run where none
    // runs): loaded again, the connection has them. A shop that keeps none
    // leaves them to the settings loaded first, as after a save.
    bool keepsPasswords = true;
    // A user name alone in the file's shop address ("http://user@host/")
    // wants its password, asked for at the first request, as where no keyring
    // gives one; a store that takes it for an empty password given (Vendcrawl's
    // profiles, whose keyring holds no entry for a password never typed) says
    // false.
    bool loginAloneWantsPassword = true;
};

// The typed addresses with a user name in them, the shop's and the proxy's.
struct OldFileCase
{
    TypedCredentials typed;
    bool isProxy = false;
};
inline std::vector<OldFileCase> oldFileCases()
{
    std::vector<OldFileCase> cases;
    for (const bool isProxy : {false, true})
        for (const TypedCredentials &c :
             isProxy ? proxyAddressesWithCredentials() : shopAddressesWithCredentials())
            if (!c.userInfo.isEmpty())
                cases.push_back({c, isProxy});
    return cases;
}

// A file holding the address or the proxy with a user name and password, with
// a keyring and without: the connection loaded has them as typed (the proxy's
// as its login and password), the file is as it was but for that value, now
// the address alone, and the login beside it; no file of the test's home
// holds the password, and a load at the next start has the login from the
// file, with or without a keyring: without one, only the password is to be
// asked for.
inline void expectOldFilesMended(const OldFileStore &store)
{
    for (const bool keyring : {true, false}) {
        for (const OldFileCase &c : oldFileCases()) {
            SCOPED_TRACE(std::string(keyring ? "keyring, " : "no keyring, ") +
                         (c.isProxy ? "proxy: " : "shop: ") + c.typed.label);
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
            const QString folder = testsupport::freshDir(QStringLiteral("old-settings"));
            const QString url = c.isProxy ? QStringLiteral("http://shop.example") : c.typed.typed;
            const QString proxy = c.isProxy ? c.typed.typed : QString();
            const QString file = store.writeOld(folder, url, proxy);
            QByteArray expected = testsupport::readFile(file);
            expected.replace(c.typed.typed.toUtf8(), c.typed.address.toUtf8());

            const core::channel::ConnectionSettings loaded = store.load(folder);
            const QByteArray mended = testsupport::readFile(file);
            const QString login = proxyLoginOf(c.typed);
            const bool wantsPassword = c.typed.secret.isEmpty() && store.loginAloneWantsPassword;
            EXPECT_EQ(store.comparable(store.withoutLogins(mended)).toStdString(),
                      store.comparable(store.withoutLogins(expected)).toStdString());
            if (c.isProxy) {
                EXPECT_EQ(loaded.proxy, c.typed.address);
                EXPECT_EQ(loaded.proxyLogin, login);
                EXPECT_EQ(loaded.proxyPassword, c.typed.secret);
                EXPECT_EQ(store.proxyLogin(file), login);
            } else {
                EXPECT_EQ(loaded.url, url);
                EXPECT_EQ(loaded.proxy, proxy);
                EXPECT_EQ(loaded.sitePasswordUnread, wantsPassword);
                EXPECT_EQ(store.siteLogin(file), login);
            }
            if (!c.typed.secret.isEmpty()) {
                EXPECT_FALSE(anyFileHolds(testsupport::homeDir(), c.typed.secret));
            }

            const core::channel::ConnectionSettings again = store.load(folder);
            if (c.isProxy) {
                EXPECT_EQ(again.proxy, c.typed.address);
                EXPECT_EQ(again.proxyLogin, login) << "the login is in the file";
                EXPECT_EQ(again.proxyPassword, store.keepsPasswords ? c.typed.secret : QString());
            } else {
                EXPECT_EQ(again.url, store.keepsPasswords ? c.typed.typed
                                                          : core::channel::withSiteLogin(c.typed.address, login));
                EXPECT_EQ(again.sitePasswordUnread, !store.keepsPasswords || wantsPassword);
            }
            EXPECT_EQ(testsupport::readFile(file), mended) << "mended once";

            if (keyring || c.typed.secret.isEmpty())
                continue;
            // The next start without a keyring: the login is at hand, the
            // password is to be asked for, and nothing else is lost.
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
            const core::channel::ConnectionSettings restarted = store.load(folder);
            if (c.isProxy) {
                EXPECT_EQ(restarted.proxy, c.typed.address);
                EXPECT_EQ(restarted.proxyLogin, login);
                EXPECT_TRUE(restarted.proxyPasswordUnread);
            } else {
                EXPECT_EQ(restarted.url, core::channel::withSiteLogin(c.typed.address, login));
                EXPECT_TRUE(restarted.sitePasswordUnread);
                EXPECT_EQ(core::channel::requestUrl(core::channel::withSitePassword(
                                                        restarted.url, core::channel::sitePasswordInAddress(
                                                                           QUrl::fromPercentEncoding(
                                                                               c.typed.secret.toUtf8()))),
                                                    QStringLiteral("/admin/a.php"))
                              ->password(),
                          QUrl::fromPercentEncoding(c.typed.secret.toUtf8()))
                    << "the password given goes with the login";
            }
        }
    }
    platform::setSecretStore(nullptr);
}

// A file that cannot be written does not stop the load: the connection has
// the address as typed, the file stays as it was, and a later load that can
// write mends it.
inline void expectAFailedWriteToLeaveTheLoadWhole(const OldFileStore &store)
{
    const TypedCredentials &c = shopAddressesWithCredentials().front();
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        const QString folder = testsupport::freshDir(QStringLiteral("old-settings-unwritable"));
        const QString file = store.writeOld(folder, c.typed, QString());
        const QByteArray old = testsupport::readFile(file);
        core::channel::ConnectionSettings loaded;
        {
            const testsupport::FileWritesFail unwritable;
            loaded = store.load(folder);
        }
        EXPECT_EQ(loaded.url, c.typed);
        EXPECT_EQ(testsupport::readFile(file), old);

        EXPECT_EQ(store.load(folder).url, c.typed);
        EXPECT_FALSE(anyFileHolds(folder, c.secret));
    }
    platform::setSecretStore(nullptr);
}

// A file holding a shop's address that reads more than one way is left as it
// is by a load (taking it apart could only move part of the password), and the
// connection has the address as the file has it.
inline void expectAnUncertainAddressLeftAsItIs(const OldFileStore &store)
{
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
    for (const TypedCredentials &c : uncertainShopAddresses()) {
        SCOPED_TRACE(c.label);
        const QString folder = testsupport::freshDir(QStringLiteral("uncertain-settings"));
        const QString file = store.writeOld(folder, c.typed, QString());
        const QByteArray bytes = testsupport::readFile(file);
        EXPECT_EQ(store.load(folder).url, c.typed);
        EXPECT_EQ(testsupport::readFile(file), bytes);
    }
    platform::setSecretStore(nullptr);
}

// A file whose addresses hold no user name (an "@" in the shop's path among
// them) is left as it is by a load: not written again, which would give it a
// new time of change, and the connection has the addresses as the file has them.
inline void expectACleanFileLeftAlone(const OldFileStore &store)
{
    const auto clean = [](const std::vector<TypedCredentials> &cases) {
        return std::find_if(cases.begin(), cases.end(),
                            [](const TypedCredentials &c) { return c.userInfo.isEmpty(); })
            ->typed;
    };
    const QString url = clean(shopAddressesWithCredentials());
    const QString proxy = clean(proxyAddressesWithCredentials());
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
    const QString folder = testsupport::freshDir(QStringLiteral("clean-settings"));
    const QString file = store.writeOld(folder, url, proxy);
    const QByteArray bytes = testsupport::readFile(file);
    const QDateTime written = QDateTime::currentDateTime().addDays(-3);
    testsupport::writeFile(file, bytes, written);

    const core::channel::ConnectionSettings loaded = store.load(folder);
    EXPECT_EQ(loaded.url, url);
    EXPECT_EQ(loaded.proxy, proxy);
    EXPECT_EQ(testsupport::readFile(file), bytes);
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), written.toSecsSinceEpoch())
        << "a clean file is not written";
    platform::setSecretStore(nullptr);
}

} // namespace channeltest
