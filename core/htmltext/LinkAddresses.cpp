/*
 * Builds the storefront's page names and link addresses. shopPageName picks the form. shopPageTail
 * and shopPageAddress join it to an address with exactly one "/". sectionLink, goodsLink and
 * goodsDescriptionLink apply this to rows read by the two read functions, which run a
 * parameterised query each. The prefix decides whether a link is relative, starting with ".", or
 * absolute.
 */
#include "core/htmltext/LinkAddresses.h"

#include "core/sql/Sql.h"

namespace core::htmltext {

QString shopPageName(ShopPage page, qint64 id, const QString &seoPsu)
{
    // The description page always uses the id and ignores any pseudo-name.
    if (page == ShopPage::Description)
        return QStringLiteral("descr.php?id=") + QString::number(id);
    const QString kind = page == ShopPage::Section ? QStringLiteral("dir") : QStringLiteral("goods");
    // Goods with id 42: seo_psu "red-cup" gives "goods_red-cup.htm", and an empty one gives
    // "goods.php?id=42".
    if (!seoPsu.isEmpty())
        return kind + u'_' + seoPsu + QStringLiteral(".htm");
    return kind + QStringLiteral(".php?id=") + QString::number(id);
}

QString shopPageTail(const QString &shopAddress, ShopPage page, qint64 id, const QString &seoPsu)
{
    const QString name = shopPageName(page, id, seoPsu);
    if (shopAddress.endsWith(u'/'))
        return name;
    return u'/' + name;
}

QString shopPageAddress(const QString &shopAddress, ShopPage page, qint64 id, const QString &seoPsu)
{
    return shopAddress + shopPageTail(shopAddress, page, id, seoPsu);
}

QString linkPrefix(bool absoluteLinks, const QString &shopAddress)
{
    // With "." the links come out as "./dir.php?id=7", relative to the page that shows the text.
    return absoluteLinks ? shopAddress : QStringLiteral(".");
}

QString sectionLink(const SectionLinkRow &row, const QString &prefix)
{
    // The front page is the site's root: the address itself, with its one "/".
    if (row.istype == 3)
        return prefix.endsWith(u'/') ? prefix : prefix + u'/';
    return shopPageAddress(prefix, ShopPage::Section, row.id, row.seoPsu);
}

std::optional<SectionLinkRow> readSectionLinkRow(const QSqlDatabase &db, qint64 id)
{
    // The id is bound as a parameter. Database errors surface from runSql as the header describes.
    QSqlQuery query =
        core::db::runSql(db, QStringLiteral("SELECT istype, seo_psu FROM topic WHERE id = ?"), {id});
    // Only the first row returned is read.
    if (!query.next())
        return std::nullopt;
    return SectionLinkRow{id, query.value(0).toInt(), query.value(1).toString()};
}

std::optional<GoodsLinkRow> readGoodsLinkRow(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(
        db, QStringLiteral("SELECT seo_psu, xpos, ypos, w, h FROM store WHERE id = ?"), {id});
    if (!query.next())
        return std::nullopt;
    // The geometry as the row's own texts: a value never set reads as "0", as
    // the storefront expects a number there.
    auto number = [&query](int column) { return QString::number(query.value(column).toInt()); };
    return GoodsLinkRow{id, query.value(0).toString(), number(1), number(2), number(3), number(4)};
}

QString goodsLink(const GoodsLinkRow &row, const QString &prefix)
{
    return shopPageAddress(prefix, ShopPage::Goods, row.id, row.seoPsu);
}

QString goodsDescriptionLink(const GoodsLinkRow &row, bool absoluteLinks, const QString &shopAddress)
{
    if (absoluteLinks)
        return shopPageAddress(shopAddress, ShopPage::Description, row.id, {});
    // The geometry texts go in as they are. Id 42 with "10", "20", "300", "200" gives "javascript:
    // ShowApendix(42, 10, 20, 300, 200)".
    return QStringLiteral("javascript: ShowApendix(") + QString::number(row.id) + QStringLiteral(", ") +
           row.xpos + QStringLiteral(", ") + row.ypos + QStringLiteral(", ") + row.w + QStringLiteral(", ") +
           row.h + u')';
}

} // namespace core::htmltext
