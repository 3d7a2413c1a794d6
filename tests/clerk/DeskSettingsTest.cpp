// Vendclerk.ini and the desk's connection store: the part size of the
// mirror, and a connection whose passwords never reach a file.
#include "clerk/DeskSettings.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "tests/core/channel/OldSettingsFiles.h"
#include "tests/core/channel/TypedCredentials.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DeskSettings, RecordPerSessionBelowOneOrNotANumberIsTheDefault)
{
    const struct
    {
        QString text;
        int size;
    } cases[] = {{u"1125"_s, 1125}, {u"500"_s, 500}, {u" 7 "_s, 7}, {u"1"_s, 1},
                 {u"0"_s, 1125},    {u"-3"_s, 1125}, {u"abc"_s, 1125}, {QString(), 1125}};
    for (const auto &c : cases)
        EXPECT_EQ(clerk::partSizeOf(c.text), c.size) << c.text.toStdString();

    const QString ini = testsupport::freshDir(u"ini"_s) + u"/Vendclerk.ini"_s;
    const clerk::DeskSettings settings(ini);
    EXPECT_EQ(settings.recordPerSession(), 1125) << "missing";
    EXPECT_EQ(settings.managerId(), u"0"_s);
    settings.write(u"Options"_s, u"RecordPerSession"_s, u"0"_s);
    EXPECT_EQ(settings.recordPerSession(), 1125);
    settings.writeManagerId(u"12"_s);
    EXPECT_EQ(clerk::DeskSettings(ini).managerId(), u"12"_s);
}

TEST(DeskSettings, TheConnectionKeepsItsPasswordsInTheSecretStoreOnly)
{
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
    const QString folder = testsupport::freshDir(u"desk"_s);
    const QString ini = folder + u"/Vendclerk.ini"_s;
    const clerk::DeskConnectionStore store(ini);
    EXPECT_EQ(store.load().url, u"http://www.example.com"_s) << "a first start";

    core::channel::ConnectionSettings s;
    s.url = u"http://boss:Пароль1@shop.example/"_s;
    s.login = u"anna"_s;
    s.password = u"Секрет-42"_s;
    s.proxy = u"puser:ПроксиПароль7@proxy.local"_s; // a password typed inside the proxy field
    s.port = u"3128"_s;
    s.proxyLogin = u"proxyuser"_s;
    s.proxyPassword = u"proxyPass-9"_s;
    ASSERT_TRUE(store.save(s));

    const core::channel::ConnectionSettings back = clerk::DeskConnectionStore(ini).load();
    EXPECT_EQ(back.url, s.url);
    EXPECT_EQ(back.login, s.login);
    EXPECT_EQ(back.password, s.password);
    EXPECT_EQ(back.proxy, u"proxy.local"_s) << "the login and password of their own stand";
    EXPECT_EQ(back.port, s.port);
    EXPECT_EQ(back.proxyLogin, s.proxyLogin);
    EXPECT_EQ(back.proxyPassword, s.proxyPassword);
    EXPECT_EQ(platform::secretStore().read(u"5.4.0/Trader/Password"_s).value_or(QString()), s.password);
    EXPECT_EQ(platform::secretStore().read(u"5.4.0/Trader/ProxyPass"_s).value_or(QString()), s.proxyPassword);

    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = QString::fromUtf8(testsupport::readFile(it.next()));
        for (const QString &secret : {s.password, s.proxyPassword, u"Пароль1"_s, u"ПроксиПароль7"_s})
            EXPECT_FALSE(text.contains(secret)) << it.filePath().toStdString() << " holds a password";
    }
    platform::setSecretStore(nullptr);
}

// The desk's address and proxy typed with a password that holds "/", "?",
// "#" or "@": Vendclerk.ini keeps neither password, with a keyring or
// without, and the address reads back as typed in the same run, the proxy's
// login and password from their own places.
TEST(DeskSettings, APasswordWithSlashQueryOrHashInAnAddressStaysOutOfTheFile)
{
    for (const bool keyring : {true, false}) {
        for (const bool isProxy : {false, true}) {
            for (const channeltest::TypedCredentials &c : isProxy
                                                              ? channeltest::proxyAddressesWithCredentials()
                                                              : channeltest::shopAddressesWithCredentials()) {
                SCOPED_TRACE(std::string(keyring ? "keyring, " : "no keyring, ") +
                             (isProxy ? "proxy: " : "shop: ") + c.label);
                platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
                const QString ini = testsupport::freshDir(u"desk-typed"_s) + u"/Vendclerk.ini"_s;
                core::channel::ConnectionSettings s;
                s.url = isProxy ? u"http://shop.example"_s : c.typed;
                s.proxy = isProxy ? c.typed : QString();
                s.login = u"anna"_s;
                s.password = u"p"_s;
                EXPECT_EQ(clerk::DeskConnectionStore(ini).save(s), keyring);
                EXPECT_EQ(clerk::DeskSettings(ini).read(u"Connect"_s, isProxy ? u"EProxy"_s : u"ShopUrl"_s),
                          c.address);
                if (!c.secret.isEmpty()) {
                    EXPECT_FALSE(QString::fromUtf8(testsupport::readFile(ini)).contains(c.secret));
                }
                const core::channel::ConnectionSettings back = clerk::DeskConnectionStore(ini).load();
                if (isProxy) {
                    EXPECT_EQ(back.proxy, c.address);
                    EXPECT_EQ(back.proxyLogin, channeltest::proxyLoginOf(c));
                    EXPECT_EQ(clerk::DeskSettings(ini).read(u"Connect"_s, u"EPLogin"_s),
                              channeltest::proxyLoginOf(c));
                    EXPECT_EQ(back.proxyPassword, c.secret);
                } else {
                    EXPECT_EQ(back.url, c.typed);
                }
            }
        }
    }
    platform::setSecretStore(nullptr);
}

