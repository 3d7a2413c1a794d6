#include "core/channel/ConnectionSettings.h"

#include "Version.h"
#include "core/base/ProgramIni.h"
#include "core/channel/ChannelPolicy.h"
#include "platform/Failure.h"
#include "platform/SecretStore.h"

#include <algorithm>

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

Login loginOf(const QString &userInfo)
{
    const qsizetype colon = userInfo.indexOf(u':');
    if (colon < 0)
        return {userInfo, {}};
    return {userInfo.left(colon), userInfo.mid(colon + 1)};
}

ProxySettings credentialsApart(ProxySettings proxy)
{
    const AddressCredentials typed = splitProxyCredentials(proxy.host);
    if (typed.userInfo.isEmpty())
        return proxy;
    proxy.host = typed.address;
    const Login login = loginOf(typed.userInfo);
    if (proxy.user.isEmpty())
        proxy.user = login.user;
    if (proxy.password.isEmpty())
        proxy.password = login.password;
    return proxy;
}

ConnectionSettings proxyCredentialsApart(ConnectionSettings settings)
{
    const ProxySettings apart =
        credentialsApart({settings.proxy, 0, settings.proxyLogin, settings.proxyPassword});
    settings.proxy = apart.host;
    settings.proxyLogin = apart.user;
    settings.proxyPassword = apart.password;
    if (!settings.proxyPassword.isEmpty())
        settings.proxyPasswordUnread = false;
    return settings;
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
    // Nothing typed stays nothing: "http://" alone is no address either, and
    // an empty one is what a run names as not given.
    if (typed.isEmpty() || typed.startsWith(u"http://"_s, Qt::CaseInsensitive) || typed.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return typed;
    return u"http://"_s + typed;
}

std::optional<QUrl> requestUrl(const QString &shopUrl, const QString &scriptPath)
{
    // The credentials are taken apart by our own rule first: a URL parser
    // would end the authority at a "/" in the password.
    const AddressCredentials typed = splitAddressCredentials(shopUrl);
    // One "/" between them, as the address ends with one or not: a proxy
    // passes the path on as it is given ("//admin/").
    const bool twoSlashes = typed.address.endsWith(u'/') && scriptPath.startsWith(u'/');
    QUrl url(typed.address + QStringView(scriptPath).mid(twoSlashes ? 1 : 0), QUrl::TolerantMode);
    // Before the user info is set: setting it clears the fault of a port past
    // 65535, which would then be dropped and the login sent to the scheme's port.
    if (!url.isValid())
        return std::nullopt;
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

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSchemeCharacter(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// Where the host begins: after a scheme ("http://") that begins the address,
// or at its start. A scheme is looked for nowhere else: a "://" further on
// belongs to a password or a path.
qsizetype hostStartOf(QStringView url)
{
    if (url.isEmpty() || !isAsciiLetter(url.front()))
        return 0;
    qsizetype i = 1;
    while (i < url.size() && isSchemeCharacter(url.at(i)))
        ++i;
    return url.mid(i).startsWith(u"://") ? i + 3 : 0;
}

qsizetype nextDelimiter(QStringView url, qsizetype from)
{
    for (qsizetype i = from; i < url.size(); ++i) {
        if (QStringView(u"/?#").contains(url.at(i)))
            return i;
    }
    return url.size();
}

bool isAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A host, and maybe ":" and a port of digits alone, as an address without a
// user name has it. The port is taken as a browser reads it: empty (the
// scheme's own), 0 or past 65535 it is still a port, so such an address
// reads this way too and is not sent to a host after a later "@". A second
// ":" makes no port ("u:pa:" is no host, as "u:pa://x@host" shows).
bool isHostAndPort(QStringView text)
{
    if (text.isEmpty() || text.contains(u'@'))
        return false;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0 || text.contains(u']'))
        return text.front() != u':';
    return colon > 0 && isAsciiDigits(text.mid(colon + 1));
}

// Every way the address reads (see the header), in the order of where its
// user name and password end: -1 for the reading without them, else the
// "@" that ends them. The check and the split both go by this list, so an
// address judged to read one way is taken apart that way.
QList<qsizetype> readingsOf(QStringView url)
{
    QList<qsizetype> readings;
    const qsizetype hostStart = hostStartOf(url);
    if (isHostAndPort(url.mid(hostStart, nextDelimiter(url, hostStart) - hostStart)))
        readings.append(-1);
    for (qsizetype at = url.indexOf(u'@', hostStart); at >= 0; at = url.indexOf(u'@', at + 1)) {
        const QStringView userInfo = url.mid(hostStart, at - hostStart);
        const qsizetype colon = userInfo.indexOf(u':');
        const QStringView user = colon < 0 ? userInfo : userInfo.left(colon);
        // An "@" right after the scheme ends an empty user info, as in a browser.
        if (nextDelimiter(user, 0) < user.size())
            continue;
        const QStringView host = url.mid(at + 1, nextDelimiter(url, at + 1) - at - 1);
        if (host.isEmpty() || host.contains(u'@'))
            continue;
        // The address left must begin as this one does: without a scheme of
        // its own, what follows the "@" cannot start one ("u:p@h://x").
        if (hostStart == 0 && hostStartOf(url.mid(at + 1)) > 0)
            continue;
        readings.append(at);
    }
    return readings;
}

AddressCredentials splitAt(const QString &url, qsizetype at)
{
    if (at < 0)
        return {url, {}};
    const qsizetype hostStart = hostStartOf(url);
    return {url.left(hostStart) + url.mid(at + 1), url.mid(hostStart, at - hostStart)};
}

} // namespace

AddressCredentials splitAddressCredentials(const QString &url)
{
    // Done on the text, so the address keeps every other character as typed.
    const QList<qsizetype> readings = readingsOf(url);
    return splitAt(url, readings.isEmpty() ? -1 : readings.front());
}

QString addressWithoutCredentials(const QString &url)
{
    const QList<qsizetype> readings = readingsOf(url);
    // Of an address of no reading nothing tells what stands before an "@":
    // all of it up to the last one is left out.
    return splitAt(url, readings.isEmpty() ? url.lastIndexOf(u'@') : readings.back()).address;
}

bool addressSplitIsCertain(const QString &url)
{
    const QList<qsizetype> readings = readingsOf(url);
    // An address of no reading (nothing typed, no host) is kept as typed:
    // certain unless an "@" in it may end a password.
    return readings.size() == 1 || (readings.isEmpty() && !url.contains(u'@'));
}

QString uncertainAddressMessage()
{
    return u"Адрес интернет-магазина не сохранен: в нем нельзя однозначно определить, где кончается пароль.\n"
           u"Запишите в пароле сайта символы \"@\", \"/\", \"?\" и \"#\" как \"%40\", \"%2F\", \"%3F\" и \"%23\"."_s;
}

namespace {

QString portOutOfRangeMessage()
{
    return u"Адрес интернет-магазина не сохранен: номер порта в нем больше 65535."_s;
}

QString passwordWithoutLoginMessage()
{
    return u"Адрес интернет-магазина не сохранен: в нем указан пароль сайта без имени пользователя.\n"
           u"Запишите имя пользователя перед \":\" или уберите пароль из адреса."_s;
}

// The port typed after the host of an address without a user name, as
// written; empty when there is none. A ":" inside "[...]" belongs to the host.
QStringView portOf(QStringView address)
{
    const qsizetype hostStart = hostStartOf(address);
    const QStringView host = address.mid(hostStart, nextDelimiter(address, hostStart) - hostStart);
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon < 0 || colon < host.lastIndexOf(u']'))
        return {};
    return host.mid(colon + 1);
}

bool isPortPastRange(QStringView port)
{
    if (port.isEmpty() || !isAsciiDigits(port))
        return false;
    bool number = false;
    const qulonglong value = port.toULongLong(&number);
    return !number || value > 65535;
}

} // namespace

