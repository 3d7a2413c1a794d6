// The connection parameters dialog: what it saves where, Cancel, keys, the
// proxy handed to the channel, and a password that never lands in the clear.
#include "ChannelFixture.h"

#include "Version.h"
#include "core/base/ProgramIni.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "tests/core/channel/OldSettingsFiles.h"
#include "tests/core/channel/TypedCredentials.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using core::channel::ConnectionSettings;

namespace {

// The dialog's edits and buttons, found by name as the user finds them by caption.
QLineEdit *edit(const core::TFConnectParam &dialog, const char *name)
{
    return testsupport::child<QLineEdit>(&dialog, name);
}
QPushButton *button(const core::TFConnectParam &dialog, const char *name)
{
    return testsupport::child<QPushButton>(&dialog, name);
}

class ConnectParam : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<platform::MemorySecretStore>();
        store = owned.get();
        platform::setSecretStore(std::move(owned));
        shopDir = testsupport::freshDir(u"shop"_s);
        dialog.setShop({.id = 3, .folder = shopDir, .savePassword = true});
    }
    void TearDown() override { platform::setSecretStore(nullptr); }

    void type(const ConnectionSettings &s)
    {
        dialog.show();
        dialog.setSettings(s);
    }
    QString ini(const QString &key) { return core::ReadShopIni(shopDir, u"Connect"_s, key, u"<none>"_s); }
    QString secretKey(const QString &value)
    {
        return QString::fromLatin1(vb::kVersionText) + u"/Shop3/"_s + value;
    }

    platform::MemorySecretStore *store = nullptr;
    QString shopDir;
    core::TFConnectParam dialog;
};

TEST_F(ConnectParam, SaveWritesShopIniAndTheSecretStore)
{
    QSignalSpy proxySpy(&dialog, &core::TFConnectParam::proxySettingsChanged);
    type({u"shop.example.ru"_s, u"Пароль"_s, u"proxy.lan"_s, u"3128"_s, u"plogin"_s, u"ppass"_s, {}});
    button(dialog, "BSave")->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edit(dialog, "EURL")->text(), u"http://shop.example.ru"_s);
    EXPECT_EQ(ini(u"ShopUrl"_s), u"http://shop.example.ru"_s);
    EXPECT_EQ(ini(u"EProxy"_s), u"proxy.lan"_s);
    EXPECT_EQ(ini(u"EPort"_s), u"3128"_s);
    EXPECT_EQ(ini(u"EPLogin"_s), u"plogin"_s) << "the proxy's login beside its address";
    EXPECT_EQ(store->read(secretKey(u"Password"_s)), u"Пароль"_s);
    EXPECT_EQ(store->read(secretKey(u"ProxyLogin"_s)), u"plogin"_s);
    EXPECT_EQ(store->read(secretKey(u"ProxyPass"_s)), u"ppass"_s);
    ASSERT_EQ(proxySpy.size(), 1);
    EXPECT_EQ(proxySpy[0][0].value<ConnectionSettings>().proxy, u"proxy.lan"_s);

    core::TFConnectParam reopened;
    reopened.setShop({.id = 3, .folder = shopDir, .savePassword = true});
    reopened.LoadShopSettings();
    EXPECT_EQ(edit(reopened, "EURL")->text(), u"http://shop.example.ru"_s);
    EXPECT_EQ(edit(reopened, "EPassword")->text(), u"Пароль"_s);
    EXPECT_EQ(edit(reopened, "EPPass")->text(), u"ppass"_s);
    EXPECT_EQ(edit(reopened, "EPort")->text(), u"3128"_s);
}

TEST_F(ConnectParam, HttpsAndEmptyValuesAreStoredAsTyped)
{
    store->write(secretKey(u"Password"_s), u"old"_s);
    type({u"https://shop.example.ru"_s, QString(), QString(), QString(), QString(), QString(), {}});
    button(dialog, "BSave")->click();
    EXPECT_EQ(ini(u"ShopUrl"_s), u"https://shop.example.ru"_s);
    EXPECT_EQ(ini(u"EPort"_s), QString());
    EXPECT_EQ(store->read(secretKey(u"Password"_s)), QString()) << "an empty password is stored empty";
    EXPECT_EQ(core::channel::proxyPortOf(edit(dialog, "EPort")->text()), 80);
}

TEST_F(ConnectParam, AShopThatKeepsNoPasswordsLeavesTheSecretStoreAlone)
{
    dialog.setShop({.id = 3, .folder = shopDir, .savePassword = false});
    store->write(secretKey(u"Password"_s), u"earlier"_s);
    type({u"http://a.ru"_s, u"new"_s, QString(), QString(), u"l"_s, u"p"_s, {}});
    button(dialog, "BSave")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ini(u"ShopUrl"_s), u"http://a.ru"_s);
    EXPECT_EQ(store->read(secretKey(u"Password"_s)), u"earlier"_s);
    EXPECT_FALSE(store->read(secretKey(u"ProxyLogin"_s)));
    EXPECT_EQ(edit(dialog, "EPassword")->text(), u"new"_s)
        << "the password lives in the edit for this session";
    dialog.LoadShopSettings();
    EXPECT_TRUE(edit(dialog, "EPassword")->text().isEmpty());
}

// A user name and password typed into the address are kept like the other
// passwords: Shop.ini gets the address without them.
TEST_F(ConnectParam, CredentialsInTheAddressGoToTheSecretStoreNotToShopIni)
{
    const QString typed = u"http://admin:Url-Secret-9@shop.example.ru:8080/shop"_s;
    for (const bool keepsPasswords : {true, false}) {
        SCOPED_TRACE(keepsPasswords);
        dialog.setShop({.id = 3, .folder = shopDir, .savePassword = keepsPasswords});
        store->remove(secretKey(u"UrlPassword"_s));
        type({typed, u"p"_s, QString(), QString(), QString(), QString(), {}});
        button(dialog, "BSave")->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(ini(u"ShopUrl"_s), u"http://shop.example.ru:8080/shop"_s);
        EXPECT_EQ(ini(u"ShopUrlLogin"_s), u"admin"_s) << "the site's login beside the address";
        QFile shopIni(shopDir + u"/Shop.ini"_s);
        ASSERT_TRUE(shopIni.open(QIODevice::ReadOnly));
        EXPECT_FALSE(shopIni.readAll().contains("Url-Secret-9"));
        EXPECT_EQ(edit(dialog, "EURL")->text(), typed) << "the session goes on with the address as typed";

        core::TFConnectParam reopened;
        reopened.setShop({.id = 3, .folder = shopDir, .savePassword = keepsPasswords});
        reopened.LoadShopSettings();
        EXPECT_EQ(edit(reopened, "EURL")->text(),
                  keepsPasswords ? typed : u"http://admin@shop.example.ru:8080/shop"_s);
        EXPECT_EQ(reopened.settings().sitePasswordUnread, !keepsPasswords);
    }
    const std::pair<QString, core::channel::AddressCredentials> splits[] = {
        {u"http://shop.ru/a@b"_s, {u"http://shop.ru/a@b"_s, QString()}},
        {u"https://u@shop.ru"_s, {u"https://shop.ru"_s, u"u"_s}},
        {u"http://u:p@ss@shop.ru/?x=@"_s, {u"http://shop.ru/?x=@"_s, u"u:p@ss"_s}},
    };
    for (const auto &[url, split] : splits) {
        const core::channel::AddressCredentials got = core::channel::splitAddressCredentials(url);
        EXPECT_EQ(got.address, split.address) << url.toStdString();
        EXPECT_EQ(got.userInfo, split.userInfo) << url.toStdString();
        EXPECT_EQ(core::channel::joinAddressCredentials(got.address, got.userInfo), url);
    }
}

