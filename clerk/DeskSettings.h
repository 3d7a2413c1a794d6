#pragma once

// Vendclerk.ini, the order desk's settings file: every read opens the file
// anew and every write is in the file when the call returns (platform::IniFile),
// so the ownership guard reads the manager the mirror wrote a moment before.
// The file is the owner's alone (0600).

#include "core/channel/ConnectionSettings.h"

#include <QString>

namespace clerk {

class DeskSettings
{
public:
    explicit DeskSettings(QString iniFile) : m_iniFile(std::move(iniFile)) {}

    const QString &iniFile() const { return m_iniFile; }

    QString read(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool contains(const QString &section, const QString &key) const;
    // Throws platform::Failure when the file cannot be written.
    void write(const QString &section, const QString &key, const QString &value) const;

    // [Options] RecordPerSession: rows per part of the catalogue mirror;
    // 1125 when missing, not a number or below 1 (a part of no rows would
    // never end the table).
    int recordPerSession() const;
    // [Main] ManagerID, "0" when missing.
    QString managerId() const;
    void writeManagerId(const QString &id) const;

private:
    QString m_iniFile;
};

// The part size of a RecordPerSession text (see recordPerSession()).
int partSizeOf(const QString &text);

// The order desk's connection: the address with the site's login, the
// manager's login and the proxy with its login in Vendclerk.ini [Connect]
// ("ShopUrl", "ShopUrlLogin", "Login", "EProxy", "EPort", "EPLogin"); the
// password and the proxy password (and the site's password typed into the
// address) in the secret store under
// "5.4.0/Trader/<value>", with a copy of the proxy login (an older version's
// file has it only there). A user name typed into the proxy's address is its
// login, and its password the proxy's password. No file ever holds a password; a file
// still holding one in an address is mended by load() (see ConnectionStore).
class DeskConnectionStore : public core::channel::ConnectionStore
{
public:
    explicit DeskConnectionStore(QString iniFile) : m_settings(std::move(iniFile)) {}

    core::channel::ConnectionSettings load() const override;
    bool save(const core::channel::ConnectionSettings &settings) const override;
    QString passwordKey() const override { return secretKey(QStringLiteral("Password")); }
    QString proxyPasswordKey() const override { return secretKey(QStringLiteral("ProxyPass")); }
    QString sitePasswordKey() const override { return secretKey(QStringLiteral("UrlPassword")); }

    // "5.4.0/Trader/Password" and its sisters.
    static QString secretKey(const QString &value);
    // The address of a first start.
    static QString defaultShopUrl();

private:
    // Into Vendclerk.ini; the credentials always go to the secret store.
    bool saveAddress(const QString &typed, bool sitePasswordUnread) const override;
    QString keptWholeKey() const override { return secretKey(QStringLiteral("UrlUserInfo")); }
    bool saveProxy(const core::channel::ConnectionSettings &apart) const override;
    void writeConnectValue(const QString &key, const QString &value) const override;

    DeskSettings m_settings;
};

} // namespace clerk
