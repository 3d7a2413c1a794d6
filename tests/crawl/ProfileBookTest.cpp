// The price profile store: encodings, adding and removing by place, the
// secrets kept out of the file, and damaged stores kept aside.
#include "crawl/profiles/ProfileBook.h"

#include "platform/Failure.h"
#include "platform/SecretStore.h"
#include "platform/Win1251.h"
#include "platform/Xml.h"
#include "tests/core/channel/OldSettingsFiles.h"
#include "tests/core/channel/TypedCredentials.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

class ProfileBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        dir = testsupport::freshDir(u"profiles"_s);
        path = QDir(dir).filePath(u"PriceProfiles.xml"_s);
    }
    void TearDown() override { platform::setSecretStore(nullptr); }

    QString dir;
    QString path;
};

// The store the earlier program wrote is Windows-1251, with or without a
// declaration; the undeclared one used to show its names as "????".
TEST_F(ProfileBookTest, AWindows1251StoreReadsWithItsCyrillicNamesAndAWrittenOneReadsBackEqual)
{
    const QString body = u"<Profiles><Profile name=\"Поставщик Юг\" instr_how=\"300\" active0=\"Скрыт\"/>"
                         u"<Profile name=\"Север\" uptime=\"15\"/></Profiles>"_s;
    for (const QString &text :
         {QString(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"_s + body), body}) {
        SCOPED_TRACE(text.left(20).toStdString());
        testsupport::writeFile(path, platform::Win1251::encode(text));
        crawl::ProfileBook book;
        EXPECT_EQ(book.open(path), QString());
        EXPECT_EQ(book.names(), (QStringList{u"Поставщик Юг"_s, u"Север"_s}));
        const crawl::PriceProfile first = crawl::runProfile(book.profile(0));
        EXPECT_EQ(first.instrHow, 300);
        EXPECT_EQ(first.active0, u"Скрыт"_s);

        book.save();
        const QByteArray written = testsupport::readFile(path);
        EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        crawl::ProfileBook again;
        EXPECT_EQ(again.open(path), QString());
        EXPECT_EQ(again.names(), book.names());
        EXPECT_EQ(crawl::editorFields(again.profile(0)), crawl::editorFields(book.profile(0)));
        EXPECT_EQ(crawl::runProfile(again.profile(1)).uptime, 15);
    }
}

TEST_F(ProfileBookTest, AddingNamesTheProfileByTheCountAndCancellingTakesItAwayAgain)
{
    crawl::ProfileBook book;
    book.open(path); // a missing store gets the default profile, written at once
    EXPECT_TRUE(testsupport::readFile(path).contains(
        "<Profile name=\"По умолчанию\" instr_how=\"500\" uptime=\"60\"/>"))
        << testsupport::readFile(path).toStdString();
    EXPECT_EQ(book.names(), QStringList{u"По умолчанию"_s});
    book.addProfile();
    book.addProfile();
    EXPECT_EQ(book.names(), (QStringList{u"По умолчанию"_s, u"По умолчанию 2"_s, u"По умолчанию 3"_s}));
    EXPECT_EQ(book.currentIndex(), 2);
    EXPECT_EQ(crawl::editorFields(book.current()).instrHow, u"500"_s);
    EXPECT_EQ(crawl::editorFields(book.current()).uptime, u"60"_s);

    book.dropLast(1);
    EXPECT_EQ(book.count(), 2);
    EXPECT_EQ(book.currentIndex(), 1);
}

TEST_F(ProfileBookTest, ChoosingAndRemovingGoByPlaceAlsoBetweenProfilesOfOneName)
{
    testsupport::writeFile(path,
                           "<Profiles><Profile name=\"A\" uptime=\"1\"/><Profile name=\"A\" uptime=\"2\"/>"
                           "<Profile name=\"B\" uptime=\"3\"/></Profiles>");
    crawl::ProfileBook book;
    book.open(path);
    book.choose(1);
    EXPECT_EQ(crawl::runProfile(book.current()).uptime, 2);
    book.choose(7); // out of range: the first
    EXPECT_EQ(book.currentIndex(), 0);

    ASSERT_TRUE(book.remove(1));
    book.save();
    crawl::ProfileBook again;
    again.open(path);
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(crawl::runProfile(again.profile(0)).uptime, 1); // the first "A" stays
    EXPECT_EQ(crawl::runProfile(again.profile(1)).uptime, 3);
    EXPECT_TRUE(again.remove(0));
    EXPECT_FALSE(again.remove(0)); // the last one stays
    EXPECT_EQ(again.names(), QStringList{u"B"_s});
}

TEST_F(ProfileBookTest, PasswordsLiveInTheKeyringNeverInTheFile)
{
    // An older store with plain passwords: read, then moved at the next write.
    testsupport::writeFile(path, "<Profiles><Profile name=\"A\" password=\"s3cret\" ppass=\"pp\"/>"
                                 "<Profile name=\"B\"/></Profiles>");
    crawl::ProfileBook book;
    book.open(path);
    EXPECT_EQ(book.secret(book.profile(0), "password"), u"s3cret"_s);
    book.save();
    QByteArray written = testsupport::readFile(path);
    EXPECT_FALSE(written.contains("s3cret"));
    EXPECT_FALSE(written.contains("pp\""));
    EXPECT_EQ(book.secret(book.profile(0), "password"), u"s3cret"_s);
    EXPECT_EQ(book.secret(book.profile(0), "ppass"), u"pp"_s);

    EXPECT_TRUE(book.setSecrets(book.profile(1), u"другой"_s, QString()));
    book.save();
    crawl::ProfileBook again;
    again.open(path);
    EXPECT_EQ(again.secret(again.profile(1), "password"), u"другой"_s);
    const QString key = platform::Xml::attributeText(again.profile(0), "keyring");
    ASSERT_FALSE(key.isEmpty());

    // A removed profile's secrets go with it.
    again.remove(0);
    EXPECT_FALSE(platform::secretStore().read(u"Vendcrawl/"_s + key + u"/password"_s).has_value());
}

// A password typed into the shop's address goes to the keyring as the other
// passwords do; the file keeps the address without it, the site's login
// beside it, and is the owner's alone.
TEST_F(ProfileBookTest, CredentialsInTheAddressLiveInTheKeyringAndTheFileIsTheOwnersAlone)
{
    testsupport::writeFile(path, "<Profiles><Profile name=\"A\" url=\"http://shopuser:Pa55@shop.example/\"/>"
                                 "<Profile name=\"B\" url=\"https://b.example\"/></Profiles>");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    crawl::ProfileBook book;
    book.open(path);
    EXPECT_EQ(book.address(book.profile(0)), u"http://shopuser:Pa55@shop.example/"_s);
    book.save();
    const QByteArray written = testsupport::readFile(path);
    EXPECT_FALSE(written.contains("Pa55")) << written.toStdString();
    EXPECT_TRUE(written.contains("url=\"http://shop.example/\"")) << written.toStdString();
    EXPECT_TRUE(written.contains(" urllogin=\"shopuser\""));
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());

    crawl::ProfileBook again;
    again.open(path);
    EXPECT_EQ(again.address(again.profile(0)), u"http://shopuser:Pa55@shop.example/"_s);
    EXPECT_EQ(again.address(again.profile(1)), u"https://b.example"_s);

    // Typed away again in the editor: the address has none any more.
    platform::Xml::setAttribute(again.profile(0), "url", u"http://shop.example/"_s);
    again.setSecrets(again.profile(0), QString(), QString());
    EXPECT_EQ(again.address(again.profile(0)), u"http://shop.example/"_s);
}

// A keyring that reads but refuses a new entry while an older profile's
// login and password kept whole are mended: the whole entry stays, the
// password's only copy there until its own key is written.
TEST_F(ProfileBookTest, ALoginKeptWholeStaysWhereTheKeyringRefusesThePasswordsOwnKey)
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
    auto owned = std::make_unique<WritesRefused>();
    WritesRefused *keyring = owned.get();
    platform::setSecretStore(std::move(owned));
    platform::secretStore().write(u"Vendcrawl/K1/urlinfo"_s, u"shopuser:Pa55"_s);
    keyring->writable = false;
    testsupport::writeFile(path, "<Profiles><Profile name=\"A\" url=\"http://shop.example/\" keyring=\"K1\"/>"
                                 "</Profiles>");
    crawl::ProfileBook book;
    book.open(path);
    EXPECT_EQ(book.address(book.profile(0)), u"http://shopuser:Pa55@shop.example/"_s);
    EXPECT_EQ(keyring->read(u"Vendcrawl/K1/urlinfo"_s), std::optional(u"shopuser:Pa55"_s));
}