TEST_F(ConnectParam, CancelAndEscPutBackTheTextsAsShown)
{
    dialog.setSettings({u"http://a.ru"_s, u"p1"_s, u"h"_s, u"1"_s, u"l"_s, u"pp"_s, {}});
    for (const bool byKey : {false, true}) {
        dialog.show();
        for (const char *name : {"EURL", "EPassword", "EProxy", "EPort", "EPLogin", "EPPass"})
            edit(dialog, name)->setText(u"changed"_s);
        if (byKey)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            button(dialog, "BClose")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        const ConnectionSettings s = dialog.settings();
        EXPECT_EQ(s.url, u"http://a.ru"_s);
        EXPECT_EQ(s.password, u"p1"_s);
        EXPECT_EQ(s.proxy, u"h"_s);
        EXPECT_EQ(s.port, u"1"_s);
        EXPECT_EQ(s.proxyLogin, u"l"_s);
        EXPECT_EQ(s.proxyPassword, u"pp"_s);
    }
    EXPECT_EQ(ini(u"ShopUrl"_s), u"<none>"_s) << "nothing was saved";
}

TEST_F(ConnectParam, RestoringAMinimisedDialogKeepsTheTextsToGoBackTo)
{
    dialog.setSettings({u"http://a.ru"_s, u"p1"_s, QString(), QString(), QString(), QString(), {}});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    edit(dialog, "EURL")->setText(u"half-typed"_s);
    dialog.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    dialog.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    button(dialog, "BClose")->click();
    EXPECT_EQ(edit(dialog, "EURL")->text(), u"http://a.ru"_s);
}

TEST_F(ConnectParam, EnterSaves)
{
    type({u"b.ru"_s, QString(), QString(), QString(), QString(), QString(), {}});
    QTest::keyClick(edit(dialog, "EURL"), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ini(u"ShopUrl"_s), u"http://b.ru"_s);
}

// "http://" goes before an address that does not begin with a scheme, also
// where "http" stands elsewhere in it; one that has a scheme stays as typed,
// and an empty one stays empty.
TEST_F(ConnectParam, SavingPutsHttpBeforeAnAddressWithoutAScheme)
{
    const std::pair<QString, QString> cases[] = {
        {u"www.shop-http.ru"_s, u"http://www.shop-http.ru"_s},
        {u"HTTPS://Shop.ru/"_s, u"HTTPS://Shop.ru/"_s},
        {QString(), QString()},
    };
    for (const auto &[typed, saved] : cases) {
        type({typed, QString(), QString(), QString(), QString(), QString(), {}});
        button(dialog, "BSave")->click();
        EXPECT_EQ(ini(u"ShopUrl"_s), saved);
        EXPECT_EQ(edit(dialog, "EURL")->text(), saved);
    }
}

// A shop's address that reads more than one way is not saved: the user is
// told to type the password apart, nothing is written, the dialog stays.
TEST_F(ConnectParam, AnAddressThatReadsMoreThanOneWayIsNotSaved)
{
    for (const channeltest::TypedCredentials &c : channeltest::uncertainShopAddresses()) {
        SCOPED_TRACE(c.label);
        testsupport::responder().reset();
        dialog.show();
        type({c.typed, u"p"_s, QString(), QString(), QString(), QString(), {}});
        button(dialog, "BSave")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{core::channel::uncertainAddressMessage()});
        EXPECT_EQ(ini(u"ShopUrl"_s), u"<none>"_s);
        EXPECT_FALSE(channeltest::anyFileHolds(testsupport::homeDir(), c.secret));
    }
}

TEST_F(ConnectParam, AnUnavailableKeyringIsReportedAndNothingGoesToAFile)
{
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    type({u"http://c.ru"_s, u"NoKeyring-Pass"_s, QString(), QString(), QString(), QString(), {}});
    button(dialog, "BSave")->click();
    EXPECT_EQ(ini(u"ShopUrl"_s), u"http://c.ru"_s);
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QFile shopIni(shopDir + u"/Shop.ini"_s);
    ASSERT_TRUE(shopIni.open(QIODevice::ReadOnly));
    EXPECT_FALSE(shopIni.readAll().contains("NoKeyring-Pass"));
}

