/*
 * Builds the catalogue's aid for one goods import out of closures that share state. One article
 * code set is loaded from the shop's database once, and one renderer is made for the shop's
 * folder. Codes the run adds therefore count in its later clash checks.
 */
#include "catalog/CatalogServices.h"

#include "catalog/bulk/ArticleCodeSet.h"
#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"

#include <memory>

namespace catalog {

GoodsImportAid goodsImportAid(const core::OpenShop &shop)
{
    // Shared by codeTaken and addCode, so a code added through one is seen by the other's next
    // check.
    auto codes = std::make_shared<ArticleCodeSet>(ArticleCodeSet::load(shop.database));
    auto renderer = std::make_shared<descriptions::DescrRenderer>(shop.folder);
    const QString folder = shop.folder;
    GoodsImportAid aid;
    aid.codeTaken = [codes](const QString &code) { return codes->clashes(code, QString()); };
    aid.addCode = [codes](const QString &code) { codes->add(code); };
    aid.renderPage = [renderer](const pugi::xml_node &root,
                                const std::function<QString(const QString &code)> &pictureFile) {
        return descriptions::RenderDescrHtml(root, renderer->layout(descriptions::layoutName(root)),
                                             [&pictureFile](const QString &code) {
                                                 return descriptions::jpegSize(pictureFile(code));
                                             });
    };
    // The page's bytes go to a part file derived from its final path.
    aid.writePagePart = [folder](qint64 goodsId, const QString &page) {
        descriptions::writePagePart(descriptions::pagePath(folder, goodsId), descriptions::pageBytes(page));
    };
    aid.pagePath = [folder](qint64 goodsId) { return descriptions::pagePath(folder, goodsId); };
    return aid;
}

} // namespace catalog
