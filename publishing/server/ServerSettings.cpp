/*
 * Builds and reads the XML documents that carry the storefront's server settings. A table of
 * Element constants pairs each element name with a pointer to a ServerSettings member. textOf
 * reads a setting through that pointer, or renders the lock flag, and document writes the chosen
 * elements in the order given under a KORVEXSHOP root. parseServerReport goes the other way: it
 * assigns each element's text to its member, then reads the lock flag and the report-only elements
 * separately. The address helpers treat the allowed-address list as blank-separated text.
 */
#include "publishing/server/ServerSettings.h"
#include "publishing/server/ReplyXml.h"

#include "platform/Xml.h"

#include <QRegularExpression>
#include <QStringList>

#include <pugixml.hpp>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace publishing::server {

namespace {

using Field = QString ServerSettings::*;

// Every element the storefront's documents share, by element name.
struct Element
{
    const char *name;
    Field field; // nullptr for LOCK_SHOP, which is a Boolean
};

const Element kEnterIp{"SEC_ENTER_IP", &ServerSettings::enterIp};
const Element kHost{"DB_HOST_NAME", &ServerSettings::hostName};
const Element kUser{"DB_USER_NAME", &ServerSettings::userName};
const Element kPass{"DB_USER_PASS", &ServerSettings::userPass};
const Element kDbName{"DB_NAME", &ServerSettings::dbName};
const Element kNick{"DB_NICK", &ServerSettings::dbNick};
const Element kType{"DB_TYPE", &ServerSettings::dbType};
const Element kGmt{"SHOP_GMT", &ServerSettings::gmt};
const Element kLocale{"SHOP_LOCALE", &ServerSettings::locale};
const Element kMail{"MAIL_SERVER", &ServerSettings::mailServer};
const Element kCharset{"SHOP_CHARSET", &ServerSettings::charset};
const Element kCwd{"SHOP_CWD", &ServerSettings::cwd};
const Element kTemplates{"TEMPLATES", &ServerSettings::templates};
const Element kAgent{"AGENT_PASS", &ServerSettings::agentPass};
const Element kSpider{"SPIDER_PASS", &ServerSettings::spiderPass};
const Element kLock{"LOCK_SHOP", nullptr};

// An Element with no field stands for the lock flag, written as "True" or "False", the same exact
// spelling parseServerReport accepts when reading it back.
QString textOf(const ServerSettings &settings, const Element &element)
{
    if (!element.field)
        return settings.lockShop ? u"True"_s : u"False"_s;
    return settings.*element.field;
}

// Elements are appended in the order of the list passed in, so each caller's list fixes the
// document's element order. SEC_PASSWORD comes last and only when newPassword is non-empty, so an
// empty string means no password change.
QString document(const ServerSettings &settings, std::initializer_list<Element> elements,
                 const QString &newPassword = {})
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("KORVEXSHOP");
    for (const Element &element : elements)
        platform::Xml::setText(root.append_child(element.name), textOf(settings, element));
    if (!newPassword.isEmpty())
        platform::Xml::setText(root.append_child("SEC_PASSWORD"), newPassword);
    return QString::fromUtf8(platform::Xml::toBytes(doc));
}

} // namespace

// The document is returned by value, and the nodes taken from it stay valid only while that
// document lives, which is why parseServerReport keeps it in a local.
pugi::xml_document parseReply(const QByteArray &reply)
{
    return platform::Xml::parse(reply);
}

ServerReport parseServerReport(const QByteArray &reply)
{
    const pugi::xml_document doc = parseReply(reply);
    const pugi::xml_node root = doc.document_element();
    // child(name) finds the first child with that name, so a repeated element contributes only its
    // first occurrence.
    const auto read = [&](const char *name) { return platform::Xml::text(root.child(name)); };

    ServerReport report;
    ServerSettings &s = report.settings;
    // kLock is left out of this list because its field pointer is null and s.*element.field cannot
    // go through it, so LOCK_SHOP is read on its own below.
    for (const Element &element : {kEnterIp, kHost, kUser, kPass, kDbName, kNick, kType, kGmt, kLocale, kMail,
                                   kCharset, kCwd, kTemplates, kAgent, kSpider})
        s.*element.field = read(element.name);
    // The comparison is case-sensitive: "true" or "TRUE" leaves lockShop false.
    s.lockShop = read("LOCK_SHOP") == u"True"_s;
    report.myIp = read("MYIP");
    // NEWCWD is matched in upper case, unlike LOCK_SHOP's "True".
    report.newCwd = read("NEWCWD") == u"TRUE"_s;
    report.scriptVersion = read("SCRIPT_VERSION");
    return report;
}

QString saveDocument(const ServerSettings &settings, const QString &newPassword)
{
    return document(settings,
                    {kEnterIp, kHost, kUser, kPass, kDbName, kNick, kType, kGmt, kLocale, kMail, kCharset,
                     kCwd, kTemplates, kAgent, kSpider, kLock},
                    newPassword);
}

QString testDocument(const ServerSettings &settings)
{
    // Test sends six elements: host, user, password, database name, type and shop path.
    return document(settings, {kHost, kUser, kPass, kDbName, kType, kCwd});
}

QString installDocument(const ServerSettings &settings)
{
    return document(settings, {kHost, kUser, kPass, kDbName, kNick, kType, kGmt, kLocale, kCharset, kCwd});
}

bool addressListed(const QString &list, const QString &address)
{
    // Static, so the pattern is built once; it splits on any run of whitespace, not only single
    // spaces.
    static const QRegularExpression blanks(u"\\s+"_s);
    return list.split(blanks, Qt::SkipEmptyParts).contains(address);
}

QString withAddress(const QString &list, const QString &address)
{
    // The address is appended even when it is already listed; for example, withAddress("a", "b")
    // gives "a b".
    return list.isEmpty() ? address : list + u' ' + address;
}

} // namespace publishing::server