// Without a keyring the box says that the passwords last until exit only
// where one was typed: a save of none, or of a proxy's login alone (which
// the file keeps), loses nothing.
TEST_F(ConnectParam, WithoutAKeyringOnlyATypedPasswordIsReported)
{
    const QString noKeyring =
        u"Не удалось сохранить пароли: хранилище паролей недоступно. Пароли действуют до выхода из программы."_s;
    const struct
    {
        const char *label;
        ConnectionSettings typed;
        bool reported;
    } cases[] = {
        {"nothing typed", {u"http://c.ru"_s, {}, {}, {}, {}, {}, {}}, false},
        {"a proxy and its login",
         {u"http://c.ru"_s, {}, u"proxy.lan"_s, u"3128"_s, u"plogin"_s, {}, {}},
         false},
        {"the password", {u"http://c.ru"_s, u"p"_s, {}, {}, {}, {}, {}}, true},
        {"the proxy's password",
         {u"http://c.ru"_s, {}, u"proxy.lan"_s, u"3128"_s, u"plogin"_s, u"pp"_s, {}},
         true},
        {"a password in the proxy's address",
         {u"http://c.ru"_s, {}, u"pl:pp@proxy.lan"_s, {}, {}, {}, {}},
         true},
        {"a user name and password in the address", {u"http://u:p@c.ru"_s, {}, {}, {}, {}, {}, {}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        testsupport::responder().reset();
        type(c.typed);
        button(dialog, "BSave")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(testsupport::responder().messageTexts(),
                  c.reported ? QStringList{noKeyring} : QStringList{});
        EXPECT_EQ(ini(u"ShopUrl"_s), u"http://c.ru"_s);
    }
}

using channeltest::anyFileHolds;

// The shop's address and the proxy's, typed with a password that holds "/",
// "?", "#" or "@" and saved: no file keeps the password, with a keyring or
// without, and the shop opened again in the run has them as typed.
TEST_F(ConnectParam, APasswordWithSlashQueryOrHashInAnAddressReachesNoFile)
{
    std::vector<std::pair<channeltest::TypedCredentials, bool>> cases; // bool: the proxy's address
    for (const auto &c : channeltest::shopAddressesWithCredentials())
        cases.push_back({c, false});
    for (const auto &c : channeltest::proxyAddressesWithCredentials())
        cases.push_back({c, true});
    for (const bool keyring : {true, false}) {
        for (const auto &[c, isProxy] : cases) {
            SCOPED_TRACE(std::string(keyring ? "keyring, " : "no keyring, ") +
                         (isProxy ? "proxy: " : "shop: ") + c.label);
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
            const QString folder = testsupport::freshDir(u"typed"_s);
            core::TFConnectParam typedIn;
            typedIn.setShop({.id = 9, .folder = folder, .savePassword = true});
            typedIn.show();
            ConnectionSettings s{u"http://shop.example"_s, u"p"_s, {}, u"3128"_s, {}, {}, {}};
            (isProxy ? s.proxy : s.url) = c.typed;
            typedIn.setSettings(s);
            button(typedIn, "BSave")->click();
            ASSERT_EQ(typedIn.result(), QDialog::Accepted);
            EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, isProxy ? u"EProxy"_s : u"ShopUrl"_s),
                      c.address);
            if (!c.secret.isEmpty()) {
                EXPECT_FALSE(anyFileHolds(folder, c.secret));
                EXPECT_FALSE(anyFileHolds(platform::Paths::userDir(), c.secret));
                EXPECT_FALSE(anyFileHolds(testsupport::homeDir(), c.secret));
            }
            core::TFConnectParam reopened;
            reopened.setShop({.id = 9, .folder = folder, .savePassword = true});
            reopened.LoadShopSettings();
            if (isProxy) {
                // The login is kept beside the address, only the password held back.
                EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, u"EPLogin"_s), channeltest::proxyLoginOf(c));
                EXPECT_EQ(edit(reopened, "EProxy")->text(), c.address);
                EXPECT_EQ(edit(reopened, "EPLogin")->text(), channeltest::proxyLoginOf(c));
                EXPECT_EQ(edit(reopened, "EPPass")->text(), c.secret) << "this run keeps it";
            } else {
                EXPECT_EQ(edit(reopened, "EURL")->text(), c.typed) << "this run keeps them";
            }
        }
    }
}

class PasswordSecrecy : public channeltest::StandInFixture<>
{
};

TEST_F(PasswordSecrecy, ThePasswordNeverAppearsInTheLogOrInAnyFile)
{
    const QString password = u"Тайна-7319"_s;
    const QString shopDir = testsupport::freshDir(u"secret-shop"_s);
    core::TFConnectParam dialog;
    dialog.setShop({.id = 5, .folder = shopDir, .savePassword = true});
    dialog.serveChannel(*requestChannel);
    dialog.show();
    dialog.setSettings(
        {standIn().baseUrl(), password, QString(), QString(), u"proxy-login"_s, u"Прокси-Тайна"_s, {}});
    button(dialog, "BSave")->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    view->AInitiateExecute();
    view->showBeside();
    showMonitor();
    core::channel::Request echo = request(u"ECHO"_s);
    echo.fields.values = u"v=1"_s;
    const core::channel::Reply reply = send(echo);

    ASSERT_EQ(standIn().requests().size(), 1);
    EXPECT_EQ(standIn().requests()[0].part("code")->content, platform::Win1251::encode(password))
        << "the password was sent";
    EXPECT_EQ(reply.errorCode, u"WrongPassword"_s) << "the stand-in wants its own password";
    for (const QString &secret : {password, u"Прокси-Тайна"_s}) {
        EXPECT_FALSE(logPage()->toPlainText().contains(secret));
        EXPECT_FALSE(monitorPage()->toPlainText().contains(secret));
        EXPECT_FALSE(anyFileHolds(platform::Paths::userDir(), secret));
        EXPECT_FALSE(anyFileHolds(shopDir, secret));
        EXPECT_FALSE(anyFileHolds(testsupport::homeDir(), secret));
    }
}

class ConnectParamProxy : public ::testing::TestWithParam<std::pair<const char16_t *, const char16_t *>>
{
};

// The proxy's login and password go as typed, Cyrillic ones too (in UTF-8).
INSTANTIATE_TEST_SUITE_P(Credentials, ConnectParamProxy,
                         ::testing::Values(std::pair{u"u", u"p"}, std::pair{u"пользователь", u"пароль-№1"}));

TEST_P(ConnectParamProxy, SaveGivesTheChannelItsProxyAtOnce)
{
    const QString user = QString::fromUtf16(GetParam().first),
                  password = QString::fromUtf16(GetParam().second);
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
    testsupport::StandInOptions options;
    options.proxyUser = user;
    options.proxyPassword = password;
    testsupport::StandIn proxy(options);
    ASSERT_TRUE(proxy.isRunning());

    core::TFConnectParam dialog;
    dialog.setShop({.id = 1, .folder = testsupport::freshDir(u"proxy-shop"_s), .savePassword = false});
    core::channel::RequestChannel channel;
    core::TFLogView view(channel);
    dialog.serveChannel(channel);
    view.AInitiateExecute(); // no proxy yet
    dialog.show();
    dialog.setSettings({u"http://storefront.invalid"_s,
                        u"secret"_s,
                        u"127.0.0.1"_s,
                        QString::number(proxy.port()),
                        user,
                        password,
                        {}});
    button(dialog, "BSave")->click();

    core::channel::Request echo = channeltest::testRequest(u"ECHO"_s);
    echo.silent = true;
    echo.fields.values = u"through"_s;
    const core::channel::Reply reply = channel.send(echo);
    EXPECT_EQ(reply.errorCode, QString());
    EXPECT_EQ(reply.answer, u"through"_s);
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_TRUE(proxy.requests()[0].viaProxy);
    platform::setSecretStore(nullptr);
}

} // namespace