// Saved while its address shows the site's login alone (the password not at
// hand: a start without a keyring, or refused by the site), the profile keeps
// the password as it was: the run still asks for it rather than send the
// login with an empty password.
TEST_F(ProfileBookTest, ASaveWhileTheSitesPasswordIsNotAtHandStillAsksForIt)
{
    for (const bool keyring : {false, true}) {
        SCOPED_TRACE(keyring ? "keyring, the site refused the password" : "no keyring, the next start");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        testsupport::writeFile(path, "<Profiles><Profile name=\"A\" url=\"http://shopuser:Pa55@shop.example/\"/>"
                                     "</Profiles>");
        crawl::ProfileBook().open(path);
        if (!keyring)
            platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        crawl::ProfileBook book;
        book.open(path);
        const pugi::xml_node profile = book.profile(0);
        if (keyring)
            book.forgetSitePassword(profile);
        ASSERT_EQ(book.address(profile), u"http://shopuser@shop.example/"_s);

        // The editor's save: the address as shown, the other passwords typed.
        platform::Xml::setAttribute(profile, "url", book.address(profile));
        book.setSecrets(profile, u"secret"_s, QString());
        book.save();
        EXPECT_TRUE(book.sitePasswordUnread(profile));
        EXPECT_EQ(book.connection(profile).url, u"http://shopuser@shop.example/"_s);
        int asked = 0;
        const platform::SecretAsker ask = [&](const platform::SecretQuestion &) {
            ++asked;
            return std::optional<QString>(u"Pa55"_s);
        };
        EXPECT_EQ(book.askSitePassword(profile, ask), std::optional<QString>(u"Pa55"_s));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(book.address(profile), u"http://shopuser:Pa55@shop.example/"_s);
    }
}

