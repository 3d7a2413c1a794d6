/*
 * Maps ExportSettings to and from attributes of one pugixml profile element. The column flags
 * share one table, kColumnFlags, that both reading and writing walk, so each flag's attribute name
 * and member are declared once. The other fields are read and written one by one in the same
 * order. Flags are stored as "True" or "False", numbers as decimal text, and characteristic
 * columns as two line-separated lists of ids and titles paired by position. Writing first removes
 * every attribute but `name`, so after a write the attribute order follows this file.
 */
#include "exchange/tsv/TsvExportProfile.h"

#include "exchange/common/ProfileStore.h"
#include "exchange/common/TabText.h"
#include "platform/Xml.h"

using namespace Qt::StringLiterals;
using platform::Xml::attributeText;
using platform::Xml::setAttribute;

namespace exchange::tsv {
namespace {

// The flags in the order of the profile, with where each lives.
struct FlagField
{
    // The attribute name under which the flag is stored.
    const char *name;
    // A pointer to member, applied as s.*field so the same table can read or set the flag of any
    // ExportSettings.
    bool ExportSettings::*field;
};

// This order is the order the attributes are written in, not the order of the file's columns.
constexpr FlagField kColumnFlags[] = {
    {"topic_id", &ExportSettings::topicId},
    {"topic_name", &ExportSettings::topicName},
    {"topic_code", &ExportSettings::topicCode},
    {"topic_link", &ExportSettings::topicLink},
    {"goods_id", &ExportSettings::goodsId},
    {"goods_code", &ExportSettings::goodsCode},
    {"goods_name", &ExportSettings::goodsName},
    {"goods_descr", &ExportSettings::goodsDescr},
    {"goods_how", &ExportSettings::goodsHow},
    {"goods_meas", &ExportSettings::goodsMeas},
    {"goods_price", &ExportSettings::goodsPrice},
    {"goods_disc_price", &ExportSettings::goodsDiscPrice},
    {"goods_prov_price", &ExportSettings::goodsProvPrice},
    {"goods_step", &ExportSettings::goodsStep},
    {"goods_min_how", &ExportSettings::goodsMinHow},
    {"goods_status", &ExportSettings::goodsStatus},
    {"goods_tax", &ExportSettings::goodsTax},
    {"goods_partner_proc", &ExportSettings::goodsPartnerProc},
    {"goods_link", &ExportSettings::goodsLink},
    {"goods_psu", &ExportSettings::goodsPsu},
    {"goods_provider", &ExportSettings::goodsProvider},
    {"goods_info", &ExportSettings::goodsInfo},
};

QString flagText(bool on)
{
    return on ? u"True"_s : u"False"_s;
}

// A present attribute is on only when its text is exactly "True"; "true", "1" or an empty text
// give false, and only a missing attribute keeps the fallback.
bool readFlag(const pugi::xml_node &profile, const char *name, bool fallback)
{
    if (!profile.attribute(name))
        return fallback;
    return attributeText(profile, name) == u"True"_s;
}

// A present but empty attribute gives the empty text, not the fallback.
QString readText(const pugi::xml_node &profile, const char *name, const QString &fallback)
{
    return profile.attribute(name) ? attributeText(profile, name) : fallback;
}

// Blanks around the number are allowed; text that is no number gives 0.
qint64 readNumber(const pugi::xml_node &profile, const char *name)
{
    return attributeText(profile, name).trimmed().toLongLong();
}

// The entries of a list attribute: one per line. Titles hold blanks, so only
// line breaks separate them; the break after the last entry adds none.
QStringList listEntries(const QString &text)
{
    return splitTabLines(text);
}

} // namespace

ExportSettings readExportProfile(const pugi::xml_node &profile)
{
    ExportSettings s;
    for (const FlagField &f : kColumnFlags)
        s.*f.field = readFlag(profile, f.name, s.*f.field);
    const QStringList ids = listEntries(attributeText(profile, "info_id_list"));
    const QStringList titles = listEntries(attributeText(profile, "info_name_list"));
    // Ids and titles are paired by index. An id that is no positive number is dropped with its
    // title, and a missing title gives an empty one. For example, ids "3", "x", "7" with titles
    // "A", "B", "C" give (3, "A") and (7, "C").
    for (int i = 0; i < ids.size(); ++i)
        if (const qint64 id = ids[i].trimmed().toLongLong(); id > 0)
            s.infos.append({id, titles.value(i)});
    // Only 1 gives Source; any other number, or text that is no number, gives Base.
    s.priceMode = readNumber(profile, "goods_price_type") == 1 ? PriceMode::Source : PriceMode::Base;
    s.topicActive = readFlag(profile, "topic_active", s.topicActive);
    s.topicXml = readFlag(profile, "topic_xml", s.topicXml);
    s.onlyTopic = readFlag(profile, "only_topic", s.onlyTopic);
    s.selTopicId = readNumber(profile, "sel_topic_id");
    s.topicAbsIndex = readNumber(profile, "topic_abs_index");
    s.sectionName = attributeText(profile, "section_name");
    s.storeActive = readFlag(profile, "store_active", s.storeActive);
    s.storeXml = readFlag(profile, "store_xml", s.storeXml);
    // The four attributes are store_status0 to store_status3, indexed like the statuses.
    for (int i = 0; i < 4; ++i)
        s.storeStatus[size_t(i)] = readFlag(profile, QByteArray("store_status" + QByteArray::number(i)).constData(),
                                            s.storeStatus[size_t(i)]);
    s.storeHow = readFlag(profile, "store_how", s.storeHow);
    s.howMin = readText(profile, "how_min", s.howMin);
    s.howMax = readText(profile, "how_max", s.howMax);
    s.storeDiscPrice = readFlag(profile, "store_disc_price", s.storeDiscPrice);
    s.storeNoDiscPrice = readFlag(profile, "store_no_disc_price", s.storeNoDiscPrice);
    s.storeProvider = readFlag(profile, "store_provider", s.storeProvider);
    s.storeProviderId = readText(profile, "store_provider_id", s.storeProviderId);
    for (int i = 0; i < 2; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        ExportSettings::InfoLimit &limit = s.infoLimits[size_t(i)];
        // The attributes are info1/info_id1 and so on, counted from 1. The name and value are read
        // without a fallback.
        limit.on = readFlag(profile, QByteArray("info" + n).constData(), false);
        limit.id = readText(profile, QByteArray("info_id" + n).constData(), limit.id);
        limit.name = attributeText(profile, QByteArray("info_name" + n).constData());
        limit.value = attributeText(profile, QByteArray("info_value" + n).constData());
    }
    return s;
}

void writeExportProfile(pugi::xml_node profile, const ExportSettings &s)
{
    // Only `name` stays; the rest is written anew in its order.
    for (pugi::xml_attribute a = profile.first_attribute(); a;) {
        const pugi::xml_attribute next = a.next_attribute();
        if (QByteArrayView(a.name()) != "name")
            profile.remove_attribute(a);
        a = next;
    }
    for (const FlagField &f : kColumnFlags)
        setAttribute(profile, f.name, flagText(s.*f.field));
    QStringList ids, titles;
    for (const ExportInfoColumn &c : s.infos) {
        ids.append(QString::number(c.id));
        titles.append(c.title);
    }
    // Both lists come from the same loop and have equal length, so reading pairs each id with its
    // title again.
    setAttribute(profile, "info_id_list", joinLines(ids));
    setAttribute(profile, "info_name_list", joinLines(titles));
    // Base is written as 0 and Source as 1, matching the read that takes only 1 as Source.
    setAttribute(profile, "goods_price_type", QString::number(int(s.priceMode)));
    setAttribute(profile, "topic_active", flagText(s.topicActive));
    setAttribute(profile, "topic_xml", flagText(s.topicXml));
    setAttribute(profile, "only_topic", flagText(s.onlyTopic));
    setAttribute(profile, "sel_topic_id", QString::number(s.selTopicId));
    setAttribute(profile, "topic_abs_index", QString::number(s.topicAbsIndex));
    setAttribute(profile, "section_name", s.sectionName);
    setAttribute(profile, "store_active", flagText(s.storeActive));
    setAttribute(profile, "store_xml", flagText(s.storeXml));
    for (int i = 0; i < 4; ++i)
        setAttribute(profile, QByteArray("store_status" + QByteArray::number(i)).constData(),
                     flagText(s.storeStatus[size_t(i)]));
    setAttribute(profile, "store_how", flagText(s.storeHow));
    setAttribute(profile, "how_min", s.howMin);
    setAttribute(profile, "how_max", s.howMax);
    setAttribute(profile, "store_disc_price", flagText(s.storeDiscPrice));
    setAttribute(profile, "store_no_disc_price", flagText(s.storeNoDiscPrice));
    setAttribute(profile, "store_provider", flagText(s.storeProvider));
    setAttribute(profile, "store_provider_id", s.storeProviderId);
    for (int i = 0; i < 2; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const ExportSettings::InfoLimit &limit = s.infoLimits[size_t(i)];
        setAttribute(profile, QByteArray("info" + n).constData(), flagText(limit.on));
        setAttribute(profile, QByteArray("info_id" + n).constData(), limit.id);
        setAttribute(profile, QByteArray("info_name" + n).constData(), limit.name);
        setAttribute(profile, QByteArray("info_value" + n).constData(), limit.value);
    }
}

} // namespace exchange::tsv