namespace {

// Where no keyring runs, a shop that keeps its password in it: the password
// is asked for once, before the first request, and serves the rest of the
// run; Cancel sends nothing and says where the password is set.
class ConnectParamPrompt : public channeltest::StandInFixture<>
{
protected:
    void SetUp() override
    {
        StandInFixture::SetUp();
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        shopDir = testsupport::freshDir(u"shop"_s);
        core::WriteShopIni(shopDir, u"Connect"_s, standIn().baseUrl(), u"ShopUrl"_s);
        dialog.setShop({.id = 4, .folder = shopDir, .name = u"Лавка"_s, .savePassword = true});
        dialog.LoadShopSettings();
        dialog.serveChannel(*requestChannel);
        responder().reset();
    }
    QString shopDir;
    core::TFConnectParam dialog;
};

TEST_F(ConnectParamPrompt, ThePasswordIsAskedOnceBeforeTheFirstRequest)
{
    ASSERT_TRUE(dialog.settings().passwordUnread);

    responder().onModal([](QDialog *prompt) { prompt->reject(); });
    const core::channel::Reply refused = send(u"TEST"_s);
    EXPECT_EQ(refused.errorCode, core::channel::kPasswordMissing);
    EXPECT_TRUE(standIn().requests().isEmpty());
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_TRUE(responder().messages()[0].text.contains(u"\"Параметры подключения\""_s));

    QString whose;
    responder().onModal([&](QDialog *prompt) {
        whose = testsupport::child<QLabel>(prompt, "LWhose")->text();
        testsupport::child<QLineEdit>(prompt, "EPassword")->setText(u"secret"_s);
        testsupport::child<QPushButton>(prompt, "BOk")->click();
    });
    // The stand-in gives a queued reply only to a request with the right password.
    const auto authorised = [this] {
        return exchange(testsupport::ScriptedReply::raw("QUERY_EXECUTE")).ok();
    };
    EXPECT_TRUE(authorised());
    EXPECT_TRUE(whose.startsWith(u"Магазин \"Лавка\""_s)) << whose.toStdString();
    EXPECT_TRUE(authorised());
    EXPECT_EQ(responder().modals().size(), 2) << "asked once";
    EXPECT_EQ(standIn().requests().size(), 2);

    // The shop opened again in the same run finds it.
    core::TFConnectParam reopened;
    reopened.setShop({.id = 4, .folder = shopDir, .savePassword = true});
    reopened.LoadShopSettings();
    EXPECT_EQ(edit(reopened, "EPassword")->text(), u"secret"_s);
    EXPECT_FALSE(reopened.settings().passwordUnread);
}

} // namespace

namespace {

// A fixture beside a proxy that asks for the login "office" with the password
// "Прокси/пароль-3", started for the suite.
template <class Fixture>
class WithLoginProxy : public Fixture
{
protected:
    static void SetUpTestSuite()
    {
        Fixture::SetUpTestSuite();
        testsupport::StandInOptions options;
        options.proxyUser = u"office"_s;
        options.proxyPassword = u"Прокси/пароль-3"_s;
        s_proxy = new testsupport::StandIn(options);
    }
    static void TearDownTestSuite()
    {
        Fixture::TearDownTestSuite();
        delete s_proxy;
        s_proxy = nullptr;
    }

    static inline testsupport::StandIn *s_proxy = nullptr;
};

// The proxy's login stays in Shop.ini with its address; where no keyring
// runs, the next start asks for the proxy's password before the first
// request, once for the run, and the requests carry it to the proxy.
class ProxyPasswordPrompt : public WithLoginProxy<channeltest::StandInFixture<>>
{
};

TEST_F(ProxyPasswordPrompt, IsAskedOnceAtTheNextStartWithTheLoginFromShopIni)
{
    ASSERT_TRUE(s_proxy->isRunning()) << s_proxy->startError().toStdString();
    for (const bool keepsPasswords : {true, false}) {
        SCOPED_TRACE(keepsPasswords ? "the shop keeps its passwords" : "the shop keeps none");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        const QString folder = testsupport::freshDir(u"proxy-login"_s);
        {
            core::TFConnectParam firstRun;
            firstRun.setShop({.id = 8, .folder = folder, .savePassword = keepsPasswords});
            firstRun.show();
            firstRun.setSettings({u"http://storefront.invalid/shop"_s,
                                  u"secret"_s,
                                  u"127.0.0.1"_s,
                                  QString::number(s_proxy->port()),
                                  u"office"_s,
                                  u"Прокси/пароль-3"_s,
                                  {}});
            button(firstRun, "BSave")->click();
        }
        EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, u"EPLogin"_s), u"office"_s);
        EXPECT_FALSE(anyFileHolds(folder, u"Прокси/пароль-3"_s));

        // The next start: this run's memory is gone with the program.
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        core::TFConnectParam dialog;
        dialog.setShop({.id = 8, .folder = folder, .name = u"Лавка"_s, .savePassword = keepsPasswords});
        dialog.LoadShopSettings();
        EXPECT_EQ(edit(dialog, "EPLogin")->text(), u"office"_s);
        EXPECT_TRUE(dialog.settings().proxyPasswordUnread);
        // A shop that keeps no passwords gets the storefront's typed into the
        // dialog (it is not asked for); the proxy's is asked all the same.
        if (!keepsPasswords)
            edit(dialog, "EPassword")->setText(u"secret"_s);
        dialog.serveChannel(*requestChannel);
        view->AInitiateExecute(); // a window takes the channel: the proxy without its password
        responder().reset();
        s_proxy->reset();

        // An answer for each question expected; one more would go unanswered.
        QStringList asked;
        for (int i = 0; i < (keepsPasswords ? 2 : 1); ++i) {
            responder().onModal([&asked](QDialog *prompt) {
                const QString whose = testsupport::child<QLabel>(prompt, "LWhose")->text();
                asked << whose;
                testsupport::child<QLineEdit>(prompt, "EPassword")
                    ->setText(whose.startsWith(u"Прокси-сервер"_s) ? u"Прокси/пароль-3"_s : u"secret"_s);
                testsupport::child<QPushButton>(prompt, "BOk")->click();
            });
        }
        for (int i = 0; i < 3; ++i) {
            s_proxy->queue(testsupport::ScriptedReply::raw("QUERY_EXECUTE"));
            const core::channel::Reply reply = send(u"PING"_s);
            EXPECT_TRUE(reply.ok()) << reply.errorCode.toStdString() << " " << reply.logText.toStdString();
        }
        const QString proxyQuestion = u"Прокси-сервер 127.0.0.1, логин \"office\""_s;
        EXPECT_EQ(asked, keepsPasswords ? QStringList({u"Магазин \"Лавка\", http://storefront.invalid/shop"_s,
                                                       proxyQuestion})
                                        : QStringList{proxyQuestion})
            << "each asked once for the run";
        EXPECT_EQ(s_proxy->requests().size(), 3);
        EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
        EXPECT_EQ(responder().modals().size(), asked.size());
        EXPECT_FALSE(anyFileHolds(folder, u"Прокси/пароль-3"_s));
        EXPECT_FALSE(anyFileHolds(platform::Paths::userDir(), u"Прокси/пароль-3"_s));
    }
}

