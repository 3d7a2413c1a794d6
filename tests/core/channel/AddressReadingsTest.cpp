// How an address with a user name and password typed into it is read: over
// addresses made at random from the characters that decide it, what is judged
// to read one way comes apart as it was typed, and what shows an address
// shows nothing of a password; the proxy's rule the same.
#include "QtPrinters.h"

#include "core/channel/ConnectionSettings.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;
using namespace core::channel;

namespace {

// An address made with a user name and password (or none) in a known place.
struct MadeAddress
{
    QString typed;
    QString address;  // the address without them, as it was made
    QString userInfo; // "user:password", "user" or empty
    QString scheme;   // "http://" or empty
};

// Addresses whose passwords, paths and queries are drawn from the characters
// that end a user name, a host or a password, so that most of them hold an
// "@", ":", "/", "?" or "#" where a rule could go wrong. The seed is fixed:
// a failure shows again.
class AddressMaker
{
public:
    // A shop's address: maybe a scheme, maybe a user name and password, a
    // host and maybe a port, maybe a path, a query or a fragment.
    MadeAddress shopAddress()
    {
        MadeAddress made = credentials(pick({u""_s, u"http://"_s, u"https://"_s, u"git+ssh://"_s}));
        QString rest;
        if (chance(2))
            rest = pick({u"/"_s, u"?"_s, u"#"_s}) + text(kAnything, 0, 6);
        made.address += hostAndPort() + rest;
        made.typed += made.address.mid(made.scheme.size());
        return made;
    }

    // A proxy's address: maybe a scheme, maybe a user name and password, a
    // host and maybe a port; no path.
    MadeAddress proxyAddress()
    {
        MadeAddress made = credentials(pick({u""_s, u"http://"_s, u"socks5://"_s}));
        made.address += hostAndPort();
        made.typed += made.address.mid(made.scheme.size());
        return made;
    }

private:
    static constexpr QStringView kAnything = u"a1@:/?#%";
    static constexpr QStringView kName = u"ab12";
    static constexpr QStringView kHost = u"ab1.-";

    bool chance(int outOf) { return std::uniform_int_distribution<int>(1, outOf)(m_random) == 1; }
    QString pick(std::initializer_list<QString> choices)
    {
        return *(choices.begin() + std::uniform_int_distribution<int>(0, int(choices.size()) - 1)(m_random));
    }
    QString text(QStringView alphabet, int shortest, int longest)
    {
        QString made;
        for (int n = std::uniform_int_distribution<int>(shortest, longest)(m_random); n > 0; --n)
            made += alphabet.at(std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(m_random));
        return made;
    }
    QString hostAndPort()
    {
        QString host = text(kHost, 1, 5);
        if (chance(3))
            host += u':' + QString::number(std::uniform_int_distribution<int>(1, 65535)(m_random));
        return host;
    }
    // The scheme, then a user name and password before their "@" in one of
    // every four addresses out of five.
    MadeAddress credentials(const QString &scheme)
    {
        MadeAddress made{scheme, scheme, {}, scheme};
        if (chance(5))
            return made;
        const QString user = text(kName, 0, 3);
        made.userInfo = chance(4) && !user.isEmpty() ? user : user + u':' + text(kAnything, 0, 8);
        made.typed += made.userInfo + u'@';
        return made;
    }

    std::mt19937 m_random{20250611};
};

// Whether the text begins as a scheme does ("a1://"): a user name and a
// password beginning with "//" typed without one read as one, as they would
// in any browser, and are no longer what was made.
bool beginsWithAScheme(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i).isLetterOrNumber() || QStringView(u"+-.").contains(text.at(i))))
        ++i;
    return i > 0 && text.at(0).isLetter() && QStringView(text).mid(i).startsWith(u"://");
}

std::string shown(const MadeAddress &made)
{
    return made.typed.toStdString() + " (made as \"" + made.userInfo.toStdString() + "\" + \"" +
           made.address.toStdString() + "\")";
}

