// Windows of the catalogue that other windows already call but that are not
// built yet: each answers with a clear failure until its own file replaces it.

#include "catalog/ui/CatalogWindows.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace catalog {

namespace {
[[noreturn]] void notBuilt(const QString &window)
{
    throw platform::Failure(u"Окно \"%1\" ещё не готово."_s.arg(window));
}
} // namespace

qint64 runGoodsCard(QWidget *, const CatalogShop &, const GoodsCardRequest &)
{
    notBuilt(u"Карточка товара"_s);
}

} // namespace catalog
