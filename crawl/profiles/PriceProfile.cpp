/*
 * Reads one "Profile" XML element in two ways and writes it back. runProfile is the run's reading:
 * an absent or non-numeric column reads as 0, so it takes no part, except curr_mult, which falls
 * back to 1. editorFields is the editor's reading: absent values keep ProfileFields' defaults, and
 * columns are clamped to 0 or more. writeEditorFields clears the element, writes the known fields
 * in a fixed order, then re-appends the other attributes as they were. profileFromFields chains
 * these two through a scratch document, so the editor's test run reads the fields as a saved
 * profile would be read.
 */
#include "crawl/profiles/PriceProfile.h"

#include "core/channel/ConnectionSettings.h"
#include "platform/Xml.h"

#include <QFileInfo>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

QString attr(const pugi::xml_node &node, const char *name)
{
    return platform::Xml::attributeText(node, name);
}

// An attribute that is present but empty counts as present, so attrOr returns the empty text and
// not its fallback.
bool hasAttr(const pugi::xml_node &node, const char *name)
{
    return bool(node.attribute(name));
}

QString attrOr(const pugi::xml_node &node, const char *name, const QString &fallback)
{
    return hasAttr(node, name) ? attr(node, name) : fallback;
}

// Only the exact text "True" is on.
bool isOn(const pugi::xml_node &node, const char *name)
{
    // "true", "TRUE" and "1" are all off.
    return attr(node, name) == u"True"_s;
}

QString onText(bool on)
{
    return on ? u"True"_s : u"False"_s;
}

} // namespace

// Surrounding spaces are ignored, so " 7 " gives 7. An empty text, "abc" or a number outside int's
// range makes toInt fail, and the fallback is returned.
int integerOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

PriceProfile runProfile(const pugi::xml_node &profile)
{
    PriceProfile p;
    p.name = attr(profile, "name");
    // An attribute that is absent or not a number gives the same pace, for example 500 rows per
    // request.
    p.instrHow = integerOr(attr(profile, "instr_how"), 500);
    p.uptime = integerOr(attr(profile, "uptime"), 60);
    p.asFileTime = isOn(profile, "as_file_time");
    p.updateFile = attr(profile, "update_file");
    // A column that is not a number takes no part, like an absent one.
    p.code = integerOr(attr(profile, "code"), 0);
    p.how = integerOr(attr(profile, "how"), 0);
    p.active = integerOr(attr(profile, "active"), 0);
    p.status = integerOr(attr(profile, "status"), 0);
    p.partProc = integerOr(attr(profile, "part_proc"), 0);
    p.provPrice = integerOr(attr(profile, "prov_price"), 0);
    p.price = integerOr(attr(profile, "price"), 0);
    p.discPrice = integerOr(attr(profile, "disc_price"), 0);
    p.activeHowNotNull = isOn(profile, "active_how_not_null");
    p.noActiveHowNull = isOn(profile, "no_active_how_null");
    p.xmlAsHow = isOn(profile, "xml_as_how");
    p.status0HowNotNull = isOn(profile, "status_0_how_not_null");
    p.status1HowNull = isOn(profile, "status_1_how_null");
    p.active0 = attrOr(profile, "active0", u"0"_s);
    p.status1 = attrOr(profile, "status1", u"1"_s);
    p.status2 = attrOr(profile, "status2", u"2"_s);
    p.status3 = attrOr(profile, "status3", u"3"_s);
    p.updateCurrency = attr(profile, "update_currency");
    p.currName = integerOr(attr(profile, "curr_name"), 0);
    // curr_mult alone defaults to column 1, not 0.
    p.currMult = integerOr(attr(profile, "curr_mult"), 1);
    // The stamps of a complete run are read as plain integers; an absent stamp is 0.
    p.fileUptime = integerOr(attr(profile, kFileUptime), 0);
    p.currUptime = integerOr(attr(profile, kCurrUptime), 0);
    return p;
}

ProfileFields editorFields(const pugi::xml_node &profile)
{
    ProfileFields f;
    f.name = attr(profile, "name");
    // The pace stays the text as stored, even when it is not a number, so the editor shows what
    // the file holds.
    f.instrHow = attrOr(profile, "instr_how", f.instrHow);
    f.uptime = attrOr(profile, "uptime", f.uptime);
    f.asFileTime = isOn(profile, "as_file_time");
    f.updateFile = attr(profile, "update_file");
    const auto column = [&](const char *name, int fallback) {
        // When the attribute is present, "abc" gives 0 and "-3" is clamped to 0. When it is
        // absent, the ProfileFields default is used, which is 1 for code and curr_name.
        return hasAttr(profile, name) ? std::max(0, integerOr(attr(profile, name), 0)) : fallback;
    };
    f.code = column("code", f.code);
    f.how = column("how", f.how);
    f.active = column("active", f.active);
    f.status = column("status", f.status);
    f.partProc = column("part_proc", f.partProc);
    f.provPrice = column("prov_price", f.provPrice);
    f.price = column("price", f.price);
    f.discPrice = column("disc_price", f.discPrice);
    f.activeHowNotNull = isOn(profile, "active_how_not_null");
    f.noActiveHowNull = isOn(profile, "no_active_how_null");
    f.xmlAsHow = isOn(profile, "xml_as_how");
    f.status0HowNotNull = isOn(profile, "status_0_how_not_null");
    f.status1HowNull = isOn(profile, "status_1_how_null");
    f.active0 = attrOr(profile, "active0", f.active0);
    f.active1 = attrOr(profile, "active1", f.active1);
    f.status0 = attrOr(profile, "status0", f.status0);
    f.status1 = attrOr(profile, "status1", f.status1);
    f.status2 = attrOr(profile, "status2", f.status2);
    f.status3 = attrOr(profile, "status3", f.status3);
    f.updateCurrency = attr(profile, "update_currency");
    f.currName = column("curr_name", f.currName);
    f.currMult = column("curr_mult", f.currMult);
    f.url = attr(profile, "url");
    f.proxy = attr(profile, "proxy");
    f.port = attr(profile, "port");
    f.plogin = attr(profile, "plogin");
    return f;
}

