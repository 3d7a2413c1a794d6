// Vendclerk.ini and the desk's connection store: the part size of the
// mirror, and a connection whose passwords never reach a file.
#include "clerk/DeskSettings.h"
#include "platform/SecretStore.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>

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
    EXPECT_EQ(back.proxy, s.proxy);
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

} // namespace
