// The order desk's connection dialog and channel: the login row, the address
// rule, Cancel, the title after the dialog, and a proxy with credentials taken
// at start-up.
#include "tests/clerk/ui/DeskFixture.h"

#include "clerk/DeskSettings.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class DeskConnection : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite() { startStandIn(); }

    core::TFConnectParam *dialog() const { return main->connectParam(); }
    QLineEdit *edit(const char *name) const { return testsupport::child<QLineEdit>(dialog(), name); }
};

TEST_F(DeskConnection, SavingKeepsAnAddressThatNamesHttpAndGivesOthersHttp)
{
    start();
    const struct
    {
        QString typed;
        QString saved;
    } cases[] = {
        {u"shop.example"_s, u"http://shop.example"_s},
        {u"HtTp://Shop.Example"_s, u"HtTp://Shop.Example"_s},
        {u"https://shop.example"_s, u"https://shop.example"_s},
        // A user name and password typed into the address reach neither the
        // file nor the caption.
        {u"http://desk:Pa/ss#1@shop.example"_s, u"http://shop.example"_s},
    };
    for (const auto &c : cases) {
        responder().onModal([&](QDialog *) {
            edit("EURL")->setText(c.typed);
            QTest::mouseClick(testsupport::child<QPushButton>(dialog(), "BSave"), Qt::LeftButton);
        });
        main->AConnectParamExecute();
        EXPECT_EQ(ini().read(u"Connect"_s, u"ShopUrl"_s), c.saved) << c.typed.toStdString();
        EXPECT_TRUE(main->windowTitle().endsWith(u" ["_s + c.saved + u']'))
            << main->windowTitle().toStdString();
    }
}

// Without a keyring the desk's "Сохранить" says that the passwords last until
// exit only where one was typed; the manager's and the proxy's logins are
// kept in Vendclerk.ini either way.
TEST_F(DeskConnection, WithoutAKeyringOnlyATypedPasswordIsReported)
{
    start();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a password typed" : "none typed");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        responder().reset();
        responder().onModal([&](QDialog *) {
            edit("EURL")->setText(u"http://shop.example"_s);
            edit("ELogin")->setText(u"anna"_s);
            edit("EPassword")->setText(typed ? u"pw-анна"_s : QString());
            edit("EProxy")->setText(u"proxy.lan"_s);
            edit("EPLogin")->setText(u"office"_s);
            edit("EPPass")->clear();
            QTest::mouseClick(testsupport::child<QPushButton>(dialog(), "BSave"), Qt::LeftButton);
        });
        main->AConnectParamExecute();
        EXPECT_EQ(responder().messageTexts(),
                  typed ? QStringList{u"Не удалось сохранить пароли: хранилище паролей недоступно. Пароли "
                                      u"действуют до выхода из программы."_s}
                        : QStringList{});
        EXPECT_EQ(ini().read(u"Connect"_s, u"Login"_s), u"anna"_s);
        EXPECT_EQ(ini().read(u"Connect"_s, u"EPLogin"_s), u"office"_s);
    }
}

TEST_F(DeskConnection, CancelPutsBackAllSevenFieldsAndTheTitleIsSetAgain)
{
    signInAsAnna();
    start();
    const char *names[] = {"EURL", "ELogin", "EPassword", "EProxy", "EPort", "EPLogin", "EPPass"};
    QStringList before;
    for (const char *name : names)
        before.append(edit(name)->text());
    EXPECT_EQ(before[1], u"anna"_s);
    EXPECT_EQ(before[2], u"pw-анна"_s);
    responder().onModal([&](QDialog *) {
        for (const char *name : names)
            edit(name)->setText(u"typed"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(dialog(), "BClose"), Qt::LeftButton);
    });
    main->setWindowTitle(u"x"_s);
    main->AConnectParamExecute();
    QStringList after;
    for (const char *name : names)
        after.append(edit(name)->text());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(main->windowTitle().endsWith(u" ["_s + standIn().baseUrl() + u']'))
        << main->windowTitle().toStdString();
    EXPECT_EQ(ini().read(u"Connect"_s, u"Login"_s), u"anna"_s);
}

