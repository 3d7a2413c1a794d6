#include "core/channel/ConnectionSettings.h"

#include "Version.h"
#include "core/base/ProgramIni.h"
#include "platform/SecretStore.h"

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
    const QUrl url(shopUrl + scriptPath, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        return std::nullopt;
    return url;
}

AddressCredentials splitAddressCredentials(const QString &url)
{
    // Done on the text, so the address keeps every other character as typed.
    const qsizetype scheme = url.indexOf(u"://"_s);
    const qsizetype hostStart = scheme < 0 ? 0 : scheme + 3;
    qsizetype hostEnd = url.size();
    for (const QChar c : {u'/', u'?', u'#'}) {
        const qsizetype at = url.indexOf(c, hostStart);
        if (at >= 0 && at < hostEnd)
            hostEnd = at;
    }
    const qsizetype at = url.lastIndexOf(u'@', hostEnd - 1);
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

void ConnectionStore::forgetPassword() const
{
    platform::secretStore().remove(passwordKey());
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
    s.url = ReadShopIni(m_shopDir, section, u"ShopUrl"_s, defaultShopUrl());
    s.proxy = ReadShopIni(m_shopDir, section, u"EProxy"_s);
    s.port = ReadShopIni(m_shopDir, section, u"EPort"_s);
    if (m_savePassword) {
        platform::SecretStore &store = platform::secretStore();
        const std::optional<QString> password = store.read(secretKey(u"Password"_s));
        s.password = password.value_or(QString());
        s.passwordUnread = !password;
        s.proxyLogin = store.read(secretKey(u"ProxyLogin"_s)).value_or(QString());
        s.proxyPassword = store.read(secretKey(u"ProxyPass"_s)).value_or(QString());
        s.url = joinAddressCredentials(s.url, store.read(secretKey(u"UrlUserInfo"_s)).value_or(QString()));
        s.proxy =
            joinAddressCredentials(s.proxy, store.read(secretKey(u"ProxyUserInfo"_s)).value_or(QString()));
    }
    return s;
}

bool ShopConnectionStore::save(const ConnectionSettings &settings) const
{
    const QString section = u"Connect"_s;
    const AddressCredentials address = splitAddressCredentials(settings.url);
    WriteShopIni(m_shopDir, section, address.address, u"ShopUrl"_s);
    const AddressCredentials proxy = splitAddressCredentials(settings.proxy);
    WriteShopIni(m_shopDir, section, proxy.address, u"EProxy"_s);
    WriteShopIni(m_shopDir, section, settings.port, u"EPort"_s);
    if (!m_savePassword)
        return true;
    platform::SecretStore &store = platform::secretStore();
    bool ok = store.write(secretKey(u"Password"_s), settings.password);
    ok = store.write(secretKey(u"ProxyLogin"_s), settings.proxyLogin) && ok;
    ok = store.write(secretKey(u"ProxyPass"_s), settings.proxyPassword) && ok;
    ok = store.write(secretKey(u"UrlUserInfo"_s), address.userInfo) && ok;
    ok = store.write(secretKey(u"ProxyUserInfo"_s), proxy.userInfo) && ok;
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
