#include "crawl/profiles/ProfileBook.h"

#include "core/channel/ConnectionSettings.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

constexpr const char *kKeyringAttribute = "keyring";

bool isNamedProfile(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), "Profile") == 0 &&
           !platform::Xml::attributeText(node, "name").isEmpty();
}

QString secretName(const QString &key, const char *which)
{
    return u"Vendcrawl/"_s + key + u'/' + QString::fromLatin1(which);
}

// The site's password typed into the shop's address, whose user name (the
// site's login) the file keeps beside the address ("urllogin"); what an
// earlier version kept whole of a user name and password typed into the
// shop's address; and of those typed into the proxy's, which now go to the
// proxy's login ("plogin") and password ("ppass").
constexpr const char *kSitePassword = "urlpass";
constexpr const char *kSiteLogin = "urllogin";
constexpr const char *kAddressSecret = "urlinfo";
constexpr const char *kProxySecret = "proxyinfo";

// An address that the editor would not save is left as it is: one that reads
// more than one way could only have part of its password moved, and a
// password without a login would be kept where no load finds it.
bool urlHoldsCredentials(const pugi::xml_node &profile)
{
    const QString url = platform::Xml::attributeText(profile, "url");
    return core::channel::holdsCredentials(url) && core::channel::addressRefusal(url).isEmpty();
}

bool proxyHoldsCredentials(const pugi::xml_node &profile)
{
    return !core::channel::splitProxyCredentials(platform::Xml::attributeText(profile, "proxy")).userInfo.isEmpty();
}

// Keeps one secret of the profile whose keyring key is `key`; an empty one is
// removed. False when the keyring could not take it: this run's memory has it.
bool keepSecret(const QString &key, const char *which, const QString &value)
{
    const QString name = secretName(key, which);
    if (value.isEmpty()) {
        platform::secretStore().remove(name);
        return true;
    }
    return platform::secretStore().write(name, value);
}

// What a store of an older version, or one edited by hand, keeps in plain
// text: a password, or a user name and password typed into an address.
bool holdsPlainSecrets(const pugi::xml_node &profile)
{
    return profile.attribute("password") || profile.attribute("ppass") || urlHoldsCredentials(profile) ||
           proxyHoldsCredentials(profile);
}

// The site's login the file keeps beside the address; nothing in a profile
// of an older version, which kept it whole with the password.
std::optional<QString> siteLoginOf(const pugi::xml_node &profile)
{
    if (!profile.attribute(kSiteLogin))
        return std::nullopt;
    return platform::Xml::attributeText(profile, kSiteLogin);
}

// A proxy with a login, which needs its password.
bool proxyWantsPassword(const pugi::xml_node &profile)
{
    core::channel::ConnectionSettings proxy;
    proxy.proxy = platform::Xml::attributeText(profile, "proxy");
    proxy.proxyLogin = platform::Xml::attributeText(profile, "plogin");
    return core::channel::proxyWantsPassword(proxy);
}

} // namespace

QString ProfileBook::defaultStorePath()
{
    return QDir(platform::Paths::userDir()).filePath(u"PriceProfiles.xml"_s);
}

QString ProfileBook::noKeyringMessage()
{
    return u"Пароли профайла не сохранены: хранилище паролей рабочего стола недоступно.\n"
           u"Пароли действуют до закрытия программы; в файл профайлов они не записываются."_s;
}

pugi::xml_node ProfileBook::root() const
{
    return m_store.current().parent();
}

void ProfileBook::writeDefaultStore()
{
    // The default profile carries its pace as a new one does.
    pugi::xml_node profile = root().child("Profile");
    platform::Xml::setAttribute(profile, "instr_how", u"500"_s);
    platform::Xml::setAttribute(profile, "uptime", u"60"_s);
    writeStore();
}

