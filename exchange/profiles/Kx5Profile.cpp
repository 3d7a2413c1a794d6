#include "exchange/profiles/Kx5Profile.h"

#include "exchange/common/ProfileStore.h"
#include "platform/Xml.h"

using namespace Qt::StringLiterals;

namespace exchange::profiles {
namespace {

std::optional<qint64> idOf(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

LinkList parseLinkLines(const QString &text)
{
    LinkList links;
    for (const QString &line : splitLines(text)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const auto in = idOf(QStringView(line).left(equals));
        const auto my = idOf(QStringView(line).sliced(equals + 1));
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