// A user name typed into the proxy's address becomes the proxy's login, kept
// in the file, and its password the proxy's password, with or without a
// keyring (then for this run only), and the run reads them back.
TEST_F(ProfileBookTest, CredentialsInTheProxysAddressBecomeItsLoginAndPassword)
{
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        testsupport::writeFile(path,
                               "<Profiles><Profile name=\"A\" proxy=\"pu:Px-99z@proxy.lan\" port=\"3128\"/>"
                               "</Profiles>");
        crawl::ProfileBook book;
        // Taken out of the file as soon as the store is opened.
        EXPECT_EQ(book.open(path), keyring ? QString() : crawl::ProfileBook::noKeyringMessage())
            << "the user is told they last for this run";
        const QByteArray written = testsupport::readFile(path);
        EXPECT_FALSE(written.contains("Px-")) << written.toStdString();
        EXPECT_TRUE(written.contains("proxy=\"proxy.lan\"")) << written.toStdString();
        EXPECT_TRUE(written.contains("plogin=\"pu\"")) << written.toStdString();
        EXPECT_EQ(book.proxy(book.profile(0)), u"proxy.lan"_s);
        EXPECT_EQ(book.secret(book.profile(0), "ppass"), u"Px-99z"_s);

        crawl::ProfileBook again;
        again.open(path);
        EXPECT_EQ(platform::Xml::attributeText(again.profile(0), "plogin"), u"pu"_s);
        EXPECT_EQ(again.secret(again.profile(0), "ppass"), u"Px-99z"_s) << "this run still has it";
        EXPECT_FALSE(again.proxyPasswordUnread(again.profile(0)));
    }
}

// A store of an older version keeps the storefront's and the proxy's
// passwords in plain text: opening it moves them where a save puts them and
// writes the file without them at once, with a keyring or without (then for
// this run only, and the user is told so).
TEST_F(ProfileBookTest, AnOlderStoresPlainPasswordsLeaveTheFileWhenItIsOpened)
{
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
        testsupport::writeFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                     "<Profiles><Profile name=\"A\" url=\"http://shop.example/\" "
                                     "password=\"Plain-Пароль-1\" proxy=\"proxy.lan\" plogin=\"pl\" "
                                     "ppass=\"Plain-Proxy-2\"/><Profile name=\"B\"/></Profiles>");
        crawl::ProfileBook book;
        EXPECT_EQ(book.open(path), keyring ? QString() : crawl::ProfileBook::noKeyringMessage());
        EXPECT_FALSE(channeltest::anyFileHolds(testsupport::homeDir(), u"Plain-Пароль-1"_s));
        EXPECT_FALSE(channeltest::anyFileHolds(testsupport::homeDir(), u"Plain-Proxy-2"_s));
        const QByteArray written = testsupport::readFile(path);
        EXPECT_TRUE(written.contains("plogin=\"pl\"")) << written.toStdString();
        EXPECT_EQ(book.secret(book.profile(0), "password"), u"Plain-Пароль-1"_s);
        EXPECT_EQ(book.secret(book.profile(0), "ppass"), u"Plain-Proxy-2"_s);

        crawl::ProfileBook again;
        EXPECT_EQ(again.open(path), QString()) << "nothing left to mend";
        EXPECT_EQ(again.secret(again.profile(0), "password"), u"Plain-Пароль-1"_s);
        EXPECT_EQ(again.secret(again.profile(0), "ppass"), u"Plain-Proxy-2"_s);
        EXPECT_EQ(testsupport::readFile(path), written) << "mended once";
    }
}