// "Сохранить" while the proxy's password is not at hand and its edit empty
// keeps no empty password: the next request asks for it, as for the site's,
// instead of sending the login without it and showing the proxy's refusal.
TEST_F(ProxyPasswordPrompt, ASaveWhileItsPasswordIsNotAtHandStillAsksForIt)
{
    ASSERT_TRUE(s_proxy->isRunning()) << s_proxy->startError().toStdString();
    const QString folder = testsupport::freshDir(u"proxy-save-unread"_s);
    core::WriteShopIni(folder, u"Connect"_s, u"http://storefront.invalid/shop"_s, u"ShopUrl"_s);
    core::WriteShopIni(folder, u"Connect"_s, u"127.0.0.1"_s, u"EProxy"_s);
    core::WriteShopIni(folder, u"Connect"_s, QString::number(s_proxy->port()), u"EPort"_s);
    core::WriteShopIni(folder, u"Connect"_s, u"office"_s, u"EPLogin"_s);
    core::TFConnectParam dialog;
    dialog.setShop({.id = 8, .folder = folder, .name = u"Лавка"_s, .savePassword = true});
    dialog.LoadShopSettings();
    edit(dialog, "EPassword")->setText(u"secret"_s);
    dialog.serveChannel(*requestChannel);
    ASSERT_TRUE(dialog.settings().proxyPasswordUnread);
    dialog.show();
    button(dialog, "BSave")->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(platform::secretStore().read(QString::fromLatin1(vb::kVersionText) + u"/Shop8/ProxyPass"_s))
        << "no empty password kept";
    view->AInitiateExecute();
    responder().reset();
    s_proxy->reset();

    QStringList asked;
    responder().onModal([&asked](QDialog *prompt) {
        asked << testsupport::child<QLabel>(prompt, "LWhose")->text();
        testsupport::child<QLineEdit>(prompt, "EPassword")->setText(u"Прокси/пароль-3"_s);
        testsupport::child<QPushButton>(prompt, "BOk")->click();
    });
    s_proxy->queue(testsupport::ScriptedReply::raw("QUERY_EXECUTE"));
    const core::channel::Reply reply = send(u"PING"_s);
    EXPECT_TRUE(reply.ok()) << reply.errorCode.toStdString() << " " << reply.logText.toStdString();
    EXPECT_EQ(asked, QStringList{u"Прокси-сервер 127.0.0.1, логин \"office\""_s});
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
}

} // namespace