void ProfileBook::writeStore()
{
    m_store.save();
    // The owner's alone, as the shop's own files.
    QFile::setPermissions(m_store.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString ProfileBook::open(const QString &path)
{
    m_current = 0;
    const bool existed = QFile::exists(path);
    QString note = m_store.open(path, exchange::ProfileChoice::First);
    if (!note.isEmpty()) {
        // The shared store keeps the damaged file aside on its first write.
        writeDefaultStore();
        return note + u"\nФайл сохранен как "_s + QDir::toNativeSeparators(path + u".bak"_s) + u'.';
    }
    if (!existed) {
        writeDefaultStore();
        return {};
    }
    // The store itself accepts any children; a price profile store holds only
    // named profiles, and anything else means it is not one.
    for (const pugi::xml_node &child : root().children()) {
        if (child.type() == pugi::node_element && !isNamedProfile(child)) {
            const QString kept = path + u".bak"_s;
            QFile::remove(kept);
            if (!QFile::rename(path, kept))
                throw platform::Failure(u"Не удалось сохранить поврежденный файл %1 как %2."_s.arg(
                    QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)));
            m_store.open(path, exchange::ProfileChoice::First);
            writeDefaultStore();
            return u"Файл профайлов %1 не прочитан: в нем есть элемент, который не является профайлом с "
                   u"именем.\n"
                   u"Файл сохранен как %2."_s.arg(QDir::toNativeSeparators(path),
                                                  QDir::toNativeSeparators(kept));
        }
    }
    // A store that holds a password in plain text (an older version's, or
    // one edited by hand) is mended at once, not at the next change, which
    // may never come. Without a keyring they last for this run, and the user
    // is told so as when saving.
    return mendPlainSecrets() ? QString() : noKeyringMessage();
}

QStringList ProfileBook::names() const
{
    return m_store.names();
}

int ProfileBook::count() const
{
    return m_store.count();
}

pugi::xml_node ProfileBook::profile(int index) const
{
    int i = 0;
    for (const pugi::xml_node &child : root().children("Profile")) {
        if (i++ == index)
            return child;
    }
    return {};
}

void ProfileBook::choose(int index)
{
    m_current = index >= 0 && index < count() ? index : 0;
}

void ProfileBook::addProfile()
{
    const QString name = exchange::ProfileStore::defaultName() + u' ' + QString::number(count() + 1);
    pugi::xml_node added = root().append_child("Profile");
    platform::Xml::setAttribute(added, "name", name);
    platform::Xml::setAttribute(added, "instr_how", u"500"_s);
    platform::Xml::setAttribute(added, "uptime", u"60"_s);
    m_current = count() - 1;
}

void ProfileBook::dropLast(int previous)
{
    pugi::xml_node last = root().last_child();
    while (last && !(last.type() == pugi::node_element && std::strcmp(last.name(), "Profile") == 0))
        last = last.previous_sibling();
    if (last && count() > 1) {
        forgetSecrets(last);
        root().remove_child(last);
    }
    choose(previous);
}

bool ProfileBook::remove(int index)
{
    if (count() <= 1)
        return false;
    const pugi::xml_node gone = profile(index);
    if (!gone)
        return false;
    forgetSecrets(gone);
    pugi::xml_node profiles = root();
    profiles.remove_child(gone);
    // The shared store's own choice must not point at the removed element.
    m_store.choose(names().value(0));
    m_current = 0;
    return true;
}

bool ProfileBook::nameTaken(const QString &name, int except) const
{
    const QStringList all = names();
    for (int i = 0; i < all.size(); ++i) {
        if (i != except && all.at(i) == name)
            return true;
    }
    return false;
}

QString ProfileBook::keyOf(pugi::xml_node profile, bool create) const
{
    QString key = platform::Xml::attributeText(profile, kKeyringAttribute);
    if (key.isEmpty() && create) {
        key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        platform::Xml::setAttribute(profile, kKeyringAttribute, key);
    }
    return key;
}

QString ProfileBook::secret(const pugi::xml_node &profile, const char *which) const
{
    // An older store keeps it in plain text until it is next saved.
    if (profile.attribute(which))
        return platform::Xml::attributeText(profile, which);
    const QString key = keyOf(profile, false);
    if (key.isEmpty())
        return {};
    // Also what was typed this run where no keyring could keep it.
    return platform::secretStore().read(secretName(key, which)).value_or(QString());
}

QString ProfileBook::address(const pugi::xml_node &profile) const
{
    const std::optional<QString> password =
        sitePasswordUnread(profile) ? std::nullopt : std::optional(secret(profile, kSitePassword));
    return core::channel::siteAddressOf(platform::Xml::attributeText(profile, "url"), siteLoginOf(profile),
                                        password, secret(profile, kAddressSecret))
        .url;
}

QString ProfileBook::proxy(const pugi::xml_node &profile) const
{
    const QString stored = platform::Xml::attributeText(profile, "proxy");
    if (stored.contains(u'@'))
        return stored;
    return core::channel::joinAddressCredentials(stored, secret(profile, kProxySecret));
}

core::channel::ConnectionSettings ProfileBook::connection(const pugi::xml_node &profile) const
{
    core::channel::ConnectionSettings s;
    s.url = address(profile);
    s.password = secret(profile, "password");
    s.proxy = proxy(profile);
    s.port = platform::Xml::attributeText(profile, "port");
    s.proxyLogin = platform::Xml::attributeText(profile, "plogin");
    s.proxyPassword = secret(profile, "ppass");
    s.proxyPasswordUnread = proxyPasswordUnread(profile);
    s.sitePasswordUnread = sitePasswordUnread(profile);
    return s;
}

bool ProfileBook::secretUnread(const pugi::xml_node &profile, const char *which,
                               const QSet<QString> &refused) const
{
    if (profile.attribute(which))
        return false;
    const QString key = keyOf(profile, false);
    if (key.isEmpty())
        return false;
    if (refused.contains(key))
        return true;
    // With a keyring running, a missing entry is a password never given.
    return !platform::secretStore().read(secretName(key, which)) && !platform::secretStore().isAvailable();
}

bool ProfileBook::passwordUnread(const pugi::xml_node &profile) const
{
    return secretUnread(profile, "password", m_refused);
}

bool ProfileBook::proxyPasswordUnread(const pugi::xml_node &profile) const
{
    return proxyWantsPassword(profile) && secretUnread(profile, "ppass", m_proxyRefused);
}

bool ProfileBook::sitePasswordUnread(const pugi::xml_node &profile) const
{
    // An address not yet mended carries its own.
    const QString url = platform::Xml::attributeText(profile, "url");
    return !siteLoginOf(profile).value_or(QString()).isEmpty() && !core::channel::holdsCredentials(url) &&
           core::channel::addressSplitIsCertain(url) && secretUnread(profile, kSitePassword, m_siteRefused);
}

bool ProfileBook::passwordRefused(const pugi::xml_node &profile) const
{
    const QString key = keyOf(profile, false);
    return !key.isEmpty() &&
           (m_refused.contains(key) || m_proxyRefused.contains(key) || m_siteRefused.contains(key));
}

QStringList ProfileBook::profilesWithUnreadPassword() const
{
    QStringList names;
    for (const pugi::xml_node &profile : root().children("Profile")) {
        if (passwordUnread(profile) || sitePasswordUnread(profile) || proxyPasswordUnread(profile))
            names.append(platform::Xml::attributeText(profile, "name"));
    }
    return names;
}

std::optional<QString> ProfileBook::askSecret(const pugi::xml_node &profile, const char *which,
                                              QSet<QString> &refused, const QString &whose,
                                              const QString &purpose, const platform::SecretAsker &ask) const
{
    const QString key = keyOf(profile, false);
    std::optional<QString> typed = platform::secretOrAsk({secretName(key, which), whose, purpose}, ask);
    // Given again: the refusal is over.
    if (typed)
        refused.remove(key);
    return typed;
}

std::optional<QString> ProfileBook::askPassword(const pugi::xml_node &profile,
                                                const platform::SecretAsker &ask) const
{
    if (!passwordUnread(profile))
        return secret(profile, "password");
    return askSecret(
        profile, "password", m_refused,
        u"Профайл \"%1\""_s.arg(platform::Xml::attributeText(profile, "name")),
        u"Пароль для отправки прайс-листа на сервер магазина (задается кнопкой \"Редактировать\" в окне \"Настройки профайла\")."_s,
        ask);
}

std::optional<QString> ProfileBook::askProxyPassword(const pugi::xml_node &profile,
                                                     const platform::SecretAsker &ask) const
{
    if (!proxyPasswordUnread(profile))
        return secret(profile, "ppass");
    return askSecret(
        profile, "ppass", m_proxyRefused,
        u"Профайл \"%1\", прокси-сервер %2, логин \"%3\""_s.arg(
            platform::Xml::attributeText(profile, "name"),
            core::channel::splitProxyCredentials(platform::Xml::attributeText(profile, "proxy")).address,
            platform::Xml::attributeText(profile, "plogin")),
        u"Пароль прокси-авторизации для отправки прайс-листа на сервер магазина (задается кнопкой "
        u"\"Редактировать\" в окне \"Настройки профайла\")."_s,
        ask);
}

std::optional<QString> ProfileBook::askSitePassword(const pugi::xml_node &profile,
                                                    const platform::SecretAsker &ask) const
{
    if (!sitePasswordUnread(profile))
        return secret(profile, kSitePassword);
    // Kept in its form in the address, as one typed there is.
    return askSecret(profile, kSitePassword, m_siteRefused,
                     u"Профайл \"%1\", сайт %2, логин \"%3\""_s.arg(
                         platform::Xml::attributeText(profile, "name"),
                         platform::Xml::attributeText(profile, "url"), siteLoginOf(profile).value_or(QString())),
                     u"Пароль для входа на сайт магазина (логин и пароль записываются в адресе магазина в окне "
                     u"\"Настройки профайла\", кнопка \"Редактировать\")."_s,
                     core::channel::sitePasswordAsker(ask));
}

void ProfileBook::forgetSecret(pugi::xml_node profile, const char *which, QSet<QString> &refused)
{
    // A plain value of an older store is dropped too; the key keeps the
    // profile's other secrets where they are.
    profile.remove_attribute(which);
    const QString key = keyOf(profile, true);
    platform::secretStore().remove(secretName(key, which));
    refused.insert(key);
}

void ProfileBook::forgetProxyPassword(pugi::xml_node profile)
{
    if (proxyWantsPassword(profile))
        forgetSecret(profile, "ppass", m_proxyRefused);
}

void ProfileBook::forgetPassword(pugi::xml_node profile)
{
    forgetSecret(profile, "password", m_refused);
}

void ProfileBook::forgetSitePassword(pugi::xml_node profile)
{
    if (!siteLoginOf(profile).value_or(QString()).isEmpty())
        forgetSecret(profile, kSitePassword, m_siteRefused);
}

bool ProfileBook::siteLoginKeptWhole(const pugi::xml_node &profile) const
{
    return !profile.attribute(kSiteLogin) && !secret(profile, kAddressSecret).isEmpty();
}

bool ProfileBook::siteAddressAwaitsPassword(const pugi::xml_node &profile, const QString &url) const
{
    const QString login = core::channel::loginOf(core::channel::splitAddressCredentials(url).userInfo).user;
    return core::channel::lacksSitePassword(url) && siteLoginOf(profile) == login &&
           secretUnread(profile, kSitePassword, m_siteRefused);
}

bool ProfileBook::keepUrlApart(pugi::xml_node profile, const QString &url)
{
    const core::channel::AddressCredentials typed = core::channel::splitAddressCredentials(url);
    const bool awaitsPassword = siteAddressAwaitsPassword(profile, url);
    const QString key = keyOf(profile, true);
    platform::Xml::setAttribute(profile, "url", typed.address);
    platform::Xml::setAttribute(profile, kSiteLogin, core::channel::loginOf(typed.userInfo).user);
    // The address as shown while the password is not at hand: the password
    // kept and the refusal stay, so the next run asks for it instead of
    // sending the login with an empty one.
    if (awaitsPassword)
        return true;
    m_siteRefused.remove(key);
    // Kept even empty (a login typed without a password): this run has it at
    // hand then, as a store of a program's settings keeps it. What an older
    // version kept whole goes only once the password has its own key.
    const QString password = core::channel::loginOf(typed.userInfo).password;
    const bool written = platform::secretStore().write(secretName(key, kSitePassword), password);
    if (written)
        platform::secretStore().remove(secretName(key, kAddressSecret));
    return written || password.isEmpty();
}

QString ProfileBook::takeProxyApart(pugi::xml_node profile, const QString &ppass)
{
    const core::channel::AddressCredentials typed = core::channel::splitProxyCredentials(proxy(profile));
    platform::secretStore().remove(secretName(keyOf(profile, true), kProxySecret));
    if (typed.userInfo.isEmpty())
        return ppass;
    platform::Xml::setAttribute(profile, "proxy", typed.address);
    const core::channel::Login login = core::channel::loginOf(typed.userInfo);
    if (platform::Xml::attributeText(profile, "plogin").isEmpty())
        platform::Xml::setAttribute(profile, "plogin", login.user);
    return ppass.isEmpty() ? login.password : ppass;
}

bool ProfileBook::setSecrets(pugi::xml_node profile, const QString &password, const QString &ppass)
{
    profile.remove_attribute("password");
    profile.remove_attribute("ppass");
    const QString key = keyOf(profile, true);
    m_refused.remove(key);
    m_proxyRefused.remove(key);
    bool kept = keepSecret(key, "password", password);
    // A login and password typed into the proxy's address go with the proxy's own.
    kept = keepSecret(key, "ppass", takeProxyApart(profile, ppass)) && kept;
    // The shop's address keeps no user name or password: they go with the others.
    return keepUrlApart(profile, platform::Xml::attributeText(profile, "url")) && kept;
}

bool ProfileBook::keepPlainApart(pugi::xml_node profile)
{
    // Only what the file holds moves: the profile's other secrets stay where
    // they are.
    const QString key = keyOf(profile, true);
    const QString ppass = secret(profile, "ppass");
    bool kept = true;
    for (const char *which : {"password", "ppass"}) {
        if (!profile.attribute(which))
            continue;
        const QString value = platform::Xml::attributeText(profile, which);
        profile.remove_attribute(which);
        kept = keepSecret(key, which, value) && kept;
    }
    if (proxyHoldsCredentials(profile)) {
        if (const QString typed = takeProxyApart(profile, ppass); typed != ppass)
            kept = keepSecret(key, "ppass", typed) && kept;
    }
    // An older profile's login and password kept whole go apart as typed ones.
    if (urlHoldsCredentials(profile) || siteLoginKeptWhole(profile))
        kept = keepUrlApart(profile, address(profile)) && kept;
    return kept;
}

bool ProfileBook::mendPlainSecrets()
{
    bool mended = false;
    bool kept = true;
    for (pugi::xml_node profile : root().children("Profile")) {
        if (holdsPlainSecrets(profile) || siteLoginKeptWhole(profile)) {
            kept = keepPlainApart(profile) && kept;
            mended = true;
        }
    }
    if (!mended)
        return true;
    try {
        writeStore();
    } catch (const platform::Failure &) {
        // A store that cannot be written keeps them until a later start; this
        // run reads them from the keyring or its own memory either way.
    }
    return kept;
}

void ProfileBook::forgetSecrets(const pugi::xml_node &profile)
{
    const QString key = keyOf(profile, false);
    if (key.isEmpty())
        return;
    for (const char *which : {"password", "ppass", kSitePassword, kAddressSecret, kProxySecret})
        platform::secretStore().remove(secretName(key, which));
}

bool ProfileBook::migratePlainSecrets()
{
    bool allKept = true;
    for (pugi::xml_node profile : root().children("Profile")) {
        if (holdsPlainSecrets(profile) || siteLoginKeptWhole(profile))
            allKept = keepPlainApart(profile) && allKept;
    }
    return allKept;
}

void ProfileBook::save()
{
    const bool kept = migratePlainSecrets();
    writeStore();
    if (!kept)
        throw platform::Failure(noKeyringMessage());
}

} // namespace crawl
