#pragma once

// What the catalogue lends the logic of later subsystems (no widgets): the
// services header their logic may include. Its windows are lent through
// catalog/ui/CatalogWindows.h and the binder.

#include "core/shopdb/OpenShop.h"

#include <QString>

#include <functional>

namespace pugi {
class xml_node;
}

namespace catalog {

// What an import of goods from another shop needs of the catalogue, for one
// run on `shop`: the one space of article codes (goods and parameter values,
// compared in Unicode upper case), read once, which then counts the codes the
// run adds; and the description pages, rendered with picture sizes read from
// the file `pictureFile` gives for a code (a picture of this run waits under a
// temporary name), written beside their place ("<pagePath>.part"), which the
// run puts in place after its commit or removes.
struct GoodsImportAid
{
    std::function<bool(const QString &code)> codeTaken;
    std::function<void(const QString &code)> addCode;
    std::function<QString(const pugi::xml_node &root, const std::function<QString(const QString &code)> &pictureFile)>
        renderPage;
    std::function<void(qint64 goodsId, const QString &page)> writePagePart;
    // Where the goods' page lies.
    std::function<QString(qint64 goodsId)> pagePath;
};
GoodsImportAid goodsImportAid(const core::OpenShop &shop);

} // namespace catalog
