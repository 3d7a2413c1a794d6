/*
 * Converts each of a KX5 profile's four link attributes into a list of id pairs and back, one
 * "incoming=existing" line per pair.
 */
#include "exchange/profiles/Kx5Profile.h"

#include "exchange/common/ProfileStore.h"
#include "platform/Xml.h"

using namespace Qt::StringLiterals;

namespace exchange::profiles {
LinkList parseLinkLines(const QString &text)
{
    LinkList links;
    for (const QString &line : splitLines(text)) {
        // Only the first "=" splits a line: "12=7" gives incoming 12 and existing 7, while a line
        // without "=" is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const auto in = profileNumber(QStringView(line).left(equals));
        const auto my = profileNumber(QStringView(line).sliced(equals + 1));
        if (in && my)
            links.append({*in, *my});
    }
    return links;
}

QString linkLinesText(const LinkList &links)
{
    QStringList lines;
    lines.reserve(links.size());
    for (const LinkLine &link : links)
        lines.append(QString::number(link.incomingId) + u'=' + QString::number(link.existingId));
    return joinLines(lines);
}

Kx5Links readKx5Profile(const pugi::xml_node &profile)
{
    using platform::Xml::attributeText;
    // The order must match Kx5Links' members: info, topic, currency, provider.
    return {parseLinkLines(attributeText(profile, "info_link")),
            parseLinkLines(attributeText(profile, "topic_link")),
            parseLinkLines(attributeText(profile, "currency_link")),
            parseLinkLines(attributeText(profile, "provider_link"))};
}

void writeKx5Profile(pugi::xml_node profile, const Kx5Links &links)
{
    using platform::Xml::setAttribute;
    setAttribute(profile, "info_link", linkLinesText(links.info));
    setAttribute(profile, "topic_link", linkLinesText(links.topic));
    setAttribute(profile, "currency_link", linkLinesText(links.currency));
    setAttribute(profile, "provider_link", linkLinesText(links.provider));
}

} // namespace exchange::profiles
