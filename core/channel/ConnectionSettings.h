#pragma once

#include "platform/SecretStore.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The storefront connection: the shop's address, the administrator password,
// the proxy with its login, and where these are kept.
namespace core::channel {

// The texts of the connection dialog's edits.
struct ConnectionSettings
{
    QString url;      // the shop's address; requests go to url + script path
    QString password; // sent as the part "code"
    QString proxy;    // proxy host; empty: direct connection
    QString port;     // proxy port as typed
    QString proxyLogin;
    QString proxyPassword;
    QString login; // the manager's login (order desk only)
    // The password is kept in the secret store but could not be read there
    // (no keyring runs, or it lacks it): it must be asked for before a request.
    bool passwordUnread = false;
    // The same for the proxy's password, where a proxy with a login is set:
    // it must be asked for before a request goes through the proxy.
    bool proxyPasswordUnread = false;
    // The same for the site's password: the address carries the site's login
    // (kept in the file) but not its password, which must be asked for
    // before a request goes to the site (see withSitePassword).
    bool sitePasswordUnread = false;
};

// The result word of the first password the settings still want, in the
// order they are asked for (the storefront's, the site's, the proxy's):
// kPasswordMissing, kSitePasswordMissing, kProxyPasswordMissing; empty when
// none is wanted.
QString missingPasswordCode(const ConnectionSettings &settings);

// What the HTTP client is given.
struct ProxySettings
{
    QString host; // empty: no proxy
    quint16 port = 80;
    QString user;
    QString password;
    bool operator==(const ProxySettings &) const = default;
};

// The key of [Connect] in a program's settings file that keeps the user name
// typed into the shop's address (the site's login, which a web server in
// front of the storefront asks for) beside the address: as the proxy's
// login, it is at hand at the next start also where no keyring runs, and only
// the site's password is asked for then. A file of an older version has none;
// the "user:pass" the secret store keeps for the address serves then.
inline const QString kSiteLoginKey = QStringLiteral("ShopUrlLogin");
// The user name typed into the shop's address, where it reads one way; else empty.
QString siteLoginOf(const QString &url);
// The site's login as it stands in an address: ":", "/", "?" and "#" written
// as "%XX". A user name typed into the address holds none of them, but a
// login read from a file edited by hand may, and put in as it is it would
// send the request to another host, or turn part of the login into a
// password. An "@" stays as it is: the host after the login holds none, so
// the address still reads one way, and a login such as "me@mail.example"
// reads back as typed.
QString siteLoginInAddress(const QString &login);
// The address with the site's login alone (siteLoginInAddress) put in front
// of its host (none: the address as it is): what the settings give while the
// site's password is not at hand.
QString withSiteLogin(const QString &address, const QString &login);
// The site's password as it stands in an address: "%" and the characters
// that end a user name, a host or a password ("@", "/", "?", "#") written as
// "%XX", so that the address it is put in reads one way and sends the
// password typed. A password typed into the address is kept in this form as
// typed; one typed apart (the password question) is brought to it.
QString sitePasswordInAddress(const QString &typed);
// Whether the address (read one way) carries the site's login without a
// password: what it carries while the site's password is not at hand.
bool lacksSitePassword(const QString &url);
// The address of settings whose site's password was not at hand, with that
// password (in its address form) put back beside the login; the address as
// it is when it carries no login or already a password.
QString withSitePassword(const QString &url, const QString &passwordInAddress);

// The shop's address as a store loads it, from the file's address (`stored`)
// and the site's login beside it (`fileLogin`; nothing in a file of an older
// version), the site's password in the secret store (`password`, in its
// address form; nothing when it cannot be read) and the "user:pass" an older
// version kept there whole (`keptWhole`, which serves a file without the
// login). A stored address that holds a user name itself (a file not yet
// mended), or that reads more than one way, stands as it is. The login goes
// in as siteLoginInAddress() writes it. With the login but no password, the
// address carries the login alone and passwordUnread says that the password
// is to be asked for; so too where the stored address, or the one the older
// "user:pass" gives, carries a login alone.
struct SiteAddress
{
    QString url;
    bool passwordUnread = false;
};
SiteAddress siteAddressOf(const QString &stored, const std::optional<QString> &fileLogin,
                          const std::optional<QString> &password, const QString &keptWhole);
// An asker of the site's password whose answer comes in its address form
// (sitePasswordInAddress), as a password typed into the address is kept.
platform::SecretAsker sitePasswordAsker(platform::SecretAsker ask);

// The key of [Connect] in a program's settings file that keeps the proxy's
// login beside the proxy's address: a login is no password, and kept there it
// is at hand at the next start also where no keyring runs. A file of an older
// version has none; the login the secret store keeps serves then.
inline const QString kProxyLoginKey = QStringLiteral("EPLogin");
// Whether the proxy needs a password: a proxy with a login. Where it cannot be
// read, the store says proxyPasswordUnread and the program asks for it.
bool proxyWantsPassword(const ConnectionSettings &settings);

// The port text as a decimal number, 80 when it is not one (or not a port).
quint16 proxyPortOf(const QString &portText);
// A user name and password typed into the proxy's address ("user:pass@host")
// taken out of it: the host keeps the rest, and they serve as the proxy's
// login and password where those are not given apart. Nothing that shows the
// proxy (a failure's text) then shows them.
ProxySettings credentialsApart(ProxySettings proxy);
ProxySettings proxyOf(const ConnectionSettings &settings);
// The same on the dialog's texts: a user name typed into the proxy's address
// becomes the proxy's login and a password its password, each where the
// field of its own is empty; the address keeps the host alone. So the login
// is kept where logins are kept and only the password is held back. A
// password given so is at hand: proxyPasswordUnread is cleared.
ConnectionSettings proxyCredentialsApart(ConnectionSettings settings);

// The saved form of a typed address: "http://" is put in front unless the
// address begins with a scheme ("http://" or "https://", in any letter
// case); an address that has one is kept as typed, and an empty one stays
// empty.
QString normalisedShopUrl(const QString &typed);

// The address of a request: the shop's address followed by the script path,
// with one "/" between them where the address ends with one and the path
// begins with one ("http://host/" and "/admin/a.php": "http://host/admin/a.php",
// direct or through a proxy). A user name and password
// typed into the address (splitAddressCredentials) go with it as its user
// info, also when the password holds a "/". Only http and https addresses
// are accepted, and only those a URL parser takes whole (a port past 65535
// is no port); anything else gives nothing, and the request fails as
// unanswered rather than reaching some other kind of resource or port.
std::optional<QUrl> requestUrl(const QString &shopUrl, const QString &scriptPath);

// A user name and password typed into the address ("http://user:pass@host/"),
// taken out of it: `address` is the address without them, `userInfo` the
// "user:pass" text as typed (empty when there was none).
//
// A user name holds no ":", "/", "?" or "#"; a password may hold any of them,
// and "@" too; a path or a query may hold "@". So an address may read more
// than one way. A scheme is one only at the very start (a letter, then
// letters, digits, "+", "-" or ".", then "://"); the host begins after it, or
// at the start. Each reading is either
// - no user name: a host (not empty, no "@") and maybe ":" and a port of
//   digits alone (none at all, 0 and past 65535 too, as a browser takes the
//   text for a port all the same), up to the first "/", "?", "#" or the end; or
// - a user name and maybe ":" and a password (both may be empty: an "@"
//   right after the scheme), then an "@" and a host that is not empty and
//   holds no "@", up to the next "/", "?", "#" or the end; the address
//   without them begins as this one does (with the same scheme, or none).
// ("http://u:AD/DR@host/a": "u:AD/DR" and "http://host/a";
// "http://u:P@#w@host/": "u:P@#w", as no host follows the first "@";
// "http://host/a@b": none, as a user name holds no "/".)
// An address of one reading is taken apart so. One of several (a password
// whose text up to its "/" is digits alone, "u:123/x@host", or none,
// "host:/x@evil", reads as a port; "u:p@s/s@host" as the password "p" before
// the host "s" or as "p@s/s"; "@host/x@evil" as an empty user info) is
// taken apart at the reading whose user name and password end first, as
// earlier versions sent it: addressSplitIsCertain() finds these, and a store
// refuses to save one. An address of no reading keeps all it holds.
struct AddressCredentials
{
    QString address;
    QString userInfo;
};
AddressCredentials splitAddressCredentials(const QString &url);
// Whether the address reads one way only: exactly one reading, or none and no
// "@" (nothing typed, no host). For such an address splitAddressCredentials()
// gives that reading, and the address it leaves holds nothing of the password.
bool addressSplitIsCertain(const QString &url);
// The address without anything that any of its readings takes for a user
// name and password: splitAddressCredentials().address where it reads one
// way, else the address left by the reading that takes the most (an older
// file's address kept as it is shows none of a password this way, though its
// requests still go where the first reading says), and for an address of no
// reading all after its scheme up to its last "@". For what shows, publishes
// or writes the address.
QString addressWithoutCredentials(const QString &url);
// The message of a save refused for an address that is not certain. It does
// not show the address, which holds a password.
QString uncertainAddressMessage();
// Why a store does not save the address, empty when it does: it is not
// certain (uncertainAddressMessage()); the port of its one reading is past
// 65535 (no request could keep it); or it holds a password with an empty
// user name ("http://:pw@host/", whose password, kept apart, no login would
// bring back). No message shows the address.
QString addressRefusal(const QString &url);
// Throws platform::Failure(addressRefusal()) for an address a store does not
// save: each store calls it before it writes anything.
void requireSavableAddress(const QString &url);
// A user name and password typed into the proxy's address. A proxy's address
// is a host and maybe a scheme its connection supports (http, https, socks4,
// socks4a, socks5, socks5h; only at the very start), never a path, so the
// last "@" ends them: the password may hold any character, "@" and "://"
// included, and the address keeps nothing of it. Any other text before a
// "://" is the user name ("admin://s3cret@proxy.example": "admin" and the
// password "//s3cret").
AddressCredentials splitProxyCredentials(const QString &proxy);
// The user name and password of a "user:pass" text; no ":": a user name alone.
struct Login
{
    QString user;
    QString password;
};
Login loginOf(const QString &userInfo);
// The address with `userInfo` put back in front of its host.
QString joinAddressCredentials(const QString &address, const QString &userInfo);
// Whether a user name (and password) is typed into the address.
bool holdsCredentials(const QString &address);
// The address a store read from its file with the user name and password it
// keeps apart (`kept`) put back. A value that holds its own (a file not yet
// mended) stands as it is: they are the ones about to be kept apart.
QString withKeptCredentials(const QString &stored, const QString &kept);

// Where a program keeps its connection: the dialog's edits are loaded from it
// and saved to it. load() gives missing values as empty (the address as the
// store's default); save() throws platform::Failure when the settings file
// cannot be written and returns false when the secret store could not take
// the passwords typed (an empty one loses nothing). No implementation writes
// a password to a file.
//
// A settings file may still hold an address or a proxy with a user name and
// password in it (written so by an earlier version, or by hand). load() gives
// that value as it is, so the connection works in this run, and keeps it as
// save() keeps it, once: the user name and password go where save() puts
// them and the file is rewritten with the address alone, that value only. A
// file that cannot be written stays as it is and is mended at a later load.
class ConnectionStore
{
public:
    virtual ~ConnectionStore() = default;
    virtual ConnectionSettings load() const = 0;
    virtual bool save(const ConnectionSettings &settings) const = 0;
    // The secret store's key of the password: a password asked for is kept
    // for the run under it, so that load() finds it again.
    virtual QString passwordKey() const = 0;
    // The same for the proxy's password.
    virtual QString proxyPasswordKey() const = 0;
    // The same for the site's password (typed into the address after the
    // site's login), kept in its address form (sitePasswordInAddress).
    virtual QString sitePasswordKey() const = 0;
    // The storefront refused the password: it is forgotten wherever it is
    // kept (the keyring and this run's memory), so that the next request asks
    // for it instead of sending it again.
    virtual void forgetPassword() const;
    // The proxy refused the login and password: its password is forgotten
    // the same way, so that the next request asks for it.
    virtual void forgetProxyPassword() const;
    // The site refused the login and password typed into the address (a
    // 401): its password is forgotten the same way, the login stays.
    virtual void forgetSitePassword() const;
    // Whether the password is kept in the secret store at all; a store that
    // keeps none is not asked for it (the edit holds it for the run).
    virtual bool keepsPassword() const { return true; }

protected:
    // Writes the shop's address to the settings file's [Connect] ("ShopUrl")
    // without a user name and password typed into it: the user name goes
    // beside it (kSiteLoginKey), the password to the secret store
    // (sitePasswordKey(), as typed) where the store keeps its passwords, and
    // the "user:pass" an older version kept there whole is dropped.
    // `sitePasswordUnread`: the address carries the site's login alone because
    // its password was not at hand (see keepSitePassword). Throws
    // platform::Failure when the file cannot be written; false when the
    // secret store could not take the password (it lasts for this run then).
    virtual bool saveAddress(const QString &typed, bool sitePasswordUnread) const = 0;
    // The secret store's key of the "user:pass" typed into the address that
    // an older version kept whole (a file without kSiteLoginKey).
    virtual QString keptWholeKey() const = 0;
    // What saveAddress() keeps in the secret store of a typed address: the
    // site's password, and the older whole "user:pass" dropped only once the
    // password is written (else it would be the password's only copy). An
    // address that still carries the login alone while the password was not
    // at hand (`sitePasswordUnread`) keeps nothing: an empty password written
    // would be sent instead of the question. False as keepSecret().
    bool keepSitePassword(const QString &typed, bool sitePasswordUnread) const;
    // Writes the proxy of settings whose credentials are apart
    // (proxyCredentialsApart): its address and login to the file ("EProxy",
    // "EPLogin"), its password to the secret store where the store keeps its
    // passwords. Throws and returns as saveAddress().
    virtual bool saveProxy(const ConnectionSettings &apart) const = 0;
    // load()'s mending of the two addresses as the file holds them: the
    // shop's address that holds a user name and password is written back
    // through saveAddress() (unless it reads more than one way, when it is
    // left as it is), and so is the address loaded (`loaded.url`) with the
    // "user:pass" an older version kept whole in the secret store, where the
    // file has no site's login yet (`siteLoginInFile`); a proxy that holds
    // them through saveProxy() with the settings loaded (`loaded`, its
    // credentials apart). A password the settings loaded want (a login alone
    // in the address, a proxy's login without its password) is not written.
    // A file that holds none is not written; one that cannot be written is
    // left as it is.
    void keepTypedCredentialsApart(const QString &storedUrl, const QString &storedProxy, bool siteLoginInFile,
                                   const ConnectionSettings &loaded) const;
    // load()'s first step, once the file is read and before the secret store
    // is asked anything: the addresses that keepTypedCredentialsApart() mends
    // are written back with their user names alone, so no password stays in
    // the file while a keyring takes its time to answer (one waiting to be
    // unlocked, or a service that never starts: a minute and more). The
    // settings loaded still have the passwords from `storedUrl` and
    // `storedProxy`, which the mend then gives to the secret store. A file
    // that cannot be written is left as it is. A run that ends in between
    // leaves the user names alone in the addresses: the next load wants
    // their passwords, which the first request asks for.
    void dropTypedPasswordsFromFile(const QString &storedUrl, const QString &storedProxy) const;
    // Writes one value of the settings file's [Connect]; throws
    // platform::Failure when the file cannot be written.
    virtual void writeConnectValue(const QString &key, const QString &value) const = 0;
    // Writes one value to the secret store (where none runs, this run's
    // memory keeps it). False only when it is not empty and the store could
    // not take it: an empty one has nothing to lose, so a save with no
    // password typed is no failure to keep one.
    static bool keepSecret(const QString &key, const QString &value);
    // The proxy's password and a copy of its login (`loginKey`: an older
    // version's file has the login only there) in the secret store; what an
    // earlier version kept of a user name and password typed into the proxy's
    // address (`typedKey`) is dropped. A password not at hand
    // (`apart.proxyPasswordUnread`) is not written: an empty one would be
    // sent instead of the question. False when the store could not take the
    // password; the login's copy counts for nothing, the file keeps the login.
    bool keepProxySecrets(const ConnectionSettings &apart, const QString &loginKey,
                          const QString &typedKey) const;
    // The proxy as a file of an older version may hold it, with the user name
    // and password the secret store keeps for it (`kept`, "user:pass") put
    // back, and all of it taken apart again as a save takes it.
    static ConnectionSettings withProxyApart(ConnectionSettings loaded, const QString &kept);
};

// Reading and writing the connection of a shop: the address with the site's
// login and the proxy with its login in the shop's "Shop.ini" [Connect]
// ("ShopUrl", "ShopUrlLogin", "EProxy", "EPort", "EPLogin"); the password, the
// proxy password and the site's password typed into the address in the secret
// store, and only when the shop keeps its passwords (the proxy login too, as
// an older version's file has it only there). A user name typed into the proxy's address is its login, and
// its password the proxy's password. No password is ever written to a file:
// "ShopUrl" and "EProxy" hold the addresses without them.
//
// The store takes the three values of the shop handle (core::OpenShop) it
// needs at the call site, ShopConnectionStore(shop.id, shop.folder,
// shop.savePassword): the channel serves programs without a shop database
// (the tray agents), so it does not depend on the shop's tables.
class ShopConnectionStore : public ConnectionStore
{
public:
    ShopConnectionStore() = default;
    // shopId keys the shop's values in the secret store; savePassword: the
    // shop keeps its passwords there.
    ShopConnectionStore(int shopId, QString shopDir, bool savePassword)
        : m_shopId(shopId), m_shopDir(std::move(shopDir)), m_savePassword(savePassword)
    {
    }

