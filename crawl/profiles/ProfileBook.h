#pragma once

// The price profile store of Vendcrawl: "PriceProfiles.xml" (or the file the
// user chose), one "Profile" element per profile in list order, held in memory
// for the program's run and written whole by the commands that change it.
//
// Files, encodings and the damaged-file rule are the shared profile store's
// (exchange::ProfileStore): written as UTF-8 with a declaration, a store
// declared windows-1251 read too. A store that cannot be read, or whose root
// holds anything but named "Profile" elements, is kept aside as "<name>.bak"
// before the default store replaces it.
//
// Profiles are chosen and removed by their place in the list, never by name:
// two profiles may share a name (renamed while editing) and each stays
// reachable.
//
// The proxy's login ("plogin") is kept in the file beside the proxy's address;
// a user name typed into the proxy's address ("user:pass@proxy") becomes that
// login, and its password the proxy password. So is the site's login (the
// user name typed into the shop's address, "http://user:pass@host") beside
// the shop's address ("urllogin"). The storefront password ("password"), the
// proxy password ("ppass") and the site's password are never written to the
// file: they live in the keyring under a random key kept in the profile
// ("keyring"), and the file keeps the addresses without them. A store
// that holds any of them in plain text (an older version's, or one edited by
// hand) is mended when it is opened: they move where a save puts them and the
// store is rewritten at once (a store that cannot be written keeps them until
// a later start). Where no keyring runs they last for the program's run
// (platform::secretStore()). The file is the owner's alone.

#include "core/channel/ConnectionSettings.h"
#include "crawl/profiles/PriceProfile.h"
#include "exchange/common/ProfileStore.h"
#include "platform/SecretStore.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace crawl {

class ProfileBook
{
public:
    // "PriceProfiles.xml" in the per-user folder.
    static QString defaultStorePath();

    // Reads the store at `path`. A missing or damaged store is replaced by the
    // default one and written at once. Returns what the operation log should
    // say (a damaged store kept aside, credentials taken out of an address
    // that no keyring could keep), empty when nothing happened worth
    // saying. Throws platform::Failure when the new store cannot be written.
    QString open(const QString &path);
    const QString &path() const { return m_store.path(); }

    QStringList names() const;
    int count() const;
    pugi::xml_node profile(int index) const;

    // The profile the run and the channel read.
    int currentIndex() const { return m_current; }
    pugi::xml_node current() const { return profile(m_current); }
    // Out of range chooses the first profile.
    void choose(int index);

    // Appends a profile named "По умолчанию N" (N the count after adding) with
    // instr_how 500 and uptime 60, and makes it current.
    void addProfile();
    // Takes the profile just added away again; `previous` becomes current.
    void dropLast(int previous);
    // Removes the profile at `index` with its secrets; the first becomes
    // current. False when it is the only one.
    bool remove(int index);
    // True when `name` is already a profile's name other than the one at
    // `except` (exactly, letter case counts).
    bool nameTaken(const QString &name, int except) const;

    // Writes the whole store. Plain passwords move to the keyring first (when
    // there is one). Throws platform::Failure.
    void save();

    // The two secrets of a profile ("password", "ppass").
    QString secret(const pugi::xml_node &profile, const char *which) const;
    // The shop's address with the site's login and password typed into it
    // put back (the login alone while the password cannot be read, see
    // sitePasswordUnread).
    QString address(const pugi::xml_node &profile) const;
    // The proxy's address ("proxy") the same way.
    QString proxy(const pugi::xml_node &profile) const;
    // The profile's connection as the channel reads it at every request.
    core::channel::ConnectionSettings connection(const pugi::xml_node &profile) const;
    // Keeps both secrets, and those typed into the addresses (taken out of
    // "url" and "proxy": see takeProxyApart). False when the keyring cannot
    // take them: they are then kept for this run of the program only, and
    // never in the file.
    bool setSecrets(pugi::xml_node profile, const QString &password, const QString &ppass);