constexpr int kAddresses = 40000;

// Every address judged to read one way is taken apart into the user name and
// password as they were typed and the address as it was without them: joined
// again they give what was typed. Whatever the judgement, the address that
// windows show is the scheme and a tail of what followed the user name and
// password, so no part of a password shows.
TEST(AddressReadings, EveryAddressJudgedCertainComesApartAsTyped)
{
    AddressMaker maker;
    int certainWithDelimiters = 0;
    int failures = 0;
    for (int i = 0; i < kAddresses && failures < 10; ++i) {
        const MadeAddress made = maker.shopAddress();
        if (made.scheme.isEmpty() && beginsWithAScheme(made.typed))
            continue;
        const QString alone = addressWithoutCredentials(made.typed);
        const bool shownAlone = alone.startsWith(made.scheme) &&
                                made.address.mid(made.scheme.size()).endsWith(alone.mid(made.scheme.size()));
        EXPECT_TRUE(shownAlone) << shown(made) << " shown as " << alone.toStdString();
        failures += shownAlone ? 0 : 1;
        if (!addressSplitIsCertain(made.typed))
            continue;
        const AddressCredentials split = splitAddressCredentials(made.typed);
        const bool asMade = split.address == made.address && split.userInfo == made.userInfo &&
                            alone == made.address &&
                            joinAddressCredentials(split.address, split.userInfo) == made.typed;
        EXPECT_TRUE(asMade) << shown(made) << " split as \"" << split.userInfo.toStdString() << "\" + \""
                            << split.address.toStdString() << '"';
        failures += asMade ? 0 : 1;
        if (made.userInfo.contains(u'@') || made.userInfo.contains(u'/') || made.userInfo.contains(u'#'))
            ++certainWithDelimiters;
    }
    // Not a property of nothing: the hard cases are among those judged certain.
    EXPECT_GT(certainWithDelimiters, kAddresses / 10);
}

// A proxy's address has no path: its last "@" ends the user name and
// password, whatever they hold, and the address keeps nothing of them.
TEST(AddressReadings, EveryProxyComesApartAsTyped)
{
    AddressMaker maker;
    int failures = 0;
    for (int i = 0; i < kAddresses && failures < 10; ++i) {
        const MadeAddress made = maker.proxyAddress();
        if (made.scheme.isEmpty() && beginsWithAScheme(made.typed))
            continue;
        const AddressCredentials split = splitProxyCredentials(made.typed);
        const bool asMade = split.address == made.address && split.userInfo == made.userInfo &&
                            joinAddressCredentials(split.address, split.userInfo) == made.typed;
        EXPECT_TRUE(asMade) << shown(made) << " split as \"" << split.userInfo.toStdString() << "\" + \""
                            << split.address.toStdString() << '"';
        failures += asMade ? 0 : 1;
    }
}