// The shop's address and the proxy's typed in the editor with a password
// that holds "/", "?", "#" or "@": the store file keeps neither password, with
// a keyring or without, and the profile reads them back in the run.
TEST_F(ProfileBookTest, APasswordWithSlashQueryOrHashInAnAddressStaysOutOfTheStore)
{
    for (const bool keyring : {true, false}) {
        for (const char *attribute : {"url", "proxy"}) {
            const bool isProxy = std::strcmp(attribute, "proxy") == 0;
            for (const channeltest::TypedCredentials &c : isProxy
                                                              ? channeltest::proxyAddressesWithCredentials()
                                                              : channeltest::vendcrawlShopAddresses()) {
                SCOPED_TRACE(std::string(keyring ? "keyring, " : "no keyring, ") + attribute + ": " +
                             c.label);
                platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(keyring));
                QFile::remove(path);
                crawl::ProfileBook book;
                book.open(path);
                // What the editor does on "Сохранить".
                platform::Xml::setAttribute(book.current(), attribute, c.typed);
                EXPECT_EQ(book.setSecrets(book.current(), u"p"_s, QString()), keyring);
                try {
                    book.save();
                } catch (const platform::Failure &) {
                    EXPECT_FALSE(keyring) << "only without a keyring is the user told";
                }
                const QByteArray written = testsupport::readFile(path);
                const QByteArray kept = QByteArray(attribute) + "=\"" + c.address.toUtf8() + '"';
                EXPECT_TRUE(written.contains(kept)) << written.toStdString();
                if (!c.secret.isEmpty()) {
                    EXPECT_FALSE(QString::fromUtf8(written).contains(c.secret)) << written.toStdString();
                }
                crawl::ProfileBook again;
                again.open(path);
                if (isProxy) {
                    EXPECT_EQ(again.proxy(again.current()), c.address);
                    EXPECT_EQ(platform::Xml::attributeText(again.current(), "plogin"),
                              channeltest::proxyLoginOf(c));
                    EXPECT_EQ(again.secret(again.current(), "ppass"), c.secret);
                } else {
                    EXPECT_EQ(again.address(again.current()), c.typed);
                }
            }
        }
    }
}

