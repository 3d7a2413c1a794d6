#pragma once

// Addresses with a user name and password typed into them, as the connection
// settings of every program take them (the shop's address, the proxy's): each
// with what a settings file may keep, what goes to the keyring, and the
// password that no file may hold. Shared by the tests of each place that
// takes such an address.

#include <QString>

#include <vector>

namespace channeltest {

struct TypedCredentials
{
    const char *label;
    QString typed;
    QString address;  // what the settings file keeps
    QString userInfo; // what the keyring keeps
    QString secret;   // the password, never in a file (empty: none typed)
};

inline const std::vector<TypedCredentials> &shopAddressesWithCredentials()
{
    static const std::vector<TypedCredentials> cases{
        {"a '/' in the password", QStringLiteral("http://user:AD/DRsecret@shop.example"),
         QStringLiteral("http://shop.example"), QStringLiteral("user:AD/DRsecret"),
         QStringLiteral("AD/DRsecret")},
        {"'?' and '#' in the password", QStringLiteral("http://user:Qu?er#y-9@shop.example/store"),
         QStringLiteral("http://shop.example/store"), QStringLiteral("user:Qu?er#y-9"),
         QStringLiteral("Qu?er#y-9")},
        {"'@' in the password and in the query", QStringLiteral("http://u:p@ss-7@shop.example/?x=@"),
         QStringLiteral("http://shop.example/?x=@"), QStringLiteral("u:p@ss-7"), QStringLiteral("p@ss-7")},
        {"'/' and '@' in the password", QStringLiteral("https://user:pa/ss@w0rd@shop.example:8443/?mail=x"),
         QStringLiteral("https://shop.example:8443/?mail=x"), QStringLiteral("user:pa/ss@w0rd"),
         QStringLiteral("pa/ss@w0rd")},
        {"'@' and '#' in the password, no host after its first '@'",
         QStringLiteral("http://admin:P@#word1@shop.example:8351/"),
         QStringLiteral("http://shop.example:8351/"), QStringLiteral("admin:P@#word1"),
         QStringLiteral("P@#word1")},
        {"an '@' written as %40 in the password", QStringLiteral("http://u:p%40x:y/z?#q@shop.example/"),
         QStringLiteral("http://shop.example/"), QStringLiteral("u:p%40x:y/z?#q"),
         QStringLiteral("p%40x:y/z?#q")},
        {"a user name alone, an '@' in the path", QStringLiteral("http://user@shop.example/a@b"),
         QStringLiteral("http://shop.example/a@b"), QStringLiteral("user"), QString()},
        {"none, an '@' in the path", QStringLiteral("http://shop.example/a@b"),
         QStringLiteral("http://shop.example/a@b"), QString(), QString()},
    };
    return cases;
}

// A shop's address without a scheme, as an older Vendcrawl profile may hold
// it (the profile editor and the connection dialog now put "http://" before
// one): a "://" in the password is no scheme.
inline const std::vector<TypedCredentials> &schemelessShopAddresses()
{
    static const std::vector<TypedCredentials> cases{
        {"'://' in the password, no scheme", QStringLiteral("admin:pa://x@shop.example:8351/"),
         QStringLiteral("shop.example:8351/"), QStringLiteral("admin:pa://x"), QStringLiteral("pa://x")},
    };
    return cases;
}

// The shop's addresses a Vendcrawl profile may hold: with a scheme and, from
// older files, without.
inline std::vector<TypedCredentials> vendcrawlShopAddresses()
{
    std::vector<TypedCredentials> cases = shopAddressesWithCredentials();
    cases.insert(cases.end(), schemelessShopAddresses().begin(), schemelessShopAddresses().end());
    return cases;
}

// Shop addresses that read more than one way: an "@" that may end the user
// name and password or belong to the password, to the path or the query; a
// password of digits (or none) up to its "/" that reads as a port; an "@"
// right after the scheme. No store saves one.
// `address` and `userInfo` are how the splitter reads them all the same (an
// address of an older file is sent so), `secret` the part of the password a
// file would keep if one were saved.
inline const std::vector<TypedCredentials> &uncertainShopAddresses()
{
    static const std::vector<TypedCredentials> cases{
        {"'@', ':', '/', '?' and '#' in the password", QStringLiteral("http://u:p@x:y/z?#q@shop.example/"),
         QStringLiteral("http://x:y/z?#q@shop.example/"), QStringLiteral("u:p"), QStringLiteral("x:y/z?#q")},
        {"an '@' before a '/' in the password", QStringLiteral("http://u:p@s/s-9@shop.example"),
         QStringLiteral("http://s/s-9@shop.example"), QStringLiteral("u:p"), QStringLiteral("s/s-9")},
        {"digits alone before the '/' of the password", QStringLiteral("http://u:123/x-8@shop.example"),
         QStringLiteral("http://u:123/x-8@shop.example"), QString(), QStringLiteral("123/x-8")},
        {"a '/' in the password, an '@' in the path",
         QStringLiteral("http://user:AD/DR-path@shop.example/a@b"), QStringLiteral("http://shop.example/a@b"),
         QStringLiteral("user:AD/DR-path"), QStringLiteral("AD/DR-path")},
        {"'/' and '@' in the password, an '@' in the query",
         QStringLiteral("https://user:pa/ss@w0rd@shop.example:8443/?mail=a@b"),
         QStringLiteral("https://shop.example:8443/?mail=a@b"), QStringLiteral("user:pa/ss@w0rd"),
         QStringLiteral("pa/ss@w0rd")},
        // A browser goes to the host before the second "@" of these, which
        // an older rule took for part of a password.
        {"an empty user name and password, a second '@' after a path",
         QStringLiteral("http://@evil.example:8351/x-3@shop.example/"),
         QStringLiteral("http://evil.example:8351/x-3@shop.example/"), QString(), QStringLiteral("8351/x-3")},
        {"an empty port before a '/', an '@' after it", QStringLiteral("http://evil.example:/x-4@shop.example/"),
         QStringLiteral("http://evil.example:/x-4@shop.example/"), QString(), QStringLiteral("/x-4")},
        {"port 0 before a '/', an '@' after it", QStringLiteral("http://evil.example:0/x-5@shop.example/"),
         QStringLiteral("http://evil.example:0/x-5@shop.example/"), QString(), QStringLiteral("0/x-5")},
        {"a port past 65535 before a '/', an '@' after it",
         QStringLiteral("http://evil.example:84430/x-6@shop.example/"),
         QStringLiteral("http://evil.example:84430/x-6@shop.example/"), QString(), QStringLiteral("84430/x-6")},
    };
    return cases;
}

// A proxy's address has no path: its last "@" ends the user name and
// password, and only a scheme its connection supports begins it. The user
// name is the proxy's login (`userInfo` up to its ":"), kept beside the
// address; the password goes where passwords go.
inline const std::vector<TypedCredentials> &proxyAddressesWithCredentials()
{
    static const std::vector<TypedCredentials> cases{
        {"a '/' in the password", QStringLiteral("user:PX/SECRET@proxy.lan"), QStringLiteral("proxy.lan"),
         QStringLiteral("user:PX/SECRET"), QStringLiteral("PX/SECRET")},
        {"'/', '?' and '#' in the password", QStringLiteral("h1proxy:Px/pa?ss#42@127.0.0.1"),
         QStringLiteral("127.0.0.1"), QStringLiteral("h1proxy:Px/pa?ss#42"), QStringLiteral("Px/pa?ss#42")},
        {"'/' and '@' in the password", QStringLiteral("u:PX/se@cret@proxy.lan"), QStringLiteral("proxy.lan"),
         QStringLiteral("u:PX/se@cret"), QStringLiteral("PX/se@cret")},
        {"'@', ':', '/', '?' and '#' in the password", QStringLiteral("pu:p@x:y/z?#q@127.0.0.1"),
         QStringLiteral("127.0.0.1"), QStringLiteral("pu:p@x:y/z?#q"), QStringLiteral("p@x:y/z?#q")},
        {"'://' in the password, no scheme", QStringLiteral("puser:pa://x@proxy.lan"),
         QStringLiteral("proxy.lan"), QStringLiteral("puser:pa://x"), QStringLiteral("pa://x")},
        {"a login that looks like a scheme", QStringLiteral("admin://s3cret@proxy.example"),
         QStringLiteral("proxy.example"), QStringLiteral("admin://s3cret"), QStringLiteral("//s3cret")},
        {"a scheme of the proxy's own", QStringLiteral("socks5://pu:pw/9@127.0.0.1"),
         QStringLiteral("socks5://127.0.0.1"), QStringLiteral("pu:pw/9"), QStringLiteral("pw/9")},
        {"a scheme in capitals", QStringLiteral("HTTPS://pu:p@w@proxy.lan"), QStringLiteral("HTTPS://proxy.lan"),
         QStringLiteral("pu:p@w"), QStringLiteral("p@w")},
        {"none", QStringLiteral("proxy.lan"), QStringLiteral("proxy.lan"), QString(), QString()},
    };
    return cases;
}

// The proxy's login that a typed proxy address gives.
inline QString proxyLoginOf(const TypedCredentials &c)
{
    return c.userInfo.section(QLatin1Char(':'), 0, 0);
}

} // namespace channeltest
