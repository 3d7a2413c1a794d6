/*
 * Reads and writes the desk's INI settings, and each call opens the file through platform::IniFile
 * in private mode. It also loads and saves the connection settings, which are split between the
 * INI [Connect] section and the secret store. load gathers the plain values from the file, takes
 * the passwords and older copies of logins from the secret store, and passes them through the base
 * store's helpers that deal with credentials typed into addresses. save goes the other way,
 * putting each secret in the store before its plain value goes to the file, and returns false when
 * a secret could not be kept.
 */
#include "clerk/DeskSettings.h"

#include "Version.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"

using namespace Qt::StringLiterals;

namespace clerk {

namespace {

// The rows per mirror part when the setting cannot be used.
constexpr int kDefaultPartSize = 1125;
const QString kConnect = u"Connect"_s;

} // namespace

QString DeskSettings::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    // A fresh IniFile is built for each call, so a value another call wrote is seen at once; this
    // object caches nothing.
    return platform::IniFile(m_iniFile, platform::IniFile::Access::Private).read(section, key, defaultValue);
}

bool DeskSettings::contains(const QString &section, const QString &key) const
{
    return platform::IniFile(m_iniFile, platform::IniFile::Access::Private).contains(section, key);
}

void DeskSettings::write(const QString &section, const QString &key, const QString &value) const
{
    platform::IniFile(m_iniFile, platform::IniFile::Access::Private).write(section, key, value);
}

int partSizeOf(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // Examples: " 500 " gives 500 after trimming, while "0", "-3" and "abc" all give 1125.
    return ok && size >= 1 ? size : kDefaultPartSize;
}

int DeskSettings::recordPerSession() const
{
    // The default is passed as text, so a missing key takes the same path as a written one.
    return partSizeOf(read(u"Options"_s, u"RecordPerSession"_s, QString::number(kDefaultPartSize)));
}

QString DeskSettings::managerId() const
{
    return read(u"Main"_s, u"ManagerID"_s, u"0"_s);
}

void DeskSettings::writeManagerId(const QString &id) const
{
    write(u"Main"_s, u"ManagerID"_s, id);
}

QString DeskConnectionStore::secretKey(const QString &value)
{
    // The version text is the prefix of every key; "Password", for example, becomes the version
    // text followed by "/Trader/Password".
    return QString::fromLatin1(vb::kVersionText) + u"/Trader/"_s + value;
}

QString DeskConnectionStore::defaultShopUrl()
{
    return u"http://www.example.com"_s;
}

core::channel::ConnectionSettings DeskConnectionStore::load() const
{
    core::channel::ConnectionSettings s;
    const QString storedUrl = m_settings.read(kConnect, u"ShopUrl"_s, defaultShopUrl());
    const QString storedProxy = m_settings.read(kConnect, u"EProxy"_s);
    s.login = m_settings.read(kConnect, u"Login"_s);
    s.port = m_settings.read(kConnect, u"EPort"_s);
    // A file of an older version has no login: the secret store's copy serves.
    const bool proxyLoginInFile = m_settings.contains(kConnect, core::channel::kProxyLoginKey);
    if (proxyLoginInFile)
        s.proxyLogin = m_settings.read(kConnect, core::channel::kProxyLoginKey);
    // The site's login beside the address (a file of an older version has
    // none: the "user:pass" the secret store keeps whole serves).
    const bool siteLoginInFile = m_settings.contains(kConnect, core::channel::kSiteLoginKey);
    // nullopt lets siteAddressOf tell a file without the key apart from one that holds an empty
    // login.
    const std::optional<QString> siteLogin =
        siteLoginInFile ? std::optional(m_settings.read(kConnect, core::channel::kSiteLoginKey)) : std::nullopt;
    // Runs on the address and the proxy exactly as they were read from the file, before any value
    // is taken apart.
    dropTypedPasswordsFromFile(storedUrl, storedProxy);
    platform::SecretStore &store = platform::secretStore();
    const std::optional<QString> password = store.read(secretKey(u"Password"_s));
    s.password = password.value_or(QString());
    // passwordUnread marks a store that gave no value, as opposed to a stored password that is
    // empty.
    s.passwordUnread = !password;
    if (!proxyLoginInFile)
        s.proxyLogin = store.read(secretKey(u"ProxyLogin"_s)).value_or(QString());
    const std::optional<QString> proxyPassword = store.read(secretKey(u"ProxyPass"_s));
    s.proxyPassword = proxyPassword.value_or(QString());
    const core::channel::SiteAddress site = core::channel::siteAddressOf(
        storedUrl, siteLogin, store.read(sitePasswordKey()), store.read(keptWholeKey()).value_or(QString()));
    s.url = site.url;
    s.sitePasswordUnread = site.passwordUnread;
    s.proxy = storedProxy;
    s = withProxyApart(std::move(s), store.read(secretKey(u"ProxyUserInfo"_s)).value_or(QString()));
    // The proxy password counts as unread only when the store had none, the proxy address gave
    // none either, and the proxy asks for one.
    s.proxyPasswordUnread = !proxyPassword && s.proxyPassword.isEmpty() && core::channel::proxyWantsPassword(s);
    keepTypedCredentialsApart(storedUrl, storedProxy, siteLoginInFile, s);
    return s;
}

bool DeskConnectionStore::saveAddress(const QString &typed, bool sitePasswordUnread) const
{
    const core::channel::AddressCredentials apart = core::channel::splitAddressCredentials(typed);
    // The secret store first: a file being mended holds the only copy of
    // the password until the keyring (or this run) has it.
    const bool kept = keepSitePassword(typed, sitePasswordUnread);
    // Only the user part of the typed address's user info reaches the file; the address without it
    // goes to ShopUrl.
    m_settings.write(kConnect, core::channel::kSiteLoginKey, core::channel::loginOf(apart.userInfo).user);
    m_settings.write(kConnect, u"ShopUrl"_s, apart.address);
    return kept;
}

void DeskConnectionStore::writeConnectValue(const QString &key, const QString &value) const
{
    m_settings.write(kConnect, key, value);
}

bool DeskConnectionStore::saveProxy(const core::channel::ConnectionSettings &apart) const
{
    // The proxy's secrets go to the store first, then its values go to the file, in the same order
    // saveAddress uses.
    const bool kept = keepProxySecrets(apart, secretKey(u"ProxyLogin"_s), secretKey(u"ProxyUserInfo"_s));
    // The proxy's login beside its address, as the manager's login is kept.
    m_settings.write(kConnect, core::channel::kProxyLoginKey, apart.proxyLogin);
    m_settings.write(kConnect, u"EProxy"_s, apart.proxy);
    return kept;
}

bool DeskConnectionStore::save(const core::channel::ConnectionSettings &settings) const
{
    // Checked before anything is written.
    core::channel::requireSavableAddress(settings.url);
    const core::channel::ConnectionSettings s = core::channel::proxyCredentialsApart(settings);
    bool ok = saveAddress(s.url, s.sitePasswordUnread);
    m_settings.write(kConnect, u"Login"_s, s.login);
    // saveProxy sits before && so it runs even when saving the address failed; ok keeps track of
    // every failure.
    ok = saveProxy(s) && ok;
    m_settings.write(kConnect, u"EPort"_s, s.port);
    // keepSecret is also evaluated first, so the password is always stored whatever happened
    // before.
    return keepSecret(secretKey(u"Password"_s), s.password) && ok;
}

} // namespace clerk
