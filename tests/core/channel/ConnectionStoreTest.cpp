// Shop.ini's connection: a file written before the credentials typed into
// an address were kept apart is mended when the shop is loaded, and one
// without the proxy's login takes the keyring's.
#include "Version.h"
#include "core/base/ProgramIni.h"
#include "core/channel/ConnectionSettings.h"
#include "platform/SecretStore.h"
#include "tests/core/channel/OldSettingsFiles.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kShopId = 7;

channeltest::OldFileStore shopIni(bool keepsPasswords)
{
    channeltest::OldFileStore store;
    store.writeOld = [](const QString &folder, const QString &url, const QString &proxy) {
        const QString path = folder + u"/Shop.ini"_s;
        testsupport::writeFile(
            path, "; the shop's settings\n[System]\nLogout=Status\n[Connect]\nShopUrl=" + url.toUtf8() +
                      "\nEProxy=" + proxy.toUtf8() + "\r\nEPort=3128\n\n[Options]\nCount=5\n");
        return path;
    };
    store.load = [keepsPasswords](const QString &folder) {
        return core::channel::ShopConnectionStore(kShopId, folder, keepsPasswords).load();
    };
    store.keepsPasswords = keepsPasswords;
    store.proxyLogin = [](const QString &file) {
        return core::ReadShopIni(QFileInfo(file).path(), u"Connect"_s, core::channel::kProxyLoginKey);
    };
    store.siteLogin = [](const QString &file) {
        return core::ReadShopIni(QFileInfo(file).path(), u"Connect"_s, core::channel::kSiteLoginKey);
    };
    store.withoutLogins = [](const QByteArray &bytes) {
        return QString::fromUtf8(bytes)
            .remove(QRegularExpression(u"(EPLogin|ShopUrlLogin)=[^\r\n]*\r?\n"_s))
            .toUtf8();
    };
    return store;
}

TEST(ShopConnectionStore, AnOldShopIniWithAPasswordInAnAddressIsMendedWhenLoaded)
{
    for (const bool keepsPasswords : {true, false}) {
        SCOPED_TRACE(keepsPasswords ? "the shop keeps its passwords" : "the shop keeps none");
        channeltest::expectOldFilesMended(shopIni(keepsPasswords));
    }
}

TEST(ShopConnectionStore, AShopIniThatCannotBeWrittenStillLoads)
{
    for (const bool keepsPasswords : {true, false}) {
        SCOPED_TRACE(keepsPasswords ? "the shop keeps its passwords" : "the shop keeps none");
        channeltest::expectAFailedWriteToLeaveTheLoadWhole(shopIni(keepsPasswords));
    }
}

TEST(ShopConnectionStore, AShopIniWithoutCredentialsInItsAddressesIsNotWrittenWhenLoaded)
{
    for (const bool keepsPasswords : {true, false}) {
        SCOPED_TRACE(keepsPasswords ? "the shop keeps its passwords" : "the shop keeps none");
        channeltest::expectACleanFileLeftAlone(shopIni(keepsPasswords));
    }
}

// Mended, the credentials are where a save puts them: the login beside the
// address, the password in the keyring of a shop that keeps its passwords
// (what an earlier version kept there whole dropped), and nowhere for one
// that keeps none (which does not touch what the keyring holds from earlier).
TEST(ShopConnectionStore, AMendedAddressKeepsItsCredentialsWhereASaveKeepsThem)
{
    const channeltest::TypedCredentials &c = channeltest::shopAddressesWithCredentials().front();
    const QString whole = QString::fromLatin1(vb::kVersionText) + u"/Shop7/UrlUserInfo"_s;
    const QString password = QString::fromLatin1(vb::kVersionText) + u"/Shop7/UrlPassword"_s;
    for (const bool keepsPasswords : {true, false}) {
        SCOPED_TRACE(keepsPasswords ? "the shop keeps its passwords" : "the shop keeps none");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        platform::secretStore().write(whole, u"earlier:kept"_s);
        const QString folder = testsupport::freshDir(u"mended-shop"_s);
        shopIni(keepsPasswords).writeOld(folder, c.typed, QString());
        EXPECT_EQ(shopIni(keepsPasswords).load(folder).url, c.typed);
        EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, core::channel::kSiteLoginKey), channeltest::proxyLoginOf(c));
        EXPECT_EQ(platform::secretStore().read(password),
                  keepsPasswords ? std::optional(c.secret) : std::nullopt);
        EXPECT_EQ(platform::secretStore().read(whole),
                  keepsPasswords ? std::nullopt : std::optional(u"earlier:kept"_s));
    }
    platform::setSecretStore(nullptr);
}