QString addressRefusal(const QString &url)
{
    if (!addressSplitIsCertain(url))
        return uncertainAddressMessage();
    const AddressCredentials apart = splitAddressCredentials(url);
    if (isPortPastRange(portOf(apart.address)))
        return portOutOfRangeMessage();
    // Kept apart, the password would have no login to go with, and be lost.
    const Login login = loginOf(apart.userInfo);
    if (login.user.isEmpty() && !login.password.isEmpty())
        return passwordWithoutLoginMessage();
    return {};
}

void requireSavableAddress(const QString &url)
{
    const QString refusal = addressRefusal(url);
    if (!refusal.isEmpty())
        throw platform::Failure(refusal);
}

namespace {

// Where a proxy's host begins: after a scheme its connection supports, at
// the very start; any other text before "://" is a login ("admin://s3cret@proxy").
qsizetype proxyHostStartOf(QStringView proxy)
{
    for (const QStringView scheme : {u"http://", u"https://", u"socks4://", u"socks4a://", u"socks5://",
                                     u"socks5h://"}) {
        if (proxy.startsWith(scheme, Qt::CaseInsensitive))
            return scheme.size();
    }
    return 0;
}

} // namespace

AddressCredentials splitProxyCredentials(const QString &proxy)
{
    const qsizetype hostStart = proxyHostStartOf(proxy);
    const qsizetype at = proxy.lastIndexOf(u'@');
    if (at < hostStart)
        return {proxy, {}};
    return {proxy.left(hostStart) + proxy.mid(at + 1), proxy.mid(hostStart, at - hostStart)};
}