// The proxy's login is kept beside its address, so where no keyring runs the
// next start knows it and asks only for its password; a file written before
// the login was kept there takes it from the keyring.
TEST(DeskSettings, TheProxyLoginIsKeptInTheFileAndItsPasswordIsAskedForWithoutAKeyring)
{
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    const QString ini = testsupport::freshDir(u"desk-proxy"_s) + u"/Vendclerk.ini"_s;
    core::channel::ConnectionSettings s;
    s.url = u"http://shop.example"_s;
    s.login = u"anna"_s;
    s.password = u"Секрет-42"_s;
    s.proxy = u"proxy.local"_s;
    s.port = u"3128"_s;
    s.proxyLogin = u"proxyuser"_s;
    s.proxyPassword = u"proxyPass-9"_s;
    EXPECT_FALSE(clerk::DeskConnectionStore(ini).save(s)) << "no keyring took the passwords";
    EXPECT_FALSE(clerk::DeskConnectionStore(ini).load().proxyPasswordUnread) << "this run has it";

    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false)); // the next start
    const clerk::DeskConnectionStore store(ini);
    core::channel::ConnectionSettings next = store.load();
    EXPECT_EQ(next.proxy, u"proxy.local"_s);
    EXPECT_EQ(next.proxyLogin, u"proxyuser"_s);
    EXPECT_TRUE(next.proxyPassword.isEmpty());
    EXPECT_TRUE(next.proxyPasswordUnread);
    EXPECT_TRUE(next.passwordUnread);
    EXPECT_EQ(store.proxyPasswordKey(), u"5.4.0/Trader/ProxyPass"_s);
    // Without a proxy, or without its login, there is no proxy password to ask for.
    for (const QString &key : {u"EProxy"_s, u"EPLogin"_s}) {
        clerk::DeskSettings(ini).write(u"Connect"_s, key, QString());
        EXPECT_FALSE(store.load().proxyPasswordUnread) << key.toStdString();
    }

    // A file written before: no EPLogin; the keyring's login serves.
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
    platform::IniFile(ini).removeKey(u"Connect"_s, u"EPLogin"_s);
    clerk::DeskSettings(ini).write(u"Connect"_s, u"EProxy"_s, u"proxy.local"_s);
    platform::secretStore().write(u"5.4.0/Trader/ProxyLogin"_s, u"older"_s);
    platform::secretStore().write(u"5.4.0/Trader/ProxyPass"_s, u"older-pass"_s);
    next = store.load();
    EXPECT_EQ(next.proxyLogin, u"older"_s);
    EXPECT_EQ(next.proxyPassword, u"older-pass"_s);
    EXPECT_FALSE(next.proxyPasswordUnread);
    platform::setSecretStore(nullptr);
}

channeltest::OldFileStore vendclerkIni()
{
    channeltest::OldFileStore store;
    store.writeOld = [](const QString &folder, const QString &url, const QString &proxy) {
        const QString path = folder + u"/Vendclerk.ini"_s;
        testsupport::writeFile(path, "[Main]\r\nManagerID=12\r\n[Connect]\r\nShopUrl=" + url.toUtf8() +
                                         "\r\nLogin=anna\r\nEProxy=" + proxy.toUtf8() +
                                         "\r\nEPort=3128\r\n[Options]\r\nRecordPerSession=500\r\n");
        return path;
    };
    store.load = [](const QString &folder) {
        return clerk::DeskConnectionStore(folder + u"/Vendclerk.ini"_s).load();
    };
    store.proxyLogin = [](const QString &file) {
        return clerk::DeskSettings(file).read(u"Connect"_s, core::channel::kProxyLoginKey);
    };
    store.siteLogin = [](const QString &file) {
        return clerk::DeskSettings(file).read(u"Connect"_s, core::channel::kSiteLoginKey);
    };
    store.withoutLogins = [](const QByteArray &bytes) {
        return QString::fromUtf8(bytes)
            .remove(QRegularExpression(u"(EPLogin|ShopUrlLogin)=[^\r\n]*\r?\n"_s))
            .toUtf8();
    };
    return store;
}

// Vendclerk.ini written before the credentials typed into an address were
// kept apart: the desk's first load takes them out of the file.
TEST(DeskSettings, AnOldFileWithAPasswordInAnAddressIsMendedWhenLoaded)
{
    channeltest::expectOldFilesMended(vendclerkIni());
}

TEST(DeskSettings, AnOldFileThatCannotBeWrittenStillLoads)
{
    channeltest::expectAFailedWriteToLeaveTheLoadWhole(vendclerkIni());
}

TEST(DeskSettings, AFileWithoutCredentialsInItsAddressesIsNotWrittenWhenLoaded)
{
    channeltest::expectACleanFileLeftAlone(vendclerkIni());
}

TEST(DeskSettings, AnAddressThatReadsMoreThanOneWayIsLeftAsItIsWhenLoaded)
{
    channeltest::expectAnUncertainAddressLeftAsItIs(vendclerkIni());
}

} // namespace
