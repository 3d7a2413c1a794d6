#pragma once

#include <QByteArray>
#include <QString>

// The settings the storefront keeps about itself ("/admin/server.php"), as the
// documents that carry them: the reply to "GET_SERVER_PARAMS" and the
// documents of the save, test, install and repair commands. Pure functions:
// the settings window fills and reads the values.
namespace publishing::server {

// The values of the settings window's fields, one per element of the document.
struct ServerSettings
{
    QString enterIp;      // SEC_ENTER_IP: addresses allowed to administer, blank-separated
    QString hostName;     // DB_HOST_NAME
    QString userName;     // DB_USER_NAME
    QString userPass;     // DB_USER_PASS
    QString dbName;       // DB_NAME
    QString dbNick;       // DB_NICK: prefix of the storefront's table names
    QString dbType;       // DB_TYPE
    QString gmt;          // SHOP_GMT: whole hours, as decimal text
    QString locale;       // SHOP_LOCALE
    QString mailServer;   // MAIL_SERVER
    QString charset;      // SHOP_CHARSET
    QString cwd;          // SHOP_CWD
    QString templates;    // TEMPLATES: the folder of site templates
    QString agentPass;    // AGENT_PASS
    QString spiderPass;   // SPIDER_PASS
    bool lockShop = false; // LOCK_SHOP
};

// What the storefront tells besides the settings.
struct ServerReport
{
    ServerSettings settings;
    QString myIp;          // MYIP: the caller's address as the storefront sees it
    bool newCwd = false;   // NEWCWD "TRUE": the stored shop path was corrected, to be saved
    QString scriptVersion; // SCRIPT_VERSION
};

// The one database kind the window offers.
inline constexpr QStringView kMySql3 = u"MySQL 3.x";

// Reads the reply to "GET_SERVER_PARAMS" (bytes as the server sent them: read
// as a declaration or byte-order mark says, else as Windows-1251). Missing elements read as empty; the root's name is not
// examined. LOCK_SHOP counts only as the exact "True", NEWCWD only as "TRUE".
// Throws platform::Failure when the bytes are no XML document.
ServerReport parseServerReport(const QByteArray &reply);

// The documents as text (the channel encodes them to Windows-1251): root
// "KORVEXSHOP", one element per setting, in the storefront's order, no
// declaration.
// Save: the sixteen settings, then SEC_PASSWORD when a new password is given.
QString saveDocument(const ServerSettings &settings, const QString &newPassword = {});
// Test: the database connection and the shop path only.
QString testDocument(const ServerSettings &settings);
// Install and repair: what creating the tables needs.
QString installDocument(const ServerSettings &settings);

// True when `address` is one of the blank-separated addresses of `list`
// (whole addresses: 10.0.0.1 is not in "10.0.0.15").
bool addressListed(const QString &list, const QString &address);
// The list with the address added: the address alone for an empty list,
// otherwise after a blank.
QString withAddress(const QString &list, const QString &address);

} // namespace publishing::server