    // The profile's password is in the keyring, but no keyring runs and
    // nothing was typed this run; or the storefront refused it.
    bool passwordUnread(const pugi::xml_node &profile) const;
    // The storefront refused the profile's password: it is forgotten (the
    // keyring, this run's memory, a plain value of an older store), and the
    // next run asks for it, the timer's retry too (passwordRefused). Giving it
    // again (setSecrets, or the answer to the question) ends that.
    void forgetPassword(pugi::xml_node profile);
    // The same for the proxy's password ("ppass"), where the profile has a
    // proxy with a login ("plogin", kept in the file beside "proxy"): not
    // readable where no keyring runs, or the proxy refused it.
    bool proxyPasswordUnread(const pugi::xml_node &profile) const;
    // The proxy refused the login and password: the proxy's password is
    // forgotten as forgetPassword() forgets the storefront's, and asked for
    // by the next run. A profile without a proxy login has none to forget.
    void forgetProxyPassword(pugi::xml_node profile);
    // The same for the site's password, where the profile keeps the site's
    // login beside the address: not readable where no keyring runs, or the
    // site refused it (a 401).
    bool sitePasswordUnread(const pugi::xml_node &profile) const;
    // The site refused the login and password: the site's password is
    // forgotten as forgetPassword() forgets the storefront's, and asked for
    // by the next run; the login stays.
    void forgetSitePassword(pugi::xml_node profile);
    // The storefront refused the profile's password, or the site or the
    // proxy its login, and the password was not given again since.
    bool passwordRefused(const pugi::xml_node &profile) const;
    // The names of the profiles with a password that cannot be read (the
    // storefront's or the proxy's), in list order.
    QStringList profilesWithUnreadPassword() const;
    // The profile's password, asked for through `ask` when it cannot be read
    // (the answer lasts for the run); nothing when not given.
    std::optional<QString> askPassword(const pugi::xml_node &profile, const platform::SecretAsker &ask) const;
    // The same for the proxy's password.
    std::optional<QString> askProxyPassword(const pugi::xml_node &profile,
                                            const platform::SecretAsker &ask) const;
    // The same for the site's password, in its form in the address.
    std::optional<QString> askSitePassword(const pugi::xml_node &profile, const platform::SecretAsker &ask) const;

    // The message for a keyring that cannot keep the passwords.
    static QString noKeyringMessage();

private:
    void writeDefaultStore();
    void writeStore();
    QString keyOf(pugi::xml_node profile, bool create) const;
    void forgetSecrets(const pugi::xml_node &profile);
    bool migratePlainSecrets();
    // What the storefront's password ("password", its refusals in m_refused)
    // and the proxy's ("ppass", m_proxyRefused) do alike: whether it cannot be
    // read; asking for it under the question `whose` and `purpose`, which
    // ends its refusal when given; forgetting it after a refusal.
    bool secretUnread(const pugi::xml_node &profile, const char *which, const QSet<QString> &refused) const;
    std::optional<QString> askSecret(const pugi::xml_node &profile, const char *which, QSet<QString> &refused,
                                     const QString &whose, const QString &purpose,
                                     const platform::SecretAsker &ask) const;
    void forgetSecret(pugi::xml_node profile, const char *which, QSet<QString> &refused);
    // Takes the user name and password typed into the shop's address `url`
    // out of it: the address alone into "url", the user name into the site's
    // login, the password into its secret (what an older version kept whole
    // removed once the password is written). False when the keyring could
    // not take the password.
    bool keepUrlApart(pugi::xml_node profile, const QString &url);
    // Whether `url` is the profile's address as shown while the site's
    // password is not at hand: the site's login the file keeps, alone, and
    // that password unread (no keyring runs, or the site refused it).
    bool siteAddressAwaitsPassword(const pugi::xml_node &profile, const QString &url) const;
    // An older version's profile: no site's login in the file, and the
    // login and password kept whole in the keyring.
    bool siteLoginKeptWhole(const pugi::xml_node &profile) const;
    // Takes a user name and password typed into the proxy's address out of
    // it: the user name becomes the proxy's login where "plogin" is empty,
    // and the password is given back in place of an empty `ppass` (else
    // `ppass`), for the caller to keep.
    QString takeProxyApart(pugi::xml_node profile, const QString &ppass);
    // Moves what the profile holds in plain text (a "password" or "ppass",
    // credentials typed into an address) where a save keeps them. False when
    // the keyring could not take them.
    bool keepPlainApart(pugi::xml_node profile);
    // The same for every profile of the store that holds some, and writes the
    // store when there were any.
    bool mendPlainSecrets();
    pugi::xml_node root() const;

    exchange::ProfileStore m_store;
    int m_current = 0;
    // The keyring keys of the profiles whose password was refused and not
    // given again; and of those whose proxy or site refused its login.
    mutable QSet<QString> m_refused;
    mutable QSet<QString> m_proxyRefused;
    mutable QSet<QString> m_siteRefused;
};

} // namespace crawl