// The proxy's login stays in the file; where no keyring runs its password is
// unread at the next start and asked once, and after the proxy refused the
// login it is forgotten and asked again, as the storefront's is.
TEST_F(ProfileBookTest, AProxyPasswordIsAskedWhereNoKeyringGivesItAndAgainAfterARefusal)
{
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    testsupport::writeFile(path, "<Profiles><Profile name=\"A\" proxy=\"proxy.lan\" port=\"3128\"/>"
                                 "<Profile name=\"B\"/></Profiles>");
    {
        crawl::ProfileBook book;
        book.open(path);
        platform::Xml::setAttribute(book.profile(0), "plogin", u"office"_s);
        EXPECT_FALSE(book.setSecrets(book.profile(0), u"p"_s, u"Прокси/пароль"_s));
        EXPECT_FALSE(book.proxyPasswordUnread(book.profile(0))) << "this run has it";
        book.save();
    }
    EXPECT_TRUE(testsupport::readFile(path).contains("plogin=\"office\""));
    EXPECT_FALSE(QString::fromUtf8(testsupport::readFile(path)).contains(u"Прокси/пароль"_s));

    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false)); // the next start
    crawl::ProfileBook book;
    book.open(path);
    const pugi::xml_node profile = book.profile(0);
    EXPECT_TRUE(book.proxyPasswordUnread(profile));
    EXPECT_FALSE(book.proxyPasswordUnread(book.profile(1))) << "no proxy, nothing to ask";
    EXPECT_EQ(book.profilesWithUnreadPassword(), QStringList{u"A"_s});
    EXPECT_FALSE(book.passwordRefused(profile)) << "unread is not refused: a timed run skips it";

    int asked = 0;
    QString whose;
    const platform::SecretAsker ask = [&](const platform::SecretQuestion &question) {
        ++asked;
        whose = question.whose;
        return std::optional<QString>(u"Прокси/пароль"_s);
    };
    EXPECT_EQ(book.askProxyPassword(profile, ask), std::optional<QString>(u"Прокси/пароль"_s));
    EXPECT_EQ(book.askProxyPassword(profile, ask), std::optional<QString>(u"Прокси/пароль"_s));
    EXPECT_EQ(asked, 1) << "once for the run";
    EXPECT_EQ(whose, u"Профайл \"A\", прокси-сервер proxy.lan, логин \"office\""_s);
    EXPECT_EQ(book.secret(profile, "ppass"), u"Прокси/пароль"_s);

    book.forgetProxyPassword(profile);
    EXPECT_TRUE(book.passwordRefused(profile));
    EXPECT_TRUE(book.proxyPasswordUnread(profile));
    EXPECT_TRUE(book.secret(profile, "ppass").isEmpty());
    EXPECT_TRUE(book.askProxyPassword(profile, ask));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(book.passwordRefused(profile));

    book.forgetProxyPassword(book.profile(1));
    EXPECT_FALSE(book.passwordRefused(book.profile(1)))
        << "a profile without a proxy login has none to forget";
}

// A password the storefront refused is forgotten: the user is asked again at
// the next run (the timer's retry too), and the answer, or
// a password given in the editor, ends that.
TEST_F(ProfileBookTest, ARefusedPasswordIsForgottenAndAskedAgain)
{
    struct Case
    {
        const char *label;
        bool keyring;
        const char *store; // the profile as the file holds it
        bool retypedInEditor;
    };
    const Case cases[] = {
        {"keyring", true, "<Profiles><Profile name=\"A\"/></Profiles>", false},
        {"no keyring", false, "<Profiles><Profile name=\"A\"/></Profiles>", false},
        {"a plain password of an older store", true,
         "<Profiles><Profile name=\"A\" password=\"old\"/></Profiles>", false},
        {"given again in the editor", true, "<Profiles><Profile name=\"A\"/></Profiles>", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(c.keyring));
        testsupport::writeFile(path, c.store);
        crawl::ProfileBook book;
        book.open(path);
        if (QByteArray(c.store).contains("password="))
            ASSERT_EQ(book.secret(book.current(), "password"), u"old"_s);
        else
            book.setSecrets(book.current(), u"wrong"_s, QString());
        ASSERT_FALSE(book.passwordUnread(book.current()));

        book.forgetPassword(book.current());
        EXPECT_TRUE(book.secret(book.current(), "password").isEmpty());
        EXPECT_TRUE(book.passwordUnread(book.current())) << "the next run asks for it";
        EXPECT_TRUE(book.passwordRefused(book.current()));
        EXPECT_EQ(book.profilesWithUnreadPassword(), QStringList{u"A"_s});

        int asked = 0;
        const platform::SecretAsker ask = [&](const platform::SecretQuestion &) {
            ++asked;
            return std::optional<QString>(u"right"_s);
        };
        if (c.retypedInEditor) {
            book.setSecrets(book.current(), u"right"_s, QString());
        } else {
            EXPECT_EQ(book.askPassword(book.current(), ask), std::optional<QString>(u"right"_s));
            EXPECT_EQ(asked, 1);
        }
        EXPECT_FALSE(book.passwordUnread(book.current()));
        EXPECT_EQ(book.askPassword(book.current(), ask), std::optional<QString>(u"right"_s));
        EXPECT_EQ(asked, c.retypedInEditor ? 0 : 1) << "asked once";
        EXPECT_EQ(book.secret(book.current(), "password"), u"right"_s);
    }
}

