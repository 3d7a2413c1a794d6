#include "core/channel/ConnectionSettings.h"

#include "Version.h"
#include "core/base/ProgramIni.h"
#include "platform/Failure.h"
#include "platform/SecretStore.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace core::channel {

quint16 proxyPortOf(const QString &portText)
{
    bool ok = false;
    const int port = portText.toInt(&ok, 10);
    if (!ok || port <= 0 || port > 65535)
        return 80;
    return static_cast<quint16>(port);
}

ProxySettings credentialsApart(ProxySettings proxy)
{
    const AddressCredentials typed = splitAddressCredentials(proxy.host);
    if (typed.userInfo.isEmpty())
        return proxy;
    proxy.host = typed.address;
    const qsizetype colon = typed.userInfo.indexOf(u':');
    if (proxy.user.isEmpty())
        proxy.user = colon < 0 ? typed.userInfo : typed.userInfo.left(colon);
    if (proxy.password.isEmpty() && colon >= 0)
        proxy.password = typed.userInfo.mid(colon + 1);
    return proxy;
}

bool proxyWantsPassword(const ConnectionSettings &settings)
{
    return !settings.proxy.isEmpty() && !settings.proxyLogin.isEmpty();
}

ProxySettings proxyOf(const ConnectionSettings &settings)
{
    return credentialsApart(ProxySettings{settings.proxy, proxyPortOf(settings.port), settings.proxyLogin,
                                          settings.proxyPassword});
}

QString normalisedShopUrl(const QString &typed)
{
    if (typed.toUpper().contains(u"HTTP"_s))
        return typed;
    return u"http://"_s + typed;
}