// The addresses where a reading was once decided apart from the split, or a
// scheme was found in the middle of a password.
TEST(AddressReadings, NamedAddressesComeApartAtTheirOneReading)
{
    const struct
    {
        const char *label;
        QString typed;
        QString address;
        QString userInfo;
    } shopCases[] = {
        {"no host follows the first '@' of the password", u"http://admin:P@#word1@127.0.0.1:8351/"_s,
         u"http://127.0.0.1:8351/"_s, u"admin:P@#word1"_s},
        {"no scheme, '://' in the password", u"admin:pa://x@127.0.0.1:8351/"_s, u"127.0.0.1:8351/"_s,
         u"admin:pa://x"_s},
        {"a scheme, '://' in the password", u"https://admin:pa://x@shop.example/"_s,
         u"https://shop.example/"_s, u"admin:pa://x"_s},
        {"'://' after the host is the path's", u"http://u:p@shop.example/a://b"_s,
         u"http://shop.example/a://b"_s, u"u:p"_s},
    };
    for (const auto &c : shopCases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(addressSplitIsCertain(c.typed));
        const AddressCredentials split = splitAddressCredentials(c.typed);
        EXPECT_EQ(split.address, c.address);
        EXPECT_EQ(split.userInfo, c.userInfo);
        EXPECT_EQ(addressWithoutCredentials(c.typed), c.address);
    }
    const struct
    {
        const char *label;
        QString typed;
        QString address;
        QString userInfo;
    } proxyCases[] = {
        {"no scheme, '://' in the password", u"puser:pa://x@proxy.lan"_s, u"proxy.lan"_s, u"puser:pa://x"_s},
        {"a scheme, '://' and '@' in the password", u"http://puser:pa://x@y@proxy.lan"_s,
         u"http://proxy.lan"_s, u"puser:pa://x@y"_s},
    };
    for (const auto &c : proxyCases) {
        SCOPED_TRACE(c.label);
        const AddressCredentials split = splitProxyCredentials(c.typed);
        EXPECT_EQ(split.address, c.address);
        EXPECT_EQ(split.userInfo, c.userInfo);
    }
}

