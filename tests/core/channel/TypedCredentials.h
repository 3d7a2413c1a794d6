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
        {"a '/' in the password, an '@' in the path",
         QStringLiteral("http://user:AD/DR-path@shop.example/a@b"), QStringLiteral("http://shop.example/a@b"),
         QStringLiteral("user:AD/DR-path"), QStringLiteral("AD/DR-path")},
        {"'/' and '@' in the password, an '@' in the query",
         QStringLiteral("https://user:pa/ss@w0rd@shop.example:8443/?mail=a@b"),
         QStringLiteral("https://shop.example:8443/?mail=a@b"), QStringLiteral("user:pa/ss@w0rd"),
         QStringLiteral("pa/ss@w0rd")},
        {"a user name alone, an '@' in the path", QStringLiteral("http://user@shop.example/a@b"),
         QStringLiteral("http://shop.example/a@b"), QStringLiteral("user"), QString()},
        {"none, an '@' in the path", QStringLiteral("http://shop.example/a@b"),
         QStringLiteral("http://shop.example/a@b"), QString(), QString()},
    };
    return cases;
}

inline const std::vector<TypedCredentials> &proxyAddressesWithCredentials()
{
    static const std::vector<TypedCredentials> cases{
        {"a '/' in the password", QStringLiteral("user:PX/SECRET@proxy.lan"), QStringLiteral("proxy.lan"),
         QStringLiteral("user:PX/SECRET"), QStringLiteral("PX/SECRET")},
        {"'?' and '#' in the password", QStringLiteral("user:PX?se#cret@10.0.0.1"),
         QStringLiteral("10.0.0.1"), QStringLiteral("user:PX?se#cret"), QStringLiteral("PX?se#cret")},
        {"'/' and '@' in the password", QStringLiteral("u:PX/se@cret@proxy.lan"), QStringLiteral("proxy.lan"),
         QStringLiteral("u:PX/se@cret"), QStringLiteral("PX/se@cret")},
        {"none", QStringLiteral("proxy.lan"), QStringLiteral("proxy.lan"), QString(), QString()},
    };
    return cases;
}

} // namespace channeltest