// A Vendclerk.ini of an older version that holds the site's and the proxy's
// logins and passwords in the addresses is mended at start, before any
// request, where no keyring runs; the connection has them all.
TEST_F(DeskConnection, AnOlderIniIsMendedAtStart)
{
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    ini().write(u"Connect"_s, u"ShopUrl"_s, u"http://admin:Pq@#word21@127.0.0.1:9/"_s);
    ini().write(u"Connect"_s, u"Login"_s, u"anna"_s);
    ini().write(u"Connect"_s, u"EProxy"_s, u"pu:pa://xy21@127.0.0.1"_s);
    start();
    EXPECT_EQ(ini().read(u"Connect"_s, u"ShopUrl"_s), u"http://127.0.0.1:9/"_s);
    EXPECT_EQ(ini().read(u"Connect"_s, u"ShopUrlLogin"_s), u"admin"_s);
    EXPECT_EQ(ini().read(u"Connect"_s, u"EProxy"_s), u"127.0.0.1"_s);
    EXPECT_EQ(ini().read(u"Connect"_s, u"EPLogin"_s), u"pu"_s);
    const QByteArray file = testsupport::readFile(files.iniFile);
    EXPECT_FALSE(file.contains("Pq@#word21")) << file.toStdString();
    EXPECT_FALSE(file.contains("xy21")) << file.toStdString();
    EXPECT_EQ(edit("EURL")->text(), u"http://admin:Pq@#word21@127.0.0.1:9/"_s);
    EXPECT_EQ(edit("EPPass")->text(), u"pa://xy21"_s);
}

// A site closed by its web server's own login, the desk signed in as "anna".
class DeskSiteLogin : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::StandInOptions options;
        options.siteUser = u"admin"_s;
        options.sitePassword = u"P@#word1"_s;
        startStandIn(options);
    }

    core::TFConnectParam *dialog() const { return main->connectParam(); }
    QLineEdit *edit(const char *name) const { return testsupport::child<QLineEdit>(dialog(), name); }
    QString siteAddress(const QString &userInfo) const
    {
        return u"http://"_s + userInfo + u"@127.0.0.1:"_s + QString::number(standIn().port()) + u'/';
    }
};

// The desk's "Сохранить" of an address with the site's login alone, while
// the keyring gave the site's password, leaves it to be asked for by the
// next request instead of sending the login without it.
TEST_F(DeskSiteLogin, AnAddressSavedWithTheLoginAloneHasItsPasswordAskedFor)
{
    signInAsAnna();
    ini().write(u"Connect"_s, u"ShopUrl"_s, siteAddress(u"admin:P@#word1"_s));
    start();
    ASSERT_EQ(edit("EURL")->text(), siteAddress(u"admin:P@#word1"_s));
    responder().onModal([&](QDialog *) {
        edit("EURL")->setText(siteAddress(u"admin"_s));
        QTest::mouseClick(testsupport::child<QPushButton>(dialog(), "BSave"), Qt::LeftButton);
    });
    main->AConnectParamExecute();
    const qsizetype before = standIn().requests().size();
    responder().reset();
    int asked = 0;
    responder().onModal([&](QDialog *prompt) {
        ++asked;
        testsupport::child<QLineEdit>(prompt, "EPassword")->setText(u"P@#word1"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(prompt, "BOk"), Qt::LeftButton);
    });
    main->action(u"ARefreshData"_s)->trigger();
    EXPECT_EQ(asked, 1);
    for (const QString &text : responder().messageTexts())
        EXPECT_FALSE(text.contains(u"ответ 401"_s)) << text.toStdString();
    const QList<testsupport::RecordedRequest> requests = standIn().requests().mid(before);
    ASSERT_FALSE(requests.isEmpty()) << responder().describe().toStdString();
    EXPECT_EQ(requests.first().headers.value(u"authorization"_s).toLatin1(),
              "Basic " + QByteArray("admin:P@#word1").toBase64());
}

// A desk ended while it mended an older Vendclerk.ini (the passwords already
// out of the file, the keyring not yet done) leaves an address with its user
// name alone and no login beside it: the site's address, or the proxy's,
// which is mended after the site's. The next start asks for that password at
// the first request instead of sending the login with an empty one, shows no
// refusal and keeps no empty password.
class DeskInterruptedMend : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::StandInOptions options;
        options.siteUser = u"admin"_s;
        options.sitePassword = u"P@#word1"_s;
        options.proxyUser = u"office"_s;
        options.proxyPassword = u"proxy-pw"_s;
        startStandIn(options);
    }
};

