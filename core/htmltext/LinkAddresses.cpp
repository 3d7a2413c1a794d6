#include "core/htmltext/LinkAddresses.h"

namespace core::htmltext {

QString linkPrefix(bool absoluteLinks, const QString &shopAddress)
{
    return absoluteLinks ? shopAddress : QStringLiteral(".");
}

QString sectionLink(const SectionLinkRow &row, const QString &prefix)
{
    if (row.istype == 3)
        return prefix + u'/';
    if (!row.seoPsu.isEmpty())
        return prefix + QStringLiteral("/dir_") + row.seoPsu + QStringLiteral(".htm");
    return prefix + QStringLiteral("/dir.php?id=") + QString::number(row.id);
}

QString goodsLink(const GoodsLinkRow &row, const QString &prefix)
{
    if (!row.seoPsu.isEmpty())
        return prefix + QStringLiteral("/goods_") + row.seoPsu + QStringLiteral(".htm");
    return prefix + QStringLiteral("/goods.php?id=") + QString::number(row.id);
}

QString goodsDescriptionLink(const GoodsLinkRow &row, bool absoluteLinks, const QString &shopAddress)
{
    if (absoluteLinks)
        return shopAddress + QStringLiteral("/descr.php?id=") + QString::number(row.id);
    return QStringLiteral("javascript: ShowApendix(") + QString::number(row.id) + QStringLiteral(", ") +
           row.xpos + QStringLiteral(", ") + row.ypos + QStringLiteral(", ") + row.w + QStringLiteral(", ") +
           row.h + u')';
}

} // namespace core::htmltext