// A file of the version that kept the site's login and password whole in
// the keyring: the login moves beside the address at the first load, the
// password to its own key, and a start without the keyring then has the
// login and asks only for the password.
TEST(ShopConnectionStore, ALoginKeptWholeInTheKeyringMovesBesideTheAddress)
{
    const QString whole = QString::fromLatin1(vb::kVersionText) + u"/Shop7/UrlUserInfo"_s;
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
    platform::secretStore().write(whole, u"admin:P@#word1"_s);
    const QString folder = testsupport::freshDir(u"whole-login-shop"_s);
    shopIni(true).writeOld(folder, u"http://127.0.0.1:9/"_s, QString());
    EXPECT_EQ(shopIni(true).load(folder).url, u"http://admin:P@#word1@127.0.0.1:9/"_s);
    EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, core::channel::kSiteLoginKey), u"admin"_s);
    EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, u"ShopUrl"_s), u"http://127.0.0.1:9/"_s);
    EXPECT_EQ(platform::secretStore().read(whole), std::nullopt);
    EXPECT_EQ(shopIni(true).load(folder).url, u"http://admin:P@#word1@127.0.0.1:9/"_s);

    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    const core::channel::ConnectionSettings restarted = shopIni(true).load(folder);
    EXPECT_EQ(restarted.url, u"http://admin@127.0.0.1:9/"_s);
    EXPECT_TRUE(restarted.sitePasswordUnread);
    platform::setSecretStore(nullptr);
}

// A keyring that reads but refuses to take a new entry (locked for writing)
// while an older file is mended: what it kept whole stays, the password's
// only copy there until its own key is written.
TEST(ShopConnectionStore, ALoginKeptWholeStaysWhereTheKeyringRefusesThePasswordsOwnKey)
{
    class WritesRefused : public platform::MemorySecretStore
    {
    public:
        bool writable = true;
        bool write(const QString &key, const QString &secret) override
        {
            return writable && MemorySecretStore::write(key, secret);
        }
    };
    const QString whole = QString::fromLatin1(vb::kVersionText) + u"/Shop7/UrlUserInfo"_s;
    auto owned = std::make_unique<WritesRefused>();
    WritesRefused *keyring = owned.get();
    platform::setSecretStore(std::move(owned));
    platform::secretStore().write(whole, u"admin:P@#word1"_s);
    keyring->writable = false;
    const QString folder = testsupport::freshDir(u"whole-login-refused"_s);
    shopIni(true).writeOld(folder, u"http://127.0.0.1:9/"_s, QString());
    EXPECT_EQ(shopIni(true).load(folder).url, u"http://admin:P@#word1@127.0.0.1:9/"_s);
    EXPECT_EQ(keyring->read(whole), std::optional(u"admin:P@#word1"_s));
    platform::setSecretStore(nullptr);
}

// Windows that show or publish the shop's address read it alone, from a file
// not yet mended too, and leave the mending to the connection's own load. An
// address that reads more than one way, which a load leaves as it is, shows
// nothing that any of its readings takes for a user name or password.
TEST(ShopConnectionStore, TheShopsAddressAloneLeavesOutTypedCredentialsAndTheFile)
{
    const QString folder = testsupport::freshDir(u"address-shop"_s);
    EXPECT_EQ(core::channel::ShopConnectionStore::shopAddress(folder),
              core::channel::ShopConnectionStore::defaultShopUrl());
    for (const channeltest::TypedCredentials &c : channeltest::shopAddressesWithCredentials()) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString path = shopIni(true).writeOld(folder, c.typed, QString());
        const QByteArray before = testsupport::readFile(path);
        EXPECT_EQ(core::channel::ShopConnectionStore::shopAddress(folder), c.address);
        EXPECT_EQ(testsupport::readFile(path), before);
    }
    for (const channeltest::TypedCredentials &c : channeltest::uncertainShopAddresses()) {
        SCOPED_TRACE(c.typed.toStdString());
        shopIni(true).writeOld(folder, c.typed, QString());
        const QString shown = core::channel::ShopConnectionStore::shopAddress(folder);
        EXPECT_TRUE(shown.startsWith(c.typed.left(c.typed.indexOf(u"://"_s) + 3))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(c.secret)) << shown.toStdString();
        if (!c.userInfo.isEmpty()) {
            EXPECT_FALSE(shown.contains(c.userInfo)) << shown.toStdString();
        }
    }
}

// The proxy's login kept in Shop.ini wins, an empty one too (the user cleared
// it); only a file without the key, an older version's, takes the keyring's.
TEST(ShopConnectionStore, TheProxyLoginInShopIniWinsAndTheKeyringsServesAFileWithoutIt)
{
    const struct
    {
        const char *label;
        QByteArray line;
        QString login;
    } cases[] = {
        {"a login", "EPLogin=office\n", u"office"_s},
        {"an empty login", "EPLogin=\n", QString()},
        {"no login", "", u"older"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        platform::secretStore().write(QString::fromLatin1(vb::kVersionText) + u"/Shop7/ProxyLogin"_s,
                                      u"older"_s);
        const QString folder = testsupport::freshDir(u"proxy-login-shop"_s);
        testsupport::writeFile(folder + u"/Shop.ini"_s,
                               "[Connect]\nShopUrl=http://shop.example\nEProxy=proxy.lan\n" + c.line);
        EXPECT_EQ(core::channel::ShopConnectionStore(kShopId, folder, true).load().proxyLogin, c.login);
    }
    platform::setSecretStore(nullptr);
}

TEST(ShopConnectionStore, AnAddressThatReadsMoreThanOneWayIsLeftAsItIsWhenLoaded)
{
    channeltest::expectAnUncertainAddressLeftAsItIs(shopIni(true));
}

} // namespace