namespace {

// The storefront refused the password: it is forgotten wherever it was kept,
// and the next request asks for it instead of failing the same way until the
// program ends.
class RefusedPassword : public channeltest::StandInFixture<>
{
protected:
    // Answers the next password question with `typed`.
    void answerPrompt(const QString &typed)
    {
        responder().onModal([typed](QDialog *prompt) {
            testsupport::child<QLineEdit>(prompt, "EPassword")->setText(typed);
            testsupport::child<QPushButton>(prompt, "BOk")->click();
        });
    }
    // The stand-in gives a queued reply only to a request with its password.
    bool authorised() { return exchange(testsupport::ScriptedReply::raw("QUERY_EXECUTE")).ok(); }
};

TEST_F(RefusedPassword, IsForgottenAndAskedAgainAtTheNextRequest)
{
    struct Case
    {
        const char *label;
        bool keyring;
        bool keepsPasswords;
        QString stored;      // what the keyring holds for the shop beforehand
        QString typedInEdit; // what the dialog's password edit holds
        QString keptAfter;   // what the keyring holds for the shop afterwards
    };
    const Case cases[] = {
        {"no keyring: the answer of the question", false, true, {}, {}, {}},
        {"keyring: a stored password", true, true, u"stale"_s, {}, {}},
        {"a shop that keeps none: the typed one", true, false, u"earlier"_s, u"typed-wrong"_s, u"earlier"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto owned = std::make_unique<platform::MemorySecretStore>(c.keyring);
        platform::MemorySecretStore *store = owned.get();
        platform::setSecretStore(std::move(owned));
        const QString shopDir = testsupport::freshDir(u"refused"_s);
        core::WriteShopIni(shopDir, u"Connect"_s, standIn().baseUrl(), u"ShopUrl"_s);
        const QString key = QString::fromLatin1(vb::kVersionText) + u"/Shop6/Password"_s;
        if (!c.stored.isEmpty())
            store->write(key, c.stored);
        core::TFConnectParam dialog;
        dialog.setShop({.id = 6, .folder = shopDir, .name = u"Лавка"_s, .savePassword = c.keepsPasswords});
        dialog.LoadShopSettings();
        if (!c.typedInEdit.isEmpty())
            edit(dialog, "EPassword")->setText(c.typedInEdit);
        dialog.serveChannel(*requestChannel);
        responder().reset();
        standIn().reset();

        if (!c.keyring)
            answerPrompt(u"wrong"_s);
        EXPECT_FALSE(authorised());
        EXPECT_EQ(responder().messageTexts(), QStringList{u"Ошибка идентификации! Проверьте пароль."_s});
        EXPECT_TRUE(dialog.settings().passwordUnread);
        EXPECT_TRUE(edit(dialog, "EPassword")->text().isEmpty());
        EXPECT_EQ(store->read(key).value_or(QString()), c.keptAfter);

        // The next request asks, and the answer serves the rest of the run.
        answerPrompt(u"secret"_s);
        EXPECT_TRUE(authorised());
        EXPECT_TRUE(authorised());
        EXPECT_EQ(responder().modals().size(), c.keyring ? 1 : 2) << responder().describe().toStdString();
        EXPECT_EQ(standIn().requests().size(), 3);
    }
}

// The proxy refused its login and password (a 407): its password is
// forgotten wherever it was kept, and the next request asks for it instead of
// sending the refused one again; the answer serves the rest of the run.
TEST_F(RefusedPassword, AProxysRefusedPasswordIsForgottenAndAskedAgain)
{
    testsupport::StandInOptions options;
    options.proxyUser = u"pu"_s;
    options.proxyPassword = u"proxy-right"_s;
    testsupport::StandIn proxy(options);
    ASSERT_TRUE(proxy.isRunning());
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        auto owned = std::make_unique<platform::MemorySecretStore>(keyring);
        platform::MemorySecretStore *store = owned.get();
        platform::setSecretStore(std::move(owned));
        const QString shopDir = testsupport::freshDir(u"proxy-refused"_s);
        core::TFConnectParam dialog;
        dialog.setShop({.id = 8, .folder = shopDir, .name = u"Лавка"_s, .savePassword = true});
        dialog.serveChannel(*requestChannel);
        dialog.show();
        dialog.setSettings({standIn().baseUrl(), u"secret"_s, u"127.0.0.1"_s, QString::number(proxy.port()),
                            u"pu"_s, u"proxy-wrong"_s, {}});
        button(dialog, "BSave")->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const QString key = QString::fromLatin1(vb::kVersionText) + u"/Shop8/ProxyPass"_s;
        responder().reset();
        proxy.reset();

        core::channel::Request echo = request(u"ECHO"_s);
        echo.fields.values = u"through"_s;
        EXPECT_EQ(send(echo).errorCode, u"ProxyRefused"_s);
        EXPECT_TRUE(edit(dialog, "EPPass")->text().isEmpty());
        EXPECT_TRUE(dialog.settings().proxyPasswordUnread);
        EXPECT_FALSE(platform::secretStore().read(key).has_value()) << "neither the keyring nor the run keeps it";
        if (keyring) {
            EXPECT_FALSE(store->read(key).has_value());
        }

        answerPrompt(u"proxy-right"_s);
        EXPECT_TRUE(send(echo).ok());
        EXPECT_TRUE(send(echo).ok());
        EXPECT_EQ(responder().modals().size(), 1) << responder().describe().toStdString();
        EXPECT_EQ(edit(dialog, "EPPass")->text(), u"proxy-right"_s);
        dialog.hide();
    }
}

// A user name and password typed into the proxy's address are the proxy's
// credentials: they reach the proxy, and neither Shop.ini, nor any other file,
// nor the request log, nor a failure's message shows them.
TEST_F(RefusedPassword, ProxyCredentialsTypedIntoItsAddressStayOutOfFilesLogsAndMessages)
{
    const QString secret = u"Proxy-Тайна-42"_s;
    testsupport::StandInOptions options;
    options.proxyUser = u"pu"_s;
    options.proxyPassword = secret;
    testsupport::StandIn proxy(options);
    ASSERT_TRUE(proxy.isRunning());
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        const QString shopDir = testsupport::freshDir(u"proxy-in-address"_s);
        core::TFConnectParam dialog;
        dialog.setShop({.id = 7, .folder = shopDir, .savePassword = true});
        dialog.serveChannel(*requestChannel);
        view->showBeside();
        showMonitor();
        responder().reset();
        const QString typedProxy = u"pu:"_s + secret + u"@127.0.0.1"_s;
        dialog.show();
        dialog.setSettings(
            {standIn().baseUrl(), u"secret"_s, typedProxy, QString::number(proxy.port()), {}, {}, {}});
        button(dialog, "BSave")->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(core::ReadShopIni(shopDir, u"Connect"_s, u"EProxy"_s), u"127.0.0.1"_s);

        core::channel::Request echo = request(u"ECHO"_s);
        echo.fields.values = u"through"_s;
        proxy.reset();
        const core::channel::Reply through = send(echo);
        EXPECT_TRUE(through.ok()) << through.logText.toStdString();
        ASSERT_EQ(proxy.requests().size(), 1);
        EXPECT_TRUE(proxy.requests()[0].viaProxy);

        // A proxy that cannot be found: the failure names it without them.
        dialog.setSettings({standIn().baseUrl(),
                            u"secret"_s,
                            u"pu:"_s + secret + u"@proxy.invalid"_s,
                            u"3128"_s,
                            {},
                            {},
                            {}});
        requestChannel->applyProxy(dialog.settings());
        const core::channel::Reply failed = send(echo);
        EXPECT_EQ(failed.errorCode, u"NoAnswer"_s);
        // Named where names are looked up at once (else it is a time-out).
        if (!failed.logText.contains(u"Operation canceled"_s)) {
            EXPECT_TRUE(failed.logText.contains(u"Host proxy.invalid not found"_s))
                << failed.logText.toStdString();
        }

        EXPECT_FALSE(logPage()->toPlainText().contains(secret));
        EXPECT_FALSE(monitorPage()->toPlainText().contains(secret));
        EXPECT_FALSE(failed.logText.contains(secret)) << failed.logText.toStdString();
        for (const testsupport::RecordedMessage &message : responder().messages())
            EXPECT_FALSE(message.text.contains(secret)) << message.text.toStdString();
        EXPECT_FALSE(anyFileHolds(shopDir, secret));
        EXPECT_FALSE(anyFileHolds(platform::Paths::userDir(), secret));
        EXPECT_FALSE(anyFileHolds(testsupport::homeDir(), secret));

        // The shop opened again in this run finds the proxy with its login
        // and password, each in its own edit: the login kept in Shop.ini.
        EXPECT_EQ(core::ReadShopIni(shopDir, u"Connect"_s, u"EPLogin"_s), u"pu"_s);
        core::TFConnectParam reopened;
        reopened.setShop({.id = 7, .folder = shopDir, .savePassword = true});
        reopened.LoadShopSettings();
        EXPECT_EQ(edit(reopened, "EProxy")->text(), u"127.0.0.1"_s);
        EXPECT_EQ(edit(reopened, "EPLogin")->text(), u"pu"_s);
        EXPECT_EQ(edit(reopened, "EPPass")->text(), secret);
        view->hide();
    }
}

} // namespace

