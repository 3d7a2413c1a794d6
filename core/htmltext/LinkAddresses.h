#pragma once

// The addresses of links to the shop's own pages (sections, goods and the goods
// description window), in the storefront's address forms.

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace core::htmltext {

// The storefront's own pages of a section, of a goods and of a goods'
// description window. The site names a section or goods page by its
// pseudo-name when it has one, "dir_" / "goods_" + seo_psu + ".htm", else by
// its id, "dir.php?id=" / "goods.php?id=" + id; the description window only by
// its id, "descr.php?id=" + id. Every link, address and export that points at
// such a page is made by these functions; one that should not follow a later
// change of the pseudo-name passes an empty one.
enum class ShopPage { Section, Goods, Description };
QString shopPageName(ShopPage page, qint64 id, const QString &seoPsu);
// The page under the shop's address, with "/" between them unless the address
// ends with one (an empty address gives "/" + the page's name).
QString shopPageAddress(const QString &shopAddress, ShopPage page, qint64 id, const QString &seoPsu);
// What shopPageAddress puts after the address: the page's name, "/" before it
// unless the address ends with one. For a caller that joins the two itself
// (a request address, whose user info is taken apart first).
QString shopPageTail(const QString &shopAddress, ShopPage page, qint64 id, const QString &seoPsu);

// The beginning of a link: "." normally; the shop's web address exactly as typed
// in the connection parameters when links must work outside the site.
QString linkPrefix(bool absoluteLinks, const QString &shopAddress);

// The values of a `topic` row that a section link needs.
struct SectionLinkRow
{
    qint64 id = 0;
    int istype = 0; // 3 is the front page
    QString seoPsu;
};

// prefix + "/" for the front page, prefix + "/dir_" + seo_psu + ".htm" when the
// section has a pseudo-name, else prefix + "/dir.php?id=" + id; one "/" after a
// prefix that ends with one (a shop address typed with its closing slash).
QString sectionLink(const SectionLinkRow &row, const QString &prefix);

// The values of a `store` row that goods links need; the window geometry as the
// row's own column texts.
struct GoodsLinkRow
{
    qint64 id = 0;
    QString seoPsu;
    QString xpos, ypos, w, h;
};

// The link values of the `topic` and `store` rows of that id, in one query
// each; nothing when there is no such row. Database errors throw platform::Failure.
std::optional<SectionLinkRow> readSectionLinkRow(const QSqlDatabase &db, qint64 id);
std::optional<GoodsLinkRow> readGoodsLinkRow(const QSqlDatabase &db, qint64 id);

// prefix + "/goods_" + seo_psu + ".htm" when the goods have a pseudo-name, else
// prefix + "/goods.php?id=" + id; one "/" after a prefix that ends with one.
QString goodsLink(const GoodsLinkRow &row, const QString &prefix);

// The goods description window: "javascript: ShowApendix(id, xpos, ypos, w, h)"
// on the site; shop address + "/descr.php?id=" + id for links that must work
// outside it.
QString goodsDescriptionLink(const GoodsLinkRow &row, bool absoluteLinks, const QString &shopAddress);

} // namespace core::htmltext