std::optional<QUrl> requestUrl(const QString &shopUrl, const QString &scriptPath)
{
    // The credentials are taken apart by our own rule first: a URL parser
    // would end the authority at a "/" in the password.
    const AddressCredentials typed = splitAddressCredentials(shopUrl);
    QUrl url(typed.address + scriptPath, QUrl::TolerantMode);
    if (!typed.userInfo.isEmpty()) {
        const qsizetype colon = typed.userInfo.indexOf(u':');
        url.setUserName(typed.userInfo.left(colon), QUrl::TolerantMode);
        if (colon >= 0)
            url.setPassword(typed.userInfo.mid(colon + 1), QUrl::TolerantMode);
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return std::nullopt;
    return url;
}

AddressCredentials splitAddressCredentials(const QString &url)
{
    // Done on the text, so the address keeps every other character as typed.
    // The rule and the forms it cannot tell apart are in the header.
    const qsizetype scheme = url.indexOf(u"://"_s);
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    const auto nextOf = [&url](QStringView characters, qsizetype from) {
        for (qsizetype i = from; i < url.size(); ++i) {
            if (characters.contains(url.at(i)))
                return i;
        }
        return url.size();
    };
    const qsizetype authorityEnd = nextOf(u"/?#", hostStart);
    qsizetype at = -1;
    const qsizetype first = nextOf(u":@/?#", hostStart);
    // Digits alone up to the first "/", "?" or "#" after the colon are the port.
    const auto isPort = [&url, authorityEnd](qsizetype colon) {
        bool number = false;
        const int port = QStringView(url).mid(colon + 1, authorityEnd - colon - 1).toInt(&number);
        return number && port > 0 && port <= 65535 && url.at(colon + 1).isDigit();
    };
    if (first < authorityEnd && url.at(first) == u':' && !isPort(first)) {
        // A password begins: the first "@" that a host follows ends it.
        for (qsizetype candidate = url.indexOf(u'@', first); candidate >= 0;) {
            const qsizetype next = url.indexOf(u'@', candidate + 1);
            if (next < 0 || next > nextOf(u"/?#", candidate + 1)) {
                at = candidate;
                break;
            }
            candidate = next;
        }
    } else if (authorityEnd > hostStart) {
        at = url.lastIndexOf(u'@', authorityEnd - 1);
    }
    if (at < hostStart)
        return {url, {}};
    return {url.left(hostStart) + url.mid(at + 1), url.mid(hostStart, at - hostStart)};
}

QString joinAddressCredentials(const QString &address, const QString &userInfo)
{
    if (userInfo.isEmpty())
        return address;
    const qsizetype scheme = address.indexOf(u"://"_s);
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    return address.left(hostStart) + userInfo + u'@' + address.mid(hostStart);
}

bool holdsCredentials(const QString &address)
{
    return !splitAddressCredentials(address).userInfo.isEmpty();
}

QString withKeptCredentials(const QString &stored, const QString &kept)
{
    return holdsCredentials(stored) ? stored : joinAddressCredentials(stored, kept);
}

void ConnectionStore::forgetPassword() const
{
    platform::secretStore().remove(passwordKey());
}

void ConnectionStore::keepTypedCredentialsApart(const QString &storedUrl, const QString &storedProxy) const
{
    // Mended at load, not at the next save, which may never come.
    for (const auto &[key, secret, stored] : {std::tuple{u"ShopUrl"_s, u"UrlUserInfo"_s, storedUrl},
                                              std::tuple{u"EProxy"_s, u"ProxyUserInfo"_s, storedProxy}}) {
        if (!holdsCredentials(stored))
            continue;
        try {
            saveAddress(key, secret, stored);
        } catch (const platform::Failure &) {
            // A file that cannot be written (read-only, a full disk) keeps
            // them until a later load; this run has them in the settings
            // loaded either way.
        }
    }
}

void ShopConnectionStore::forgetPassword() const
{
    if (m_savePassword)
        platform::secretStore().remove(passwordKey());
    else
        platform::forgetForThisRun(passwordKey());
}

QString ShopConnectionStore::defaultShopUrl()
{
    return u"http://www.example.com"_s;
}

QString ShopConnectionStore::secretKey(const QString &value) const
{
    return QString::fromLatin1(vb::kVersionText) + u"/Shop"_s + QString::number(m_shopId) + u'/' + value;
}

ConnectionSettings ShopConnectionStore::load() const
{
    const QString section = u"Connect"_s;
    ConnectionSettings s;
    const QString storedUrl = ReadShopIni(m_shopDir, section, u"ShopUrl"_s, defaultShopUrl());
    const QString storedProxy = ReadShopIni(m_shopDir, section, u"EProxy"_s);
    s.url = storedUrl;
    s.proxy = storedProxy;
    s.port = ReadShopIni(m_shopDir, section, u"EPort"_s);
    // A file of an older version has no login: the secret store's copy serves.
    const bool loginInFile = ShopIniContains(m_shopDir, section, kProxyLoginKey);
    if (loginInFile)
        s.proxyLogin = ReadShopIni(m_shopDir, section, kProxyLoginKey);
    std::optional<QString> proxyPassword;
    if (m_savePassword) {
        platform::SecretStore &store = platform::secretStore();
        const std::optional<QString> password = store.read(secretKey(u"Password"_s));
        s.password = password.value_or(QString());
        s.passwordUnread = !password;
        if (!loginInFile)
            s.proxyLogin = store.read(secretKey(u"ProxyLogin"_s)).value_or(QString());
        proxyPassword = store.read(secretKey(u"ProxyPass"_s));
        s.url = withKeptCredentials(s.url, store.read(secretKey(u"UrlUserInfo"_s)).value_or(QString()));
        s.proxy = withKeptCredentials(s.proxy, store.read(secretKey(u"ProxyUserInfo"_s)).value_or(QString()));
    }
    // A shop that keeps no passwords has none to read: its proxy's is asked
    // for like one the keyring cannot give.
    s.proxyPassword = proxyPassword.value_or(QString());
    s.proxyPasswordUnread = !proxyPassword && proxyWantsPassword(s);
    keepTypedCredentialsApart(storedUrl, storedProxy);
    return s;
}

QString ShopConnectionStore::shopAddress(const QString &shopDir)
{
    return splitAddressCredentials(ReadShopIni(shopDir, u"Connect"_s, u"ShopUrl"_s, defaultShopUrl())).address;
}

bool ShopConnectionStore::saveAddress(const QString &key, const QString &secret, const QString &typed) const
{
    const AddressCredentials apart = splitAddressCredentials(typed);
    // The secret store first: a file being mended holds the only copy of
    // the password until the keyring (or this run) has it.
    const bool kept = !m_savePassword || platform::secretStore().write(secretKey(secret), apart.userInfo);
    WriteShopIni(m_shopDir, u"Connect"_s, apart.address, key);
    return kept;
}

bool ShopConnectionStore::save(const ConnectionSettings &settings) const
{
    const QString section = u"Connect"_s;
    bool ok = saveAddress(u"ShopUrl"_s, u"UrlUserInfo"_s, settings.url);
    ok = saveAddress(u"EProxy"_s, u"ProxyUserInfo"_s, settings.proxy) && ok;
    WriteShopIni(m_shopDir, section, settings.port, u"EPort"_s);
    WriteShopIni(m_shopDir, section, settings.proxyLogin, kProxyLoginKey);
    if (!m_savePassword)
        return ok;
    platform::SecretStore &store = platform::secretStore();
    ok = store.write(secretKey(u"Password"_s), settings.password) && ok;
    ok = store.write(secretKey(u"ProxyLogin"_s), settings.proxyLogin) && ok;
    ok = store.write(secretKey(u"ProxyPass"_s), settings.proxyPassword) && ok;
    return ok;
}

QStringList ShopConnectionStore::secretNames()
{
    return {u"Password"_s, u"ProxyLogin"_s, u"ProxyPass"_s, u"UrlUserInfo"_s, u"ProxyUserInfo"_s};
}

void ShopConnectionStore::forgetSecrets() const
{
    // Also what was typed this run where no keyring runs.
    platform::SecretStore &store = platform::secretStore();
    for (const QString &name : secretNames())
        store.remove(secretKey(name));
}

} // namespace core::channel