TEST_F(ProfileBookTest, WithoutAKeyringThePasswordIsRefusedClearlyAndNotWrittenInPlain)
{
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    crawl::ProfileBook book;
    book.open(path);
    EXPECT_FALSE(book.setSecrets(book.current(), u"s3cret"_s, QString()));
    // Kept for this run of the program only.
    EXPECT_EQ(book.secret(book.current(), "password"), u"s3cret"_s);
    book.save();
    EXPECT_FALSE(testsupport::readFile(path).contains("s3cret"));
}

TEST_F(ProfileBookTest, AStoreThatCannotBeReadIsKeptAsideBeforeTheDefaultReplacesIt)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not XML", "this is not xml <"},
        {"a child that is no profile", "<Profiles><Profile name=\"A\"/><Other/></Profiles>"},
        {"a profile without a name", "<Profiles><Profile uptime=\"5\"/></Profiles>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(path, c.bytes);
        QFile::remove(path + u".bak"_s);
        crawl::ProfileBook book;
        const QString note = book.open(path);
        EXPECT_TRUE(note.contains(u".bak"_s)) << note.toStdString();
        EXPECT_EQ(testsupport::readFile(path + u".bak"_s), c.bytes);
        EXPECT_EQ(book.names(), QStringList{u"По умолчанию"_s});
        crawl::ProfileBook again;
        EXPECT_EQ(again.open(path), QString());
        EXPECT_EQ(again.names(), QStringList{u"По умолчанию"_s});
    }
}

channeltest::OldFileStore priceProfiles()
{
    channeltest::OldFileStore store;
    store.writeOld = [](const QString &folder, const QString &url, const QString &proxy) {
        const QString path = QDir(folder).filePath(u"PriceProfiles.xml"_s);
        // As the store's writer writes it, so that only the mended value differs.
        testsupport::writeFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Profiles>"
                                     "<Profile name=\"\xd0\xae\xd0\xb3\" url=\"" +
                                         url.toUtf8() + "\" proxy=\"" + proxy.toUtf8() +
                                         "\" port=\"3128\" instr_how=\"500\" uptime=\"60\"/>"
                                         "<Profile name=\"B\" url=\"http://b.example\" uptime=\"15\"/>"
                                         "</Profiles>");
        return path;
    };
    // As Vendcrawl's channel reads the current profile at every request.
    store.load = [](const QString &folder) {
        crawl::ProfileBook book;
        book.open(QDir(folder).filePath(u"PriceProfiles.xml"_s));
        return book.connection(book.current());
    };
    store.proxyLogin = [](const QString &file) {
        const QRegularExpressionMatch login =
            QRegularExpression(u" plogin=\"([^\"]*)\""_s).match(QString::fromUtf8(testsupport::readFile(file)));
        return login.captured(1);
    };
    store.siteLogin = [](const QString &file) {
        const QRegularExpressionMatch login =
            QRegularExpression(u" urllogin=\"([^\"]*)\""_s).match(QString::fromUtf8(testsupport::readFile(file)));
        return login.captured(1);
    };
    store.withoutLogins = [](const QByteArray &bytes) {
        return QString::fromUtf8(bytes).remove(QRegularExpression(u" (plogin|urllogin)=\"[^\"]*\""_s)).toUtf8();
    };
    // The profile that kept nothing in the keyring before gets its key there.
    store.comparable = [](const QByteArray &bytes) {
        static const QRegularExpression key(u" keyring=\"[^\"]*\""_s);
        return QString::fromUtf8(bytes).remove(key).toUtf8();
    };
    store.loginAloneWantsPassword = false;
    return store;
}

// A store written before the credentials typed into an address were kept
// apart: opening it takes them out of the file at once.
TEST_F(ProfileBookTest, AnOldStoreWithAPasswordInAnAddressIsMendedWhenOpened)
{
    channeltest::expectOldFilesMended(priceProfiles());
}

TEST_F(ProfileBookTest, AnOldStoreThatCannotBeWrittenStillOpens)
{
    channeltest::expectAFailedWriteToLeaveTheLoadWhole(priceProfiles());
}

TEST_F(ProfileBookTest, AStoreWithoutCredentialsInItsAddressesIsNotWrittenWhenOpened)
{
    channeltest::expectACleanFileLeftAlone(priceProfiles());
}

TEST_F(ProfileBookTest, AnAddressThatReadsMoreThanOneWayIsLeftAsItIsWhenLoaded)
{
    channeltest::expectAnUncertainAddressLeftAsItIs(priceProfiles());
}

} // namespace
