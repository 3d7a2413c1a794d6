#pragma once

// The content of a KX5 import profile ("ImportConfigKX5.xml"): the four link
// lists, each line an incoming id, "=" and the shop's row id, kept in the
// attributes `info_link`, `topic_link`, `currency_link` and `provider_link`
// with every line followed by CR LF.

#include <QList>
#include <QString>

#include <pugixml.hpp>

namespace exchange::profiles {

struct LinkLine
{
    qint64 incomingId = 0;
    qint64 existingId = 0;
    friend bool operator==(const LinkLine &, const LinkLine &) = default;
};
using LinkList = QList<LinkLine>;

struct Kx5Links
{
    LinkList info, topic, currency, provider;
    friend bool operator==(const Kx5Links &, const Kx5Links &) = default;
};

// A line is read only when both sides are whole numbers; other lines are
// dropped, as lines naming rows that no longer exist are. A missing
// attribute reads as an empty list.
LinkList parseLinkLines(const QString &text);
QString linkLinesText(const LinkList &links);

Kx5Links readKx5Profile(const pugi::xml_node &profile);
void writeKx5Profile(pugi::xml_node profile, const Kx5Links &links);

} // namespace exchange::profiles