void writeEditorFields(pugi::xml_node profile, const ProfileFields &f)
{
    // The fields go first, in their order; what else the element holds (the
    // stamps, the keyring key, attributes of other versions) follows as it was.
    static const char *const kFieldNames[] = {
        "name", "instr_how", "uptime", "as_file_time", "update_file", "code", "how", "active", "status",
        "part_proc", "prov_price", "price", "disc_price", "active_how_not_null", "no_active_how_null",
        "xml_as_how", "status_0_how_not_null", "status_1_how_null", "active0", "active1", "status0", "status1",
        "status2", "status3", "update_currency", "curr_name", "curr_mult", "url", "password", "proxy", "port",
        "plogin", "ppass"};
    // Collects every attribute outside the field list, in document order. "password" and "ppass"
    // are in the list, so a plain value of either is dropped here and not written again.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const pugi::xml_attribute &a : profile.attributes()) {
        const std::string name = a.name();
        bool field = false;
        for (const char *known : kFieldNames)
            field = field || name == known;
        if (!field)
            kept.emplace_back(name, a.value());
    }
    // Clearing every attribute makes the final order exactly the fields first, then the kept
    // attributes.
    while (profile.first_attribute())
        profile.remove_attribute(profile.first_attribute());

    const auto set = [&](const char *name, const QString &value) { platform::Xml::setAttribute(profile, name, value); };
    const auto number = [&](const char *name, int value) { set(name, QString::number(value)); };
    set("name", f.name);
    set("instr_how", f.instrHow);
    set("uptime", f.uptime);
    set("as_file_time", onText(f.asFileTime));
    set("update_file", f.updateFile);
    // Column numbers are written as decimal text; runProfile reads them back with integerOr.
    number("code", f.code);
    number("how", f.how);
    number("active", f.active);
    number("status", f.status);
    number("part_proc", f.partProc);
    number("prov_price", f.provPrice);
    number("price", f.price);
    number("disc_price", f.discPrice);
    set("active_how_not_null", onText(f.activeHowNotNull));
    set("no_active_how_null", onText(f.noActiveHowNull));
    set("xml_as_how", onText(f.xmlAsHow));
    set("status_0_how_not_null", onText(f.status0HowNotNull));
    set("status_1_how_null", onText(f.status1HowNull));
    set("active0", f.active0);
    set("active1", f.active1);
    set("status0", f.status0);
    set("status1", f.status1);
    set("status2", f.status2);
    set("status3", f.status3);
    set("update_currency", f.updateCurrency);
    number("curr_name", f.currName);
    number("curr_mult", f.currMult);
    set("url", f.url);
    // "password" belongs here; it is kept in the keyring instead (ProfileBook).
    set("proxy", f.proxy);
    set("port", f.port);
    set("plogin", f.plogin);
    // So is "ppass".
    for (const auto &[name, value] : kept)
        profile.append_attribute(name.c_str()).set_value(value.c_str());
}

PriceProfile profileFromFields(const ProfileFields &f)
{
    // A scratch document holds the element only long enough for runProfile to read it.
    pugi::xml_document document;
    pugi::xml_node profile = document.append_child("Profile");
    writeEditorFields(profile, f);
    return runProfile(profile);
}

qint32 packDosStamp(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    // The year is counted from 1980 and masked to 7 bits, in bits 9–15; the month is in bits 5–8
    // and the day in bits 0–4.
    const quint32 date = quint32(((d.year() - 1980) & 0x7f) << 9 | d.month() << 5 | d.day());
    // Seconds are halved, so 13:45:30 packs as 13<<11 | 45<<5 | 15 = 28079.
    const quint32 time = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    // The date goes into the high half. When the year offset is 64 or more, bit 31 is set and the
    // signed result is negative.
    return static_cast<qint32>(date << 16 | time);
}

std::optional<qint32> dosStamp(const QString &path)
{
    // An empty path gives nothing without asking the file system.
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    // A directory and a missing path both give nothing.
    if (!info.isFile())
        return std::nullopt;
    // The modification time is converted to local time before packing, as DOS stamps carry no
    // zone.
    return packDosStamp(info.lastModified().toLocalTime());
}

QString shopAddressRefusal(const QString &url)
{
    // The refusal shared by every program's connection settings is checked first and returned as
    // it is.
    const QString refusal = core::channel::addressRefusal(url);
    if (!refusal.isEmpty())
        return refusal;
    // Only the address and the login's user name are checked, as they are what the profile file
    // keeps. The password typed into the address goes to the keyring and is not checked here.
    const core::channel::AddressCredentials apart = core::channel::splitAddressCredentials(url);
    if (!platform::Xml::holdsOnlyXmlCharacters(apart.address) ||
        !platform::Xml::holdsOnlyXmlCharacters(core::channel::loginOf(apart.userInfo).user))
        return u"Адрес интернет-магазина не сохранен: в имени пользователя или в самом адресе есть управляющие "
               u"символы, которые нельзя записать в файл профайлов."_s;
    // An empty text means the address may be saved as typed.
    return {};
}

} // namespace crawl