    // Missing values read as empty, the address as defaultShopUrl(). Without
    // stored passwords (or with the shop not keeping them) the secret fields
    // are empty; a shop that keeps its password but whose password cannot be
    // read gets passwordUnread. A proxy with a login whose password is not at
    // hand (not read, or the shop keeps none) gets proxyPasswordUnread.
    // An address or proxy that Shop.ini holds with a user name and password
    // is mended as ConnectionStore says; a shop that keeps no passwords keeps
    // the passwords nowhere, as save() does: the settings given carry them
    // for this run. The site's login is in the file; where its password is
    // not at hand (not read, the shop keeps none and it was not asked for in
    // this run) the address carries the login alone and sitePasswordUnread is set.
    ConnectionSettings load() const override;

    // Writes Shop.ini (platform::Failure when that fails). Returns false when the
    // shop keeps its passwords but the secret store could not take them.
    bool save(const ConnectionSettings &settings) const override;
    QString passwordKey() const override { return secretKey(QStringLiteral("Password")); }
    QString proxyPasswordKey() const override { return secretKey(QStringLiteral("ProxyPass")); }
    QString sitePasswordKey() const override { return secretKey(QStringLiteral("UrlPassword")); }
    // A shop that keeps no passwords leaves what the keyring holds from
    // earlier as it is: only this run's copy goes.
    void forgetPassword() const override;
    void forgetProxyPassword() const override;
    void forgetSitePassword() const override;
    bool keepsPassword() const override { return m_savePassword; }

    // The secret store's key of one value of this shop, such as
    // "5.4.0/Shop3/Password". The version is part of it, so another version
    // of the programs neither reads nor replaces these values.
    QString secretKey(const QString &value) const;
    // The names of this shop's values in the secret store.
    static QStringList secretNames();
    // Removes them all (the shop leaves the registry).
    void forgetSecrets() const;

    static QString defaultShopUrl();
    // The shop's address alone, as Shop.ini holds it (defaultShopUrl() when
    // missing), without a user name or password typed into it
    // (addressWithoutCredentials): for windows that show, publish or write the
    // address. It reads only; load() mends the file.
    static QString shopAddress(const QString &shopDir);

private:
    // Into Shop.ini; the site's password goes to the secret store only when
    // the shop keeps its passwords.
    bool saveAddress(const QString &typed, bool sitePasswordUnread) const override;
    QString keptWholeKey() const override { return secretKey(QStringLiteral("UrlUserInfo")); }
    bool saveProxy(const ConnectionSettings &apart) const override;
    void writeConnectValue(const QString &key, const QString &value) const override;

    int m_shopId = 0;
    QString m_shopDir;
    bool m_savePassword = false;
};

} // namespace core::channel