TEST_F(DeskInterruptedMend, TheFirstRequestAsksForThePasswordOfALoginLeftAlone)
{
    const QString host = u"127.0.0.1:"_s + QString::number(standIn().port()) + u'/';
    const struct
    {
        const char *name;
        std::vector<std::pair<QString, QString>> connect; // Vendclerk.ini's [Connect] as the desk left it
        QString secret;                                   // the password's name in the keyring
        const char *header;
        QByteArray credentials;
    } cases[] = {
        {"the shop's address",
         {{u"ShopUrl"_s, u"http://admin@"_s + host}},
         u"UrlPassword"_s,
         "authorization",
         "admin:P@#word1"},
        {"the proxy",
         {{u"ShopUrl"_s, u"http://"_s + host},
          {u"ShopUrlLogin"_s, u"admin"_s},
          {u"EProxy"_s, u"office@127.0.0.1"_s},
          {u"EPort"_s, QString::number(standIn().port())}},
         u"ProxyPass"_s,
         "proxy-authorization",
         "office:proxy-pw"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        files = clerk::deskFilesIn(testsupport::freshDir(u"desk"_s) + u"/Vendclerk"_s,
                                   testsupport::freshDir(u"ini"_s) + u"/Vendclerk.ini"_s);
        signInAsAnna();
        // The site's password at hand, as a mend that got as far as the proxy
        // leaves it; the one the case is about is not.
        const QString secretKey = clerk::DeskConnectionStore::secretKey(c.secret);
        platform::secretStore().write(clerk::DeskConnectionStore::secretKey(u"UrlPassword"_s), u"P@#word1"_s);
        platform::secretStore().remove(secretKey);
        for (const auto &[key, value] : c.connect)
            ini().write(u"Connect"_s, key, value);
        start();
        EXPECT_FALSE(platform::secretStore().read(secretKey).has_value()) << "no empty password kept";
        const qsizetype before = standIn().requests().size();
        responder().reset();
        QStringList asked;
        responder().onModal([&](QDialog *prompt) {
            const QString whose = testsupport::child<QLabel>(prompt, "LWhose")->text();
            asked << whose;
            testsupport::child<QLineEdit>(prompt, "EPassword")
                ->setText(whose.startsWith(u"Прокси-сервер"_s) ? u"proxy-pw"_s : u"P@#word1"_s);
            QTest::mouseClick(testsupport::child<QPushButton>(prompt, "BOk"), Qt::LeftButton);
        });
        main->action(u"ARefreshData"_s)->trigger();
        EXPECT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
        for (const QString &text : responder().messageTexts()) {
            EXPECT_FALSE(text.contains(u"ответ 401"_s) || text.contains(u"ответ 407"_s))
                << text.toStdString();
        }
        const QList<testsupport::RecordedRequest> requests = standIn().requests().mid(before);
        ASSERT_FALSE(requests.isEmpty()) << responder().describe().toStdString();
        EXPECT_EQ(requests.first().headers.value(QString::fromLatin1(c.header)).toLatin1(),
                  "Basic " + c.credentials.toBase64());
    }
}

class DeskProxy : public desktest::DeskFixture
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::StandInOptions options;
        options.proxyUser = u"proxyuser"_s;
        options.proxyPassword = u"proxy-pw"_s;
        startStandIn(options);
    }
};

TEST_F(DeskProxy, TheFirstRefreshGoesThroughTheProxyTheDialogWasFilledWith)
{
    signInAsAnna();
    ini().write(u"Connect"_s, u"EProxy"_s, u"127.0.0.1"_s);
    ini().write(u"Connect"_s, u"EPort"_s, QString::number(standIn().port()));
    platform::secretStore().write(u"5.4.0/Trader/ProxyLogin"_s, u"proxyuser"_s);
    platform::secretStore().write(u"5.4.0/Trader/ProxyPass"_s, u"proxy-pw"_s);
    start();
    main->action(u"ARefreshData"_s)->trigger();
    const QList<testsupport::RecordedRequest> requests = standIn().requests();
    ASSERT_FALSE(requests.isEmpty()) << responder().describe().toStdString();
    EXPECT_TRUE(requests.first().viaProxy);
    EXPECT_EQ(requests.first().script, u"/admin/trader.php"_s);
    EXPECT_FALSE(responder().messageTexts().contains(u"Ошибка идентификации! Проверьте логин и пароль."_s));
}

} // namespace