// An address that reads more than one way is still taken apart at the
// reading whose credentials end first (an older file's address is sent so),
// but what shows it leaves out all that any reading takes for them.
TEST(AddressReadings, AnUncertainAddressShowsNothingAnyReadingTakesForAPassword)
{
    const struct
    {
        QString typed;
        QString firstReading;
        QString shown;
    } cases[] = {
        {u"http://u:p@s/s-9@shop.example"_s, u"http://s/s-9@shop.example"_s, u"http://shop.example"_s},
        {u"http://u:123/x-8@shop.example"_s, u"http://u:123/x-8@shop.example"_s, u"http://shop.example"_s},
        {u"http://shop.example:8080/a@b"_s, u"http://shop.example:8080/a@b"_s, u"http://b"_s},
        {u"http://u:p@"_s, u"http://u:p@"_s, u"http://"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_FALSE(addressSplitIsCertain(c.typed));
        EXPECT_EQ(splitAddressCredentials(c.typed).address, c.firstReading);
        EXPECT_EQ(addressWithoutCredentials(c.typed), c.shown);
    }
}

// Where a browser reads a host and a port in an address, a request goes there
// with the user name and password a browser reads, or no store saves the
// address; the table's readings are Python's urllib.parse's (WHATWG's agree).
// An address whose password holds a "/" reads as no browser reads it ("u:AD"
// and the port "AD"), which this program's rule takes apart instead.
TEST(AddressReadings, AnAddressGoesWhereABrowserSendsItOrIsRefused)
{
    const QString uncertain = uncertainAddressMessage();
    const QString portPastRange = u"Адрес интернет-магазина не сохранен: номер порта в нем больше 65535."_s;
    const QString noLogin = u"Адрес интернет-магазина не сохранен: в нем указан пароль сайта без имени "
                            u"пользователя.\nЗапишите имя пользователя перед \":\" или уберите пароль из адреса."_s;
    const struct
    {
        QString typed;
        QString refusal; // empty: saved, and the request goes as the rest says
        QString host;
        int port;
        QString user;
        QString password;
    } cases[] = {
        // A browser's host before the "@" that an older rule sent past it.
        {u"http://@127.0.0.1:8351/x@127.0.0.2:8352/"_s, uncertain, {}, 0, {}, {}},
        {u"http://shop.example:/x@evil.example/"_s, uncertain, {}, 0, {}, {}},
        {u"http://shop.example:?x@evil.example/"_s, uncertain, {}, 0, {}, {}},
        {u"http://shop.example:#x@evil.example/"_s, uncertain, {}, 0, {}, {}},
        {u"http://shop.example:0/x@evil.example/"_s, uncertain, {}, 0, {}, {}},
        {u"http://shop.example:84430/x@evil.example/"_s, uncertain, {}, 0, {}, {}},
        {u"http://u:123/x@shop.example/"_s, uncertain, {}, 0, {}, {}},
        // One reading, which no request can keep whole.
        {u"https://admin:pw@shop.example:84430/"_s, portPastRange, {}, 0, {}, {}},
        {u"http://shop.example:65536/"_s, portPastRange, {}, 0, {}, {}},
        {u"http://:pw@shop.example/"_s, noLogin, {}, 0, {}, {}},
        // Read as a browser reads them.
        {u"http://@shop.example/"_s, {}, u"shop.example"_s, -1, {}, {}},
        {u"http://:@shop.example/"_s, {}, u"shop.example"_s, -1, {}, {}},
        {u"http://shop.example:/"_s, {}, u"shop.example"_s, -1, {}, {}},
        {u"http://shop.example:0/"_s, {}, u"shop.example"_s, 0, {}, {}},
        {u"https://admin:pw@shop.example:65535/"_s, {}, u"shop.example"_s, 65535, u"admin"_s, u"pw"_s},
        {u"http://admin@[::1]:8351/"_s, {}, u"::1"_s, 8351, u"admin"_s, {}},
        {u"http://me@mail.example:pw@shop.example/"_s, {}, u"shop.example"_s, -1, u"me@mail.example"_s, u"pw"_s},
        // This program's own reading of a password with a "/".
        {u"http://u:AD/DR@shop.example:8351/"_s, {}, u"shop.example"_s, 8351, u"u"_s, u"AD/DR"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(addressRefusal(c.typed), c.refusal);
        const std::optional<QUrl> url = requestUrl(c.typed, u"/admin/a.php"_s);
        if (!c.refusal.isEmpty()) {
            EXPECT_THROW(requireSavableAddress(c.typed), platform::Failure);
            if (c.refusal == portPastRange) {
                EXPECT_FALSE(url) << "an older file's address is not sent to another port";
            }
            continue;
        }
        EXPECT_NO_THROW(requireSavableAddress(c.typed));
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->userName(QUrl::FullyDecoded), c.user);
        EXPECT_EQ(url->password(QUrl::FullyDecoded), c.password);
    }
}

// A site's login read from a file (edited by hand) goes with the request
// whole, to the host of the address beside it, whatever it holds; with its
// password or without.
TEST(AddressReadings, ALoginReadFromAFileGoesToTheShopsHostWhole)
{
    const QString stored = u"http://shop.example:8351/"_s;
    for (const QString &login : {u"evil.example/"_s, u"a/b@evil.example"_s, u"evil.example?"_s,
                                 u"evil.example#x"_s, u"u:p@evil.example"_s, u"@evil.example/x"_s,
                                 u"me@mail.example"_s, u"a%40b"_s}) {
        for (const std::optional<QString> &password :
             {std::optional<QString>(), std::optional(QString()), std::optional(u"pw"_s)}) {
            SCOPED_TRACE(login.toStdString() + " / " + password.value_or(u"(not at hand)"_s).toStdString());
            const SiteAddress site = siteAddressOf(stored, login, password, {});
            EXPECT_EQ(site.passwordUnread, !password);
            EXPECT_TRUE(addressRefusal(site.url).isEmpty()) << site.url.toStdString();
            EXPECT_EQ(addressWithoutCredentials(site.url), stored);
            const std::optional<QUrl> url = requestUrl(site.url, u"/admin/a.php"_s);
            ASSERT_TRUE(url);
            EXPECT_EQ(url->host(), u"shop.example"_s);
            EXPECT_EQ(url->port(), 8351);
            EXPECT_EQ(url->path(), u"/admin/a.php"_s);
            // An escape written in the file is the login's own.
            EXPECT_EQ(url->userName(QUrl::FullyDecoded), QUrl::fromPercentEncoding(login.toUtf8()));
            EXPECT_EQ(url->password(QUrl::FullyDecoded), password.value_or(QString()));
        }
    }
}

} // namespace