QString joinAddressCredentials(const QString &address, const QString &userInfo)
{
    if (userInfo.isEmpty())
        return address;
    const qsizetype hostStart = hostStartOf(address);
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

QString missingPasswordCode(const ConnectionSettings &settings)
{
    if (settings.passwordUnread)
        return kPasswordMissing;
    if (settings.sitePasswordUnread)
        return kSitePasswordMissing;
    if (settings.proxyPasswordUnread)
        return kProxyPasswordMissing;
    return {};
}

QString siteLoginOf(const QString &url)
{
    if (!addressSplitIsCertain(url))
        return {};
    return loginOf(splitAddressCredentials(url).userInfo).user;
}

namespace {

// The text with each of `characters` written as "%XX".
QString percentWritten(const QString &text, QStringView characters)
{
    QString written;
    for (const QChar c : text) {
        if (characters.contains(c))
            written += u'%' + QString::number(c.unicode(), 16).toUpper();
        else
            written += c;
    }
    return written;
}

} // namespace

QString siteLoginInAddress(const QString &login)
{
    return percentWritten(login, u":/?#");
}

QString withSiteLogin(const QString &address, const QString &login)
{
    return joinAddressCredentials(address, siteLoginInAddress(login));
}

QString sitePasswordInAddress(const QString &typed)
{
    return percentWritten(typed, u"%@/?#");
}

bool lacksSitePassword(const QString &url)
{
    const AddressCredentials typed = splitAddressCredentials(url);
    return !typed.userInfo.isEmpty() && !typed.userInfo.contains(u':') && addressSplitIsCertain(url);
}

QString withSitePassword(const QString &url, const QString &passwordInAddress)
{
    if (!lacksSitePassword(url))
        return url;
    const AddressCredentials typed = splitAddressCredentials(url);
    return joinAddressCredentials(typed.address, typed.userInfo + u':' + passwordInAddress);
}

void ConnectionStore::forgetPassword() const
{
    platform::secretStore().remove(passwordKey());
}

void ConnectionStore::forgetProxyPassword() const
{
    platform::secretStore().remove(proxyPasswordKey());
}

void ConnectionStore::forgetSitePassword() const
{
    platform::secretStore().remove(sitePasswordKey());
}

SiteAddress siteAddressOf(const QString &stored, const std::optional<QString> &fileLogin,
                          const std::optional<QString> &password, const QString &keptWhole)
{
    // An address the file holds with the site's login alone (a file mended
    // up to that point by a run that then ended, or so written by hand) and
    // one an older version's whole "user:pass" gives with a login alone want
    // the password as a saved one does: sent with an empty one, a request
    // would only be refused.
    if (holdsCredentials(stored) || !addressSplitIsCertain(stored))
        return {stored, lacksSitePassword(stored)};
    if (!fileLogin) {
        const QString url = withKeptCredentials(stored, keptWhole);
        return {url, lacksSitePassword(url)};
    }
    if (fileLogin->isEmpty())
        return {stored, false};
    if (!password)
        return {withSiteLogin(stored, *fileLogin), true};
    // A login typed without a password ("http://admin@host/") has an empty one.
    const QString login = siteLoginInAddress(*fileLogin);
    return {joinAddressCredentials(stored, password->isEmpty() ? login : login + u':' + *password), false};
}

platform::SecretAsker sitePasswordAsker(platform::SecretAsker ask)
{
    return [typedAsker = std::move(ask)](const platform::SecretQuestion &question) {
        std::optional<QString> typed = typedAsker(question);
        if (typed)
            *typed = sitePasswordInAddress(*typed);
        return typed;
    };
}

bool ConnectionStore::keepSitePassword(const QString &typed, bool sitePasswordUnread) const
{
    if (sitePasswordUnread && lacksSitePassword(typed))
        return true;
    const Login login = loginOf(splitAddressCredentials(typed).userInfo);
    platform::SecretStore &store = platform::secretStore();
    const bool written = store.write(sitePasswordKey(), login.password);
    if (written)
        store.remove(keptWholeKey());
    return written || login.password.isEmpty();
}

bool ConnectionStore::keepSecret(const QString &key, const QString &value)
{
    return platform::secretStore().write(key, value) || value.isEmpty();
}

bool ConnectionStore::keepProxySecrets(const ConnectionSettings &apart, const QString &loginKey,
                                       const QString &typedKey) const
{
    platform::SecretStore &store = platform::secretStore();
    const bool kept = apart.proxyPasswordUnread || keepSecret(proxyPasswordKey(), apart.proxyPassword);
    store.write(loginKey, apart.proxyLogin);
    store.remove(typedKey);
    return kept;
}

ConnectionSettings ConnectionStore::withProxyApart(ConnectionSettings loaded, const QString &kept)
{
    if (!loaded.proxy.contains(u'@'))
        loaded.proxy = joinAddressCredentials(loaded.proxy, kept);
    return proxyCredentialsApart(std::move(loaded));
}

namespace {

// Whether load() takes apart the user name and password that the file's
// shop address holds. An address that a save refuses is left as it is: one
// that reads more than one way could only have part of its password moved,
// and a password without a login would be kept where no load finds it.
bool takenApartAtLoad(const QString &storedUrl)
{
    return holdsCredentials(storedUrl) && addressRefusal(storedUrl).isEmpty();
}

} // namespace

void ConnectionStore::dropTypedPasswordsFromFile(const QString &storedUrl, const QString &storedProxy) const
{
    // Each address keeps its user name until keepTypedCredentialsApart()
    // moves it beside the address: should the program end before, the next
    // load finds the login alone in the address, and the first request asks
    // for the password (siteAddressOf() and the proxy's login without its
    // password want it as when no keyring gives it).
    try {
        const AddressCredentials url = splitAddressCredentials(storedUrl);
        if (takenApartAtLoad(storedUrl) && url.userInfo.contains(u':'))
            writeConnectValue(u"ShopUrl"_s, withSiteLogin(url.address, loginOf(url.userInfo).user));
    } catch (const platform::Failure &) {
    }
    try {
        const AddressCredentials proxy = splitProxyCredentials(storedProxy);
        if (proxy.userInfo.contains(u':'))
            writeConnectValue(u"EProxy"_s,
                              joinAddressCredentials(proxy.address, loginOf(proxy.userInfo).user));
    } catch (const platform::Failure &) {
    }
}

void ConnectionStore::keepTypedCredentialsApart(const QString &storedUrl, const QString &storedProxy,
                                                bool siteLoginInFile, const ConnectionSettings &loaded) const
{
    // Mended at load, not at the next save, which may never come. A file
    // that cannot be written (read-only, a full disk) keeps them until a
    // later load; this run has them in the settings loaded either way.
    try {
        // An address with the login alone keeps no empty password, which
        // would be sent instead of the question.
        if (takenApartAtLoad(storedUrl))
            saveAddress(storedUrl, loaded.sitePasswordUnread);
        else if (!siteLoginInFile && takenApartAtLoad(loaded.url))
            saveAddress(loaded.url, loaded.sitePasswordUnread);
    } catch (const platform::Failure &) {
    }
    try {
        if (!splitProxyCredentials(storedProxy).userInfo.isEmpty())
            saveProxy(loaded);
    } catch (const platform::Failure &) {
    }
}

void ShopConnectionStore::forgetPassword() const
{
    if (m_savePassword)
        platform::secretStore().remove(passwordKey());
    else
        platform::forgetForThisRun(passwordKey());
}

void ShopConnectionStore::forgetProxyPassword() const
{
    if (m_savePassword)
        platform::secretStore().remove(proxyPasswordKey());
    else
        platform::forgetForThisRun(proxyPasswordKey());
}

void ShopConnectionStore::forgetSitePassword() const
{
    if (m_savePassword)
        platform::secretStore().remove(sitePasswordKey());
    else
        platform::forgetForThisRun(sitePasswordKey());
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
    // The site's login is in the file whether or not the shop keeps its
    // passwords: a login is no password.
    const bool siteLoginInFile = ShopIniContains(m_shopDir, section, kSiteLoginKey);
    const std::optional<QString> siteLogin =
        siteLoginInFile ? std::optional(ReadShopIni(m_shopDir, section, kSiteLoginKey)) : std::nullopt;
    dropTypedPasswordsFromFile(storedUrl, storedProxy);
    std::optional<QString> proxyPassword;
    std::optional<QString> sitePassword;
    QString keptProxyUserInfo;
    QString keptUrlUserInfo;
    if (m_savePassword) {
        platform::SecretStore &store = platform::secretStore();
        const std::optional<QString> password = store.read(secretKey(u"Password"_s));
        s.password = password.value_or(QString());
        s.passwordUnread = !password;
        if (!loginInFile)
            s.proxyLogin = store.read(secretKey(u"ProxyLogin"_s)).value_or(QString());
        proxyPassword = store.read(secretKey(u"ProxyPass"_s));
        sitePassword = store.read(sitePasswordKey());
        keptUrlUserInfo = store.read(keptWholeKey()).value_or(QString());
        keptProxyUserInfo = store.read(secretKey(u"ProxyUserInfo"_s)).value_or(QString());
    }
    // A shop that keeps no passwords has none to read: the site's is asked
    // for like one the keyring cannot give.
    const SiteAddress site = siteAddressOf(storedUrl, siteLogin, sitePassword, keptUrlUserInfo);
    s.url = site.url;
    s.sitePasswordUnread = site.passwordUnread;
    // A shop that keeps no passwords has none to read: its proxy's is asked
    // for like one the keyring cannot give.
    s.proxyPassword = proxyPassword.value_or(QString());
    s = withProxyApart(std::move(s), keptProxyUserInfo);
    s.proxyPasswordUnread = !proxyPassword && s.proxyPassword.isEmpty() && proxyWantsPassword(s);
    keepTypedCredentialsApart(storedUrl, storedProxy, siteLoginInFile, s);
    return s;
}

QString ShopConnectionStore::shopAddress(const QString &shopDir)
{
    return addressWithoutCredentials(ReadShopIni(shopDir, u"Connect"_s, u"ShopUrl"_s, defaultShopUrl()));
}

bool ShopConnectionStore::saveAddress(const QString &typed, bool sitePasswordUnread) const
{
    const AddressCredentials apart = splitAddressCredentials(typed);
    // The secret store first: a file being mended holds the only copy of
    // the password until the keyring (or this run) has it.
    const bool kept = !m_savePassword || keepSitePassword(typed, sitePasswordUnread);
    WriteShopIni(m_shopDir, u"Connect"_s, loginOf(apart.userInfo).user, kSiteLoginKey);
    WriteShopIni(m_shopDir, u"Connect"_s, apart.address, u"ShopUrl"_s);
    return kept;
}

void ShopConnectionStore::writeConnectValue(const QString &key, const QString &value) const
{
    WriteShopIni(m_shopDir, u"Connect"_s, value, key);
}

bool ShopConnectionStore::saveProxy(const ConnectionSettings &apart) const
{
    const bool kept =
        !m_savePassword || keepProxySecrets(apart, secretKey(u"ProxyLogin"_s), secretKey(u"ProxyUserInfo"_s));
    WriteShopIni(m_shopDir, u"Connect"_s, apart.proxyLogin, kProxyLoginKey);
    WriteShopIni(m_shopDir, u"Connect"_s, apart.proxy, u"EProxy"_s);
    return kept;
}

bool ShopConnectionStore::save(const ConnectionSettings &settings) const
{
    requireSavableAddress(settings.url);
    const ConnectionSettings s = proxyCredentialsApart(settings);
    bool ok = saveAddress(s.url, s.sitePasswordUnread);
    ok = saveProxy(s) && ok;
    WriteShopIni(m_shopDir, u"Connect"_s, s.port, u"EPort"_s);
    if (!m_savePassword)
        return ok;
    return keepSecret(secretKey(u"Password"_s), s.password) && ok;
}

QStringList ShopConnectionStore::secretNames()
{
    return {u"Password"_s, u"ProxyLogin"_s, u"ProxyPass"_s, u"UrlPassword"_s, u"UrlUserInfo"_s, u"ProxyUserInfo"_s};
}

void ShopConnectionStore::forgetSecrets() const
{
    // Also what was typed this run where no keyring runs.
    platform::SecretStore &store = platform::secretStore();
    for (const QString &name : secretNames())
        store.remove(secretKey(name));
}

} // namespace core::channel