namespace {

// A site closed by its web server's own login ("http://admin:P@#word1@host/"):
// the login stays in Shop.ini beside the address, so that where no keyring
// runs the next start asks for the site's password once, before the first
// request, and sends both; a password the site refuses (a 401) is named so,
// forgotten and asked for again.
class SiteLogin : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::StandInOptions options;
        options.siteUser = u"admin"_s;
        options.sitePassword = u"P@#word1"_s;
        s_site = new testsupport::StandIn(options);
    }
    static void TearDownTestSuite()
    {
        delete s_site;
        s_site = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_site->isRunning()) << s_site->startError().toStdString();
        s_site->reset();
        channel = std::make_unique<core::channel::RequestChannel>(core::channel::ChannelPolicy::vendbase());
        channel->policy().showError = [this](const QString &message) { shown << message; };
        channel->policy().askRepeat = [this](const QString &question) {
            shown << question;
            return false;
        };
    }
    void TearDown() override { platform::setSecretStore(nullptr); }

    // The next password question is answered with `typed`; its "whose" line is kept.
    void answerPrompt(const QString &typed)
    {
        testsupport::responder().onModal([this, typed](QDialog *prompt) {
            asked << testsupport::child<QLabel>(prompt, "LWhose")->text();
            testsupport::child<QLineEdit>(prompt, "EPassword")->setText(typed);
            testsupport::child<QPushButton>(prompt, "BOk")->click();
        });
    }
    // A request the site lets through to the scripts (those of `server`): its
    // queued reply comes back.
    core::channel::Reply ping(testsupport::StandIn *server = s_site)
    {
        server->queue(testsupport::ScriptedReply::raw("QUERY_EXECUTE"));
        core::channel::Request request;
        request.scriptPath = u"/admin/test.php"_s;
        request.fields.command = u"PING"_s;
        return channel->send(request);
    }
    // Saves the address typed in a first run, which then ends.
    void firstRun(const QString &folder, bool keepsPasswords)
    {
        core::TFConnectParam dialog;
        dialog.setShop({.id = 9, .folder = folder, .savePassword = keepsPasswords});
        dialog.show();
        dialog.setSettings({u"http://admin:P@#word1@127.0.0.1:"_s + QString::number(s_site->port()) + u'/',
                            u"secret"_s, QString(), QString(), QString(), QString(), {}});
        button(dialog, "BSave")->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The dialog of the next start on the shop in `folder`: its settings
    // loaded, the storefront's password typed (asked the same way as the
    // others), serving the channel.
    std::unique_ptr<core::TFConnectParam> openDialog(const QString &folder, bool keepsPasswords = true)
    {
        auto dialog = std::make_unique<core::TFConnectParam>();
        dialog->setShop({.id = 9, .folder = folder, .name = u"Лавка"_s, .savePassword = keepsPasswords});
        dialog->LoadShopSettings();
        edit(*dialog, "EPassword")->setText(u"secret"_s);
        dialog->serveChannel(*channel);
        return dialog;
    }

    static inline testsupport::StandIn *s_site = nullptr;
    std::unique_ptr<core::channel::RequestChannel> channel;
    QStringList shown;
    QStringList asked;
};

TEST_F(SiteLogin, IsKeptBesideTheAddressAndItsPasswordAskedOnceAtTheNextStart)
{
    const QByteArray authorization = "Basic " + QByteArray("admin:P@#word1").toBase64();
    for (const bool keepsPasswords : {true, false}) {
        SCOPED_TRACE(keepsPasswords ? "the shop keeps its passwords" : "the shop keeps none");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        const QString folder = testsupport::freshDir(u"site-login"_s);
        firstRun(folder, keepsPasswords);
        const QString address = u"http://127.0.0.1:"_s + QString::number(s_site->port()) + u'/';
        EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, u"ShopUrl"_s), address);
        EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, u"ShopUrlLogin"_s), u"admin"_s);
        EXPECT_FALSE(channeltest::anyFileHolds(testsupport::homeDir(), u"P@#word1"_s));

        // The next start: this run's memory is gone with the program.
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        const std::unique_ptr<core::TFConnectParam> dialog = openDialog(folder, keepsPasswords);
        EXPECT_TRUE(dialog->settings().sitePasswordUnread);
        EXPECT_EQ(edit(*dialog, "EURL")->text(),
                  u"http://admin@127.0.0.1:"_s + QString::number(s_site->port()) + u'/');
        testsupport::responder().reset();
        s_site->reset();
        asked.clear();

        testsupport::responder().onModal([](QDialog *prompt) { prompt->reject(); });
        const core::channel::Reply unanswered = ping();
        EXPECT_EQ(unanswered.errorCode, core::channel::kSitePasswordMissing);
        EXPECT_TRUE(s_site->requests().isEmpty()) << "nothing is sent without the password";

        answerPrompt(u"P@#word1"_s);
        for (int i = 0; i < 3; ++i) {
            const core::channel::Reply reply = ping();
            EXPECT_TRUE(reply.ok()) << reply.errorCode.toStdString() << " " << reply.logText.toStdString();
        }
        EXPECT_EQ(asked, QStringList{u"Сайт "_s + address + u", логин \"admin\""_s}) << "asked once for the run";
        const QList<testsupport::RecordedRequest> requests = s_site->requests();
        ASSERT_EQ(requests.size(), 3);
        for (const testsupport::RecordedRequest &request : requests)
            EXPECT_EQ(request.headers.value(u"authorization"_s).toLatin1(), authorization);
        EXPECT_EQ(shown.size(), 1) << "only the unanswered question's refusal";
        EXPECT_FALSE(channeltest::anyFileHolds(testsupport::homeDir(), u"P@#word1"_s));
        shown.clear();
    }
}

// "Сохранить" while the address shows the site's login alone (its password
// not at hand: a start without a keyring, or refused by the site) keeps the
// password as it was: the next request, and the next start, still ask for
// it rather than send the login with an empty password.
TEST_F(SiteLogin, ASaveWhileItsPasswordIsNotAtHandStillAsksForIt)
{
    const QByteArray authorization = "Basic " + QByteArray("admin:P@#word1").toBase64();
    const QString loginAlone = u"http://admin@127.0.0.1:"_s + QString::number(s_site->port()) + u'/';
    for (const bool keyring : {false, true}) {
        SCOPED_TRACE(keyring ? "keyring, the site refused the password" : "no keyring, the next start");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        const QString folder = testsupport::freshDir(u"site-save-unread"_s);
        firstRun(folder, true);
        if (!keyring)
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        const std::unique_ptr<core::TFConnectParam> dialog = openDialog(folder);
        if (keyring)
            dialog->forgetSitePassword();
        ASSERT_EQ(edit(*dialog, "EURL")->text(), loginAlone);
        testsupport::responder().reset();
        s_site->reset();
        asked.clear();
        shown.clear();

        dialog->show();
        button(*dialog, "BSave")->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(dialog->settings().sitePasswordUnread);
        EXPECT_TRUE(core::channel::ShopConnectionStore(9, folder, true).load().sitePasswordUnread)
            << "the next start asks too";

        answerPrompt(u"P@#word1"_s);
        EXPECT_TRUE(ping().ok());
        EXPECT_EQ(asked.size(), 1);
        const QList<testsupport::RecordedRequest> requests = s_site->requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.front().headers.value(u"authorization"_s).toLatin1(), authorization);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    }
}

// "Сохранить" of an address that carries the site's login alone leaves the
// site's password to be asked for by the next request: also where this run
// had it (given at the question, or read from the keyring), and at the first
// save of an address with a login. Sent empty, it would only be refused.
TEST_F(SiteLogin, AnAddressSavedWithTheLoginAloneHasItsPasswordAskedFor)
{
    const QByteArray authorization = "Basic " + QByteArray("admin:P@#word1").toBase64();
    const QString loginAlone = u"http://admin@127.0.0.1:"_s + QString::number(s_site->port()) + u'/';
    enum class Before { GivenAtTheQuestion, ReadFromTheKeyring, NeverSaved };
    const std::pair<Before, const char *> cases[] = {
        {Before::GivenAtTheQuestion, "no keyring, the password given at the question this run"},
        {Before::ReadFromTheKeyring, "the password read from the keyring"},
        {Before::NeverSaved, "the first save of an address with a login"},
    };
    for (const auto &[before, name] : cases) {
        SCOPED_TRACE(name);
        const bool keyring = before != Before::GivenAtTheQuestion;
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        const QString folder = testsupport::freshDir(u"site-login-alone"_s);
        if (before != Before::NeverSaved)
            firstRun(folder, true);
        if (before == Before::GivenAtTheQuestion)
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false)); // the next start
        const std::unique_ptr<core::TFConnectParam> dialog = openDialog(folder);
        testsupport::responder().reset();
        if (before == Before::GivenAtTheQuestion) {
            answerPrompt(u"P@#word1"_s);
            ASSERT_TRUE(ping().ok());
        }
        asked.clear();
        shown.clear();
        s_site->reset();

        dialog->show();
        edit(*dialog, "EURL")->setText(loginAlone);
        button(*dialog, "BSave")->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(dialog->settings().sitePasswordUnread);

        answerPrompt(u"P@#word1"_s);
        const core::channel::Reply reply = ping();
        EXPECT_TRUE(reply.ok()) << reply.errorCode.toStdString();
        EXPECT_TRUE(ping().ok());
        EXPECT_EQ(asked.size(), 1) << "asked by the next request, then kept for the run";
        EXPECT_TRUE(shown.isEmpty()) << "no refusal: " << shown.join(u'\n').toStdString();
        const QList<testsupport::RecordedRequest> requests = s_site->requests();
        ASSERT_EQ(requests.size(), 2);
        for (const testsupport::RecordedRequest &request : requests)
            EXPECT_EQ(request.headers.value(u"authorization"_s).toLatin1(), authorization);
    }
}

TEST_F(SiteLogin, ARefusedPasswordIsNamedForgottenAndAskedAgain)
{
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        const QString folder = testsupport::freshDir(u"site-refused"_s);
        firstRun(folder, true);
        // The password the site no longer takes: in the keyring, or typed this run.
        const QString key = QString::fromLatin1(vb::kVersionText) + u"/Shop9/UrlPassword"_s;
        if (keyring)
            platform::secretStore().write(key, u"old-one"_s);
        else
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        const std::unique_ptr<core::TFConnectParam> dialog = openDialog(folder);
        testsupport::responder().reset();
        s_site->reset();
        asked.clear();
        shown.clear();

        if (!keyring)
            answerPrompt(u"old-one"_s);
        const core::channel::Reply refused = ping();
        EXPECT_EQ(refused.errorCode, core::channel::kSiteRefused);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(u"Сайт магазина не принял логин и пароль (ответ 401)."_s))
            << shown[0].toStdString();
        EXPECT_TRUE(dialog->settings().sitePasswordUnread);
        EXPECT_FALSE(platform::secretStore().read(key).has_value()) << "neither the keyring nor the run keeps it";
        EXPECT_TRUE(s_site->requests().isEmpty()) << "refused before the scripts";

        answerPrompt(u"P@#word1"_s);
        EXPECT_TRUE(ping().ok());
        EXPECT_TRUE(ping().ok());
        EXPECT_EQ(asked.size(), keyring ? 1 : 2) << "asked again once, then kept for the run";
        EXPECT_EQ(s_site->requests().size(), 2);
        EXPECT_EQ(shown.size(), 1);
    }
}

// A run that ended while it mended an older Shop.ini (the passwords already
// out of the file, the keyring not yet done) leaves an address with its user
// name alone and no login beside it. The next start asks for that password
// at the first request, as where no keyring gives it, instead of sending the
// login with an empty one and showing the refusal; and it keeps no empty
// password for a later start to send.
class InterruptedMend : public WithLoginProxy<SiteLogin>
{
};

TEST_F(InterruptedMend, TheFirstRequestAsksForThePasswordOfALoginLeftAlone)
{
    ASSERT_TRUE(s_proxy->isRunning()) << s_proxy->startError().toStdString();
    const QString site = u"http://127.0.0.1:"_s + QString::number(s_site->port()) + u'/';
    const struct
    {
        const char *name;
        std::vector<std::pair<QString, QString>> connect; // Shop.ini's [Connect] as the run left it
        QString secret;                                   // the password's name in the keyring
        QString question;
        QString answer;
        testsupport::StandIn *server;
        const char *header;
    } cases[] = {
        {"the shop's address",
         {{u"ShopUrl"_s, u"http://admin@127.0.0.1:"_s + QString::number(s_site->port()) + u'/'}},
         u"UrlPassword"_s,
         u"Сайт "_s + site + u", логин \"admin\""_s,
         u"P@#word1"_s,
         s_site,
         "authorization"},
        {"the proxy",
         {{u"ShopUrl"_s, u"http://storefront.invalid/shop"_s},
          {u"EProxy"_s, u"office@127.0.0.1"_s},
          {u"EPort"_s, QString::number(s_proxy->port())}},
         u"ProxyPass"_s,
         u"Прокси-сервер 127.0.0.1, логин \"office\""_s,
         u"Прокси/пароль-3"_s,
         s_proxy,
         "proxy-authorization"},
    };
    for (const auto &c : cases) {
        for (const bool keyring : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (keyring ? ", keyring" : ", no keyring"));
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
            const QString folder = testsupport::freshDir(u"interrupted-mend"_s);
            for (const auto &[key, value] : c.connect)
                core::WriteShopIni(folder, u"Connect"_s, value, key);
            const QString secretKey = QString::fromLatin1(vb::kVersionText) + u"/Shop9/"_s + c.secret;

            const std::unique_ptr<core::TFConnectParam> dialog = openDialog(folder);
            channel->applyConnectionProxy();
            EXPECT_FALSE(platform::secretStore().read(secretKey).has_value()) << "no empty password kept";
            testsupport::responder().reset();
            c.server->reset();
            asked.clear();
            shown.clear();

            answerPrompt(c.answer);
            const core::channel::Reply reply = ping(c.server);
            EXPECT_TRUE(reply.ok()) << reply.errorCode.toStdString() << " " << reply.logText.toStdString();
            EXPECT_EQ(asked, QStringList{c.question});
            EXPECT_TRUE(shown.isEmpty()) << "no refusal: " << shown.join(u'\n').toStdString();
            const QList<testsupport::RecordedRequest> requests = c.server->requests();
            ASSERT_EQ(requests.size(), 1);
            const QString login = c.server == s_site ? u"admin"_s : u"office"_s;
            EXPECT_EQ(requests.front().headers.value(QString::fromLatin1(c.header)).toUtf8(),
                      "Basic " + (login + u':' + c.answer).toUtf8().toBase64());
        }
    }
}

} // namespace
